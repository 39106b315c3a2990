#include "net/http_client.h"

#include <curl/curl.h>

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>

#include "net/wait.h"
#include "net/text.h"

namespace {

// The program's pages and pictures are small; a larger answer is a fault or an
// attack, and holding it would only exhaust memory.
constexpr size_t kMaxBodyBytes = 32u * 1024 * 1024;
constexpr const char* kBodyTooLarge = "Answer body exceeds 32 MiB";

void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool equalsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

struct CurlUrl {
  CURLU* handle = curl_url();
  ~CurlUrl() { curl_url_cleanup(handle); }
};

std::string urlPart(CURLU* url, CURLUPart part) {
  char* value = nullptr;
  if (curl_url_get(url, part, &value, 0) != CURLUE_OK) return {};
  std::string result(value);
  curl_free(value);
  return result;
}

// Splits at `separator` where it stands outside double quotes.
std::vector<std::string> splitOutsideQuotes(std::string_view text, char separator) {
  std::vector<std::string> parts(1);
  bool quoted = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    if (c == separator && !quoted) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

// "name = \"value\"" as its trimmed name and unquoted value.
std::pair<std::string, std::string> nameAndValue(std::string_view pair) {
  const size_t equals = pair.find('=');
  std::string value = equals == std::string_view::npos ? std::string() : text::trimmed(pair.substr(equals + 1));
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  return {text::trimmed(pair.substr(0, equals)), value};
}

// The cookie-file lines for the cookies of one Set-Cookie2 header, which curl's
// engine does not read itself: a comma outside quotes separates cookies, the
// first name=value of each is the cookie and "Path" its path.
std::vector<std::string> setCookie2Lines(std::string_view header, const std::string& host) {
  std::vector<std::string> lines;
  for (const std::string& cookie : splitOutsideQuotes(header, ',')) {
    const std::vector<std::string> pairs = splitOutsideQuotes(cookie, ';');
    const auto [name, value] = nameAndValue(pairs.front());
    if (name.empty()) continue;
    std::string path = "/";
    for (size_t i = 1; i < pairs.size(); ++i) {
      auto [key, attribute] = nameAndValue(pairs[i]);
      if (equalsNoCase(key, "path") && !attribute.empty()) path = attribute;
    }
    // The cookie line is tab-separated: such a byte would shift its fields. A
    // browser ignores such a cookie too.
    const auto breaksTheLine = [](const std::string& field) { return field.find_first_of("\t\r\n") != std::string::npos; };
    if (breaksTheLine(name) || breaksTheLine(value) || breaksTheLine(path)) continue;
    lines.push_back(host + "\tFALSE\t" + path + "\tFALSE\t0\t" + name + "\t" + value);
  }
  return lines;
}

}  // namespace

struct HttpClient::Impl {
  CURL* curl = nullptr;
  curl_slist* connectTo = nullptr;

  std::string userAgent = user_agent::clientDefault;
  std::string referer;
  std::vector<std::string> extraLines;
  bool fieldEncoding = true;

  std::string statusLine;
  std::string headerBlock;
  std::string location;
  std::string lastUrl;
  std::vector<std::string> setCookie2;

  std::string body;
  bool bodyTooLarge = false;

  static size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto& self = *static_cast<Impl*>(user);
    const size_t length = size * count;
    std::string_view line(data, length);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (line.starts_with("HTTP/")) {
      // An interim answer (1xx) comes before the final one: only the last counts.
      self.statusLine = line;
      self.headerBlock.clear();
      self.location.clear();
      self.setCookie2.clear();
    } else if (!line.empty()) {
      self.headerBlock.append(line).append("\r\n");
      const size_t colon = line.find(':');
      if (colon != std::string_view::npos) {
        const std::string_view name = line.substr(0, colon);
        const std::string value = text::trimmed(line.substr(colon + 1));
        if (equalsNoCase(name, "location")) self.location = value;
        if (equalsNoCase(name, "set-cookie2")) self.setCookie2.push_back(value);
      }
    }
    return length;
  }

  static size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto& self = *static_cast<Impl*>(user);
    const size_t length = size * count;
    if (self.body.size() + length > kMaxBodyBytes) {
      self.bodyTooLarge = true;
      return 0;
    }
    self.body.append(data, length);
    return length;
  }

  // Runs the transfer. On the application's thread the transfer moves to a
  // helper thread and the window handles its events as they come meanwhile.
  CURLcode perform() {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || QThread::currentThread() != app->thread()) return curl_easy_perform(curl);

    std::atomic<bool> finished{false};
    CURLcode result = CURLE_OK;
    WindowWait wait([&] { return finished.load(); });
    {
      std::jthread transfer([&] {
        result = curl_easy_perform(curl);
        finished = true;
        wait.wake();
      });
      wait.run();
    }
    return result;
  }

  void storeSetCookie2() {
    if (setCookie2.empty()) return;
    CurlUrl url;
    if (curl_url_set(url.handle, CURLUPART_URL, lastUrl.c_str(), 0) != CURLUE_OK) return;
    const std::string host = urlPart(url.handle, CURLUPART_HOST);
    for (const std::string& header : setCookie2) {
      for (const std::string& line : setCookie2Lines(header, host))
        curl_easy_setopt(curl, CURLOPT_COOKIELIST, line.c_str());
    }
  }

  std::string request(const std::string& url, const std::string* postBody) {
    statusLine.clear();
    headerBlock.clear();
    location.clear();
    setCookie2.clear();
    lastUrl = url;
    body.clear();
    bodyTooLarge = false;

    // A value that carries CR or LF could end its header line and add lines of its own.
    const std::string agent = text::withoutLineBreaks(userAgent);
    const std::string referrer = text::withoutLineBreaks(referer);
    curl_slist* headers = curl_slist_append(nullptr, "Accept: text/html, */*");
    headers = curl_slist_append(headers, "Expect:");
    if (postBody != nullptr) headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
    for (const std::string& line : extraLines)
      headers = curl_slist_append(headers, text::withoutLineBreaks(line).c_str());
    const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headersOwner(headers, &curl_slist_free_all);

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.c_str());
    curl_easy_setopt(curl, CURLOPT_REFERER, referrer.empty() ? nullptr : referrer.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (postBody != nullptr) {
      curl_easy_setopt(curl, CURLOPT_POST, 1L);
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody->size()));
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, postBody->data());
    } else {
      curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }

    const CURLcode code = perform();
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, nullptr);
    storeSetCookie2();

    if (bodyTooLarge) throw HttpError(kBodyTooLarge);
    // curl_easy_strerror, not the detailed buffer: the detail names ports and
    // addresses, and a port such as 30210 would pass for a redirect ("302").
    if (code != CURLE_OK) throw HttpError(curl_easy_strerror(code));

    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // The client never follows a redirect; any answer that points elsewhere is one.
    if (status < 200 || status > 299 || !location.empty()) throw HttpError(statusLine);
    return std::move(body);
  }
};

HttpClient::HttpClient(std::vector<std::string> connectTo, HttpLimits limits) : impl_(new Impl) {
  initCurlOnce();
  impl_->curl = curl_easy_init();
  if (impl_->curl == nullptr) {
    delete impl_;
    throw HttpError("curl_easy_init failed");
  }
  for (const std::string& entry : connectTo) impl_->connectTo = curl_slist_append(impl_->connectTo, entry.c_str());

  CURL* curl = impl_->curl;
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // signals and helper threads do not mix
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");  // the cookie store, in memory for this client only
  curl_easy_setopt(curl, CURLOPT_CONNECT_TO, impl_->connectTo);
  // No wait may last forever: a host that never accepts, or one that stops
  // sending, ends the request.
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits.connectSeconds);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits.stallSeconds);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, limits.requestSeconds);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Impl::onHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, impl_);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Impl::onBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, impl_);
}

HttpClient::~HttpClient() {
  curl_easy_cleanup(impl_->curl);
  curl_slist_free_all(impl_->connectTo);
  delete impl_;
}

void HttpClient::setUserAgent(std::string userAgent) { impl_->userAgent = std::move(userAgent); }
void HttpClient::setReferer(std::string referer) { impl_->referer = std::move(referer); }
void HttpClient::addHeaderLine(std::string line) { impl_->extraLines.push_back(std::move(line)); }
void HttpClient::setFieldEncoding(bool on) { impl_->fieldEncoding = on; }

std::string HttpClient::get(const std::string& url) { return impl_->request(url, nullptr); }

std::string HttpClient::postForm(const std::string& url, const std::vector<std::string>& lines) {
  const std::string body = text::formBody(lines, impl_->fieldEncoding);
  return impl_->request(url, &body);
}

const std::string& HttpClient::statusLine() const { return impl_->statusLine; }
const std::string& HttpClient::headerBlock() const { return impl_->headerBlock; }
const std::string& HttpClient::location() const { return impl_->location; }
const std::string& HttpClient::lastUrl() const { return impl_->lastUrl; }

std::string followRedirect(HttpClient& client) {
  CurlUrl url;
  CURLUcode code = curl_url_set(url.handle, CURLUPART_URL, client.lastUrl().c_str(), 0);
  if (code == CURLUE_OK) code = curl_url_set(url.handle, CURLUPART_URL, client.location().c_str(), 0);
  if (code != CURLUE_OK) throw HttpError(curl_url_strerror(code));
  return client.get(urlPart(url.handle, CURLUPART_URL));
}
