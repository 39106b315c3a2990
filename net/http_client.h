#pragma once
// The blocking HTTP client that every request of the program goes through.
// One client per operation: its cookie store lives and dies with it.
#include <stdexcept>
#include <string>
#include <vector>

#include "build_settings.h"

namespace user_agent {
inline constexpr const char* desktopBrowser =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/51.0.2704.79 "
    "Safari/537.36 Edge/14.14393";
inline constexpr const char* legacyBrowser = "Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)";
inline constexpr const char* clientDefault = "Mozilla/3.0 (compatible; Indy Library)";
}  // namespace user_agent

// A request that did not end in a success answer. what() is the status line as
// received for an answer, or the transport's text for a network failure.
class HttpError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How long a request waits: for the connection, while the peer sends nothing,
// and in all, so that a peer sending a byte now and then cannot hold it either.
struct HttpLimits {
  long connectSeconds = build_settings::connectTimeoutSeconds;
  long stallSeconds = build_settings::stallSeconds;
  long requestSeconds = build_settings::requestSeconds;
};

class HttpClient {
 public:
  explicit HttpClient(std::vector<std::string> connectTo = {}, HttpLimits limits = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  void setUserAgent(std::string userAgent);
  void setReferer(std::string referer);
  void addHeaderLine(std::string line);
  void setFieldEncoding(bool on);

  // Throw HttpError on anything but a 2xx answer without a Location.
  std::string get(const std::string& url);
  std::string postForm(const std::string& url, const std::vector<std::string>& lines);

  // Of the last answer, kept after a failure too.
  const std::string& statusLine() const;
  const std::string& headerBlock() const;  // "Name: value\r\n" per header line
  const std::string& location() const;
  const std::string& lastUrl() const;      // the address last requested

 private:
  struct Impl;
  Impl* impl_;
};

// GETs the Location of the client's last (redirect) answer with the same client,
// resolving a Location without a host against the redirected address.
std::string followRedirect(HttpClient& client);
