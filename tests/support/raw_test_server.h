#pragma once
// An HTTP server on loopback that keeps the exact bytes of every request and
// answers with scripted bytes, so tests can compare what went on the wire.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

struct RawAnswer {
  std::string bytes;      // the whole answer as sent: status line, headers, body
  int delayMs = 0;        // wait this long after the request before answering
  bool reset = false;     // drop the connection with a reset in place of an answer
  bool close = false;     // close the connection after the answer
  int dripBytesPerSecond = 0;  // when above 0, send the answer this many bytes a second

  // An answer with the given status line, header lines and body; Content-Length is added.
  static RawAnswer http(const std::string& statusLine, const std::vector<std::string>& headers = {},
                        const std::string& body = {});
  static RawAnswer ok(const std::string& body) { return http("HTTP/1.1 200 OK", {}, body); }
};

struct RawRequest {
  std::string raw;                   // every byte received for this request
  std::string line;                  // the request line without CRLF
  std::vector<std::string> headers;  // header lines without CRLF, in the order received
  std::string body;

  std::multiset<std::string> headerSet() const { return {headers.begin(), headers.end()}; }
};

class RawTestServer {
 public:
  RawTestServer();
  ~RawTestServer();
  RawTestServer(const RawTestServer&) = delete;
  RawTestServer& operator=(const RawTestServer&) = delete;

  uint16_t port() const { return port_; }
  // "http://127.0.0.1:PORT" followed by `path`.
  std::string url(const std::string& path = "/") const;

  // Answers are used in order, one per request; with none left, 200 "ok".
  void enqueue(RawAnswer answer);

  size_t requestCount() const;
  RawRequest request(size_t index) const;  // throws std::out_of_range

 private:
  void acceptLoop();
  void serve(int socket);
  RawAnswer nextAnswer();
  bool stopping() const { return stop_.load(); }

  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::condition_variable stopped_;
  std::deque<RawAnswer> answers_;
  std::vector<RawRequest> requests_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};
