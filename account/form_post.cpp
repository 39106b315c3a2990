#include "account/form_post.h"

#include "account/account_page.h"
#include "net/http_client.h"

namespace account {

FormAnswer postFollowingRedirect(HttpClient& client, const std::string& url, const std::vector<std::string>& lines) {
  FormAnswer answer;
  try {
    answer.page = client.postForm(url, lines);
    return answer;
  } catch (const HttpError& failure) {
    if (!isRedirect(failure.what())) {
      answer.failed = true;
      return answer;
    }
  }
  answer.redirected = true;
  answer.redirectHeaders = client.headerBlock();
  try {
    answer.page = followRedirect(client);
  } catch (const HttpError&) {
    // The page behind the redirect is the only verdict; without it the
    // exchange counts as failed, as if the POST itself had failed.
    answer.failed = true;
  }
  return answer;
}

}  // namespace account
