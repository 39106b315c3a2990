#pragma once
// The door of each stand-in site. httplib bounds neither a request's body
// (a chunked one, or one without a length, is read whole) nor the time a
// request may take (its timeout counts per read), and a request occupies one
// of its few workers from the first byte. Here one thread reads every
// connection's request into memory, within a size and one deadline, and only
// a complete request reaches a worker, which runs httplib's routing on the
// buffered bytes. A connection carries one request.
#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <memory>

namespace sim {

struct RequestLimits {
  size_t headBytes = 16 * 1024;     // request line and headers
  size_t bodyBytes = 64 * 1024;     // larger bodies are refused with 413 before they are read
  std::chrono::milliseconds deadline{10'000};  // for the whole request, from the connection's accept
  std::chrono::milliseconds answerDeadline{10'000};  // for writing the answer, from its first byte
  size_t connections = 128;         // open at once; more wait in the listen backlog
  unsigned workers = 8;             // requests handled at once
};

// httplib's server, its request processing opened to the gate.
class Routes : public httplib::Server {
 public:
  void answer(httplib::Stream& stream) {
    bool closed = true;
    process_request(stream, true, closed, nullptr);
  }
  // httplib takes a server without its socket for one shutting down, and then
  // writes no streamed body.
  void setListening(socket_t socket) { svr_sock_ = socket; }
};

class ConnectionGate {
 public:
  // Listens on 127.0.0.1:port (0: an ephemeral port); throws when it is taken.
  ConnectionGate(int port, Routes& routes, RequestLimits limits = {});
  ~ConnectionGate();
  ConnectionGate(const ConnectionGate&) = delete;
  ConnectionGate& operator=(const ConnectionGate&) = delete;

  int port() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sim
