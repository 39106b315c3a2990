#pragma once
// The platform answers log-in, registration and recharge forms with a redirect
// to the page that tells the outcome; this POSTs a form and follows that
// redirect once on the same client.
#include <string>
#include <vector>

class HttpClient;

namespace account {

struct FormAnswer {
  std::string page;         // the answer, or the page the redirect led to; empty after a failure
  bool failed = false;      // the POST failed other than by a redirect, or the redirect could not be followed
  bool redirected = false;  // the POST was answered by a 302 or 301
  std::string redirectHeaders;  // the redirect answer's header block
};

FormAnswer postFollowingRedirect(HttpClient& client, const std::string& url, const std::vector<std::string>& lines);

}  // namespace account
