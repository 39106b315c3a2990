/*
 * Serves HTTP on a loopback port the kernel picks, records each request and answers from a queue
 * of scripted RawAnswers. An acceptor thread polls the listener and starts one thread per
 * connection. Each connection thread cuts requests at the blank line and Content-Length, stores
 * them under mutex_, then delays, resets, drips or sends its answer. The connection stays open for
 * further requests unless told otherwise. The destructor sets stop_ and wakes stopped_, and every
 * loop polls in 20 ms slices, so all threads see the stop quickly.
 */
#include "support/raw_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/time.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <system_error>

namespace {

// Short enough that a server being destroyed stops waiting at once.
constexpr int kPollMs = 20;

// Case-blind name match with ':' right after it: "content-length: 5" matches, "Content-Length : 5"
// does not. The size check keeps std::equal within the line.
bool nameIs(const std::string& headerLine, const std::string& name) {
  if (headerLine.size() <= name.size() || headerLine[name.size()] != ':') return false;
  return std::equal(name.begin(), name.end(), headerLine.begin(),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                                std::tolower(static_cast<unsigned char>(b)); });
}

}  // namespace

// Content-Length is added from the body after the given headers: a body "ok" gives
// "Content-Length: 2".
RawAnswer RawAnswer::http(const std::string& statusLine, const std::vector<std::string>& headers,
                          const std::string& body) {
  RawAnswer answer;
  answer.bytes = statusLine + "\r\n";
  for (const std::string& header : headers) answer.bytes += header + "\r\n";
  answer.bytes += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  return answer;
}

// The zeroed port makes the kernel choose one, which getsockname reads back. Any failure throws
// std::system_error after closing the socket.
RawTestServer::RawTestServer() {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listener_ < 0) throw std::system_error(errno, std::generic_category(), "socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, SOMAXCONN) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // errno is saved before close() can change it.
    const int error = errno;
    ::close(listener_);
    throw std::system_error(error, std::generic_category(), "bind/listen");
  }
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { acceptLoop(); });
}

RawTestServer::~RawTestServer() {
  {
    std::lock_guard lock(mutex_);  // a delay that is just starting to wait must see it
    stop_ = true;
  }
  stopped_.notify_all();
  // The acceptor is joined first: after that nothing appends to connections_, so walking it here
  // is sound. The listener is closed last, once nothing polls it.
  acceptor_.join();
  for (std::thread& connection : connections_) connection.join();
  ::close(listener_);
}

std::string RawTestServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void RawTestServer::enqueue(RawAnswer answer) {
  std::lock_guard lock(mutex_);
  answers_.push_back(std::move(answer));
}

size_t RawTestServer::requestCount() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

RawRequest RawTestServer::request(size_t index) const {
  std::lock_guard lock(mutex_);
  return requests_.at(index);
}

RawAnswer RawTestServer::nextAnswer() {
  std::lock_guard lock(mutex_);
  // An empty queue gets the default answer RawAnswer::ok("ok").
  if (answers_.empty()) return RawAnswer::ok("ok");
  RawAnswer answer = std::move(answers_.front());
  answers_.pop_front();
  return answer;
}

void RawTestServer::acceptLoop() {
  while (!stopping()) {
    pollfd waiting{listener_, POLLIN, 0};
    // A poll timeout or error loops back to check stopping().
    if (::poll(&waiting, 1, kPollMs) <= 0) continue;
    const int socket = ::accept(listener_, nullptr, nullptr);
    if (socket < 0) continue;
    // Only this thread touches the list until the destructor joins it.
    connections_.emplace_back([this, socket] { serve(socket); });
  }
}

// The closer ends the socket on every return path below.
void RawTestServer::serve(int socket) {
  struct Closer {
    int socket;
    ~Closer() { ::close(socket); }
  } closer{socket};
  // A client that neither reads nor closes must not hold the server's end forever.
  const timeval sendLimit{10, 0};
  ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);
  // Holds bytes past the current request, so requests sent back to back are parsed in turn.
  std::string pending;
  // Reads more bytes into `pending`; false when the peer closed or the server stops.
  auto receive = [&] {
    while (!stopping()) {
      pollfd waiting{socket, POLLIN, 0};
      const int ready = ::poll(&waiting, 1, kPollMs);
      if (ready == 0) continue;
      if (ready < 0) return false;
      char buffer[65536];
      const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
      // Zero means the peer closed; negative is an error.
      if (got <= 0) return false;
      pending.append(buffer, static_cast<size_t>(got));
      return true;
    }
    return false;
  };

  for (;;) {
    size_t headEnd;
    while ((headEnd = pending.find("\r\n\r\n")) == std::string::npos) {
      if (!receive()) return;
    }
    RawRequest request;
    size_t lineEnd = pending.find("\r\n");
    request.line = pending.substr(0, lineEnd);
    size_t contentLength = 0;
    // Every header line between the request line and the blank line is kept. substr(15) skips the
    // 15 characters of "Content-Length:", and stoul skips the spaces after them.
    while (lineEnd < headEnd) {
      const size_t next = pending.find("\r\n", lineEnd + 2);
      request.headers.push_back(pending.substr(lineEnd + 2, next - lineEnd - 2));
      if (nameIs(request.headers.back(), "Content-Length"))
        contentLength = std::stoul(request.headers.back().substr(15));
      lineEnd = next;
    }
    // With the blank line found at 100 and Content-Length 5, the request ends at 100 + 4 + 5 =
    // 109.
    const size_t total = headEnd + 4 + contentLength;
    while (pending.size() < total) {
      if (!receive()) return;
    }
    request.body = pending.substr(headEnd + 4, contentLength);
    request.raw = pending.substr(0, total);
    pending.erase(0, total);
    {
      std::lock_guard lock(mutex_);
      // The request is stored before any delay or reset, so requestCount() counts it either way.
      requests_.push_back(std::move(request));
    }

    const RawAnswer answer = nextAnswer();
    // The delay waits on stopped_ and ends the connection at once when the server stops.
    if (answer.delayMs > 0) {
      std::unique_lock lock(mutex_);
      if (stopped_.wait_for(lock, std::chrono::milliseconds(answer.delayMs), [this] { return stopping(); })) return;
    }
    // Nothing of the answer is sent; the closer's close() then sends the reset.
    if (answer.reset) {
      // A zero linger makes close() send a reset instead of an orderly end.
      const linger abort{1, 0};
      ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
      return;
    }
    size_t sent = 0;
    // Either the whole answer at once, or dripBytesPerSecond bytes per chunk with 1 s before each
    // chunk after the first. For 250 bytes at 100 per second, that is 100 now, 100 after 1 s and
    // 50 after 2 s.
    const size_t step = answer.dripBytesPerSecond > 0 ? size_t(answer.dripBytesPerSecond) : answer.bytes.size();
    while (sent < answer.bytes.size()) {
      if (sent > 0 && answer.dripBytesPerSecond > 0) {
        std::unique_lock lock(mutex_);
        if (stopped_.wait_for(lock, std::chrono::seconds(1), [this] { return stopping(); })) return;
      }
      const size_t end = std::min(answer.bytes.size(), sent + step);
      while (sent < end) {
        // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE. The inner loop covers
        // partial sends, and SO_SNDTIMEO fails a send blocked 10 s.
        const ssize_t n = ::send(socket, answer.bytes.data() + sent, end - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
      }
    }
    // A close answer or an unfinished send ends the connection; otherwise the loop waits for the
    // next request on it.
    if (answer.close || sent < answer.bytes.size()) return;
  }
}
