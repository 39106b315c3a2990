/*
 * Accepts loopback HTTP connections and keeps each one's request in memory until it is complete,
 * then lets a fixed pool of threads answer it through the routes. One reader thread polls an
 * eventfd, the listening socket and every connection still sending. It enforces the head, body and
 * time limits, answers refusals itself and moves each finished request into the ready queue, which
 * readyMutex guards and readyWake signals. Workers take requests from that queue, wrap each in
 * BufferedConnection so httplib reads the buffered bytes and writes to the socket, then close it.
 * The atomic open count is shared by both sides: the reader stops accepting at the limit, and a
 * worker's close pokes the eventfd so accepting resumes.
 */
#include "sim/connection_gate.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <list>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace sim {

namespace {

using SteadyClock = std::chrono::steady_clock;

// How long a refused connection is still read and discarded before it is closed; it replaces the
// request's own deadline.
constexpr std::chrono::milliseconds kDrainTime{2000};

// True when the line starts with the name, compared without regard to case, followed at once by a
// colon: "content-length: 5" matches "Content-Length", while "Content-Length : 5" and a bare
// "Content-Length" do not.
bool isHeader(std::string_view line, std::string_view name) {
  if (line.size() <= name.size() || line[name.size()] != ':') return false;
  return std::equal(name.begin(), name.end(), line.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

// Everything after the first colon, with spaces and tabs trimmed at both ends; callers pass only
// lines that isHeader accepted, so a colon is there.
std::string_view headerValue(std::string_view line) {
  std::string_view value = line.substr(line.find(':') + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  return value;
}

// A Content-Length of digits only, read without overflow: nullopt when it is
// none or too large to matter.
std::optional<size_t> lengthValue(std::string_view value, size_t above) {
  // Nineteen decimal digits stay below 2^64, so the loop cannot overflow. The cap at above + 1
  // turns "70000" with above = 65536 into 65537, which still reads as too large, while "", "+5" or
  // "1e3" give nullopt.
  if (value.empty() || value.size() > 19) return std::nullopt;
  size_t length = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    length = length * 10 + static_cast<size_t>(c - '0');
  }
  return std::min(length, above + 1);
}

// MSG_NOSIGNAL keeps a peer that already closed from raising SIGPIPE, and MSG_DONTWAIT keeps the
// reader thread from blocking; the result is ignored, so a failed or partial send only leaves the
// client with less of the answer.
void sendQuietly(int fd, std::string_view bytes) {
  // The answers sent from here are small: they fit a fresh socket's buffer.
  [[maybe_unused]] const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

// A whole plain-text answer whose body is the reason plus a newline, hence the length
// reason.size() + 1: for 408 "Request Timeout" that is 16.
std::string refusalAnswer(int status, std::string_view reason) {
  return "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) +
         "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(reason.size() + 1) +
         "\r\nConnection: close\r\n\r\n" + std::string(reason) + "\n";
}

// A connection's request as the reader collects it.
struct Incoming {
  int fd = -1;
  // When the reader gives up on the connection: accept time plus limits.deadline, or kDrainTime
  // after a refusal.
  SteadyClock::time_point deadline;
  std::string bytes;      // what arrived, never more than the head and body allowed
  size_t headEnd = 0;     // past the blank line; 0 while the head is incomplete
  size_t total = 0;       // head and body, once the head is read
  std::string passedOn;   // the head as the routes will see it
  bool draining = false;  // refused: what still comes is read and dropped for a while
};

// The buffered request as httplib reads it, and the socket its answer goes to.
class BufferedConnection : public httplib::Stream {
 public:
  // The stream reads from its own copy of the complete request and writes straight to fd, which it
  // never closes; the worker closes it after answering.
  BufferedConnection(int fd, std::string request, std::chrono::milliseconds answerDeadline)
      : fd_(fd), request_(std::move(request)), answerDeadline_(answerDeadline) {}

  // Every byte is already in memory, so reading never waits.
  bool is_readable() const override { return true; }
  bool is_writable() const override { return waitWritable(); }

  // Copies the next part of the buffered request and advances at_; once everything is read it
  // returns 0, the end of the stream.
  ssize_t read(char* ptr, size_t size) override {
    const size_t n = std::min(size, request_.size() - at_);
    std::memcpy(ptr, request_.data() + at_, n);
    at_ += n;
    return static_cast<ssize_t>(n);
  }

  // Sends until all size bytes are out, waiting for writability before each send; would-block and
  // interrupted sends are retried, and -1 comes back when the answer deadline passes or the socket
  // fails.
  ssize_t write(const char* ptr, size_t size) override {
    size_t sent = 0;
    while (sent < size) {
      if (!waitWritable()) return -1;
      const ssize_t n = ::send(fd_, ptr + sent, size - sent, MSG_NOSIGNAL);
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
      if (n <= 0) return -1;
      sent += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(size);
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { address(::getpeername, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { address(::getsockname, ip, port); }
  socket_t socket() const override { return fd_; }

 private:
  // The answer's deadline runs from its first byte: a held answer is no slow reader.
  bool waitWritable() const {
    const auto now = SteadyClock::now();
    // writeDeadline_ is mutable so that these const checks can start the clock on first use; every
    // later call waits only for what is left of that same span.
    if (!writeDeadline_) writeDeadline_ = now + answerDeadline_;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*writeDeadline_ - now).count();
    if (left <= 0) return false;
    pollfd wanted{fd_, POLLOUT, 0};
    // A zero from poll means the time ran out; the socket counts as writable only when POLLOUT
    // came back.
    return ::poll(&wanted, 1, static_cast<int>(left)) > 0 && (wanted.revents & POLLOUT);
  }

  // Fills ip and port through getpeername or getsockname, passed in as name; when the call fails
  // or the address is not IPv4, ip becomes empty and port keeps its value.
  template <typename Name>
  void address(Name name, std::string& ip, int& port) const {
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    char text[INET_ADDRSTRLEN] = "";
    if (name(fd_, reinterpret_cast<sockaddr*>(&peer), &length) == 0 && peer.sin_family == AF_INET) {
      ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
      port = ntohs(peer.sin_port);
    }
    ip = text;
  }

  int fd_;
  std::string request_;
  size_t at_ = 0;
  std::chrono::milliseconds answerDeadline_;
  mutable std::optional<SteadyClock::time_point> writeDeadline_;
};

}  // namespace

struct ConnectionGate::Impl {
  Impl(int requestedPort, Routes& r, RequestLimits l) : routes(r), limits(l) {
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (listener < 0 || wake < 0) {
      // A constructor that throws never runs the destructor, so the descriptors opened so far are
      // closed here.
      closeAll();
      throw std::runtime_error("cannot open a listening socket");
    }
    // Without SO_REUSEPORT: a second stand-in must not share the port and split its requests.
    const int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(requestedPort));
    // Only the loopback address is bound; a requested port of 0 lets the system choose one.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, SOMAXCONN) != 0) {
      closeAll();
      throw std::runtime_error("port " + std::to_string(requestedPort) +
                               " on 127.0.0.1 is in use (another tolvaro-sim?); stop what holds it or choose another port");
    }
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    // Read back from the socket, so with port 0 this is the port the system picked.
    boundPort = ntohs(address.sin_port);
    // Set before any thread starts and cleared again first thing in the destructor.
    routes.setListening(listener);
    for (unsigned i = 0; i < limits.workers; ++i) workers.emplace_back([this] { work(); });
    reader = std::thread([this] { read(); });
  }

  ~Impl() {
    // The order matters: the reader stops first, so nothing new reaches the queue; then queued
    // requests are closed unanswered, and only then are the workers woken to find the queue empty
    // and return.
    stopping = true;
    routes.setListening(INVALID_SOCKET);
    poke();
    reader.join();
    // The port closes at once; an answer still being written may finish.
    ::close(listener);
    listener = -1;
    {
      std::lock_guard lock(readyMutex);
      for (Ready& request : ready) ::close(request.fd);
      ready.clear();
    }
    readyWake.notify_all();
    // A worker still inside routes.answer finishes that answer before its join returns.
    for (std::thread& worker : workers) worker.join();
    closeAll();
  }

  // Closes whatever is still open and marks both descriptors -1, so a second call closes nothing
  // twice.
  void closeAll() {
    if (listener >= 0) ::close(listener);
    if (wake >= 0) ::close(wake);
    listener = wake = -1;
  }

  // Adds one to the eventfd counter, which ends the reader's current poll; the reader empties the
  // counter on its next pass.
  void poke() {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake, &one, sizeof one);
  }

  // Called from the reader and from the workers alike, which is why open is atomic.
  void closeConnection(int fd) {
    ::close(fd);
    --open;
    poke();  // the reader may accept again
  }

  // The reader: every connection that is still sending its request, on one thread.
  void read() {
    // A list keeps each element's iterator valid while others are erased, so polledConnections can
    // still point into it as connections leave during one pass.
    std::list<Incoming> incoming;
    std::vector<pollfd> polled;
    std::vector<std::list<Incoming>::iterator> polledConnections;
    while (!stopping) {
      const auto now = SteadyClock::now();
      // Expired connections go first: one that was still sending gets a 408, and a draining one is
      // closed without a word.
      for (auto it = incoming.begin(); it != incoming.end();) {
        if (it->deadline > now) {
          ++it;
          continue;
        }
        if (!it->draining) sendQuietly(it->fd, refusalAnswer(408, "Request Timeout"));
        closeConnection(it->fd);
        it = incoming.erase(it);
      }
      // Slot 0 is always the eventfd; slot 1 holds the listener only while fewer than
      // limits.connections are open, so at the limit new connections wait in the listen backlog.
      polled.assign({{wake, POLLIN, 0}});
      polledConnections.clear();
      if (open < limits.connections) polled.push_back({listener, POLLIN, 0});
      const size_t firstConnection = polled.size();
      auto nearest = now + limits.deadline;
      for (auto it = incoming.begin(); it != incoming.end(); ++it) {
        polled.push_back({it->fd, POLLIN, 0});
        polledConnections.push_back(it);
        nearest = std::min(nearest, it->deadline);
      }
      // The poll timeout runs to the nearest deadline, at most limits.deadline away; rounding up
      // keeps it from waking just short of it, so 2.3 ms left waits 3 ms.
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(nearest - now).count();
      // An interrupted poll just starts the next pass; any other poll failure ends the reader.
      if (::poll(polled.data(), polled.size(), static_cast<int>(std::max<int64_t>(wait, 0))) < 0 && errno != EINTR) {
        break;
      }
      if (polled[0].revents) {
        uint64_t count = 0;
        [[maybe_unused]] const ssize_t got = ::read(wake, &count, sizeof count);
      }
      if (stopping) break;
      // Only connections with events are read: one that closed or failed is closed here, and a
      // complete request that was not refused leaves the list for the ready queue.
      for (size_t i = firstConnection; i < polled.size(); ++i) {
        if (!polled[i].revents) continue;
        const auto it = polledConnections[i - firstConnection];
        if (!receive(*it)) {
          closeConnection(it->fd);
          incoming.erase(it);
        } else if (!it->draining && it->total > 0 && it->bytes.size() == it->total) {
          handOver(std::move(*it));
          incoming.erase(it);
        }
      }
      // firstConnection is 2 exactly when the listener was in this pass's poll set.
      if (firstConnection == 2 && polled[1].revents) accept(incoming);
    }
    // On stop, connections still sending are closed without an answer.
    for (Incoming& connection : incoming) closeConnection(connection.fd);
  }

  // Accepts until no connection is waiting or the open limit is reached; each new connection's
  // deadline starts at its accept.
  void accept(std::list<Incoming>& incoming) {
    while (open < limits.connections) {
      const int fd = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) return;
      ++open;
      Incoming connection;
      connection.fd = fd;
      connection.deadline = SteadyClock::now() + limits.deadline;
      incoming.push_back(std::move(connection));
    }
  }

  // Reads what the connection has sent; false when it is to be closed.
  bool receive(Incoming& connection) {
    char buffer[16 * 1024];
    for (;;) {
      const ssize_t n = ::recv(connection.fd, buffer, sizeof buffer, 0);
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return true;
      if (n <= 0) return false;
      // A refused connection's bytes are read only to be dropped.
      if (connection.draining) continue;
      // room is how far the buffer may still grow: up to total once the head is read, and
      // headBytes + 4 before it, so a head of headBytes bytes plus its blank line fits.
      const size_t room = (connection.total > 0 ? connection.total : limits.headBytes + 4) - connection.bytes.size();
      // The search restarts three bytes back, so a blank line split over two reads, as "\r\n\r"
      // followed by "\n", is still found.
      const size_t searchFrom = connection.bytes.size() >= 3 ? connection.bytes.size() - 3 : 0;
      connection.bytes.append(buffer, std::min(static_cast<size_t>(n), room));
      if (connection.total == 0) {
        const size_t blank = connection.bytes.find("\r\n\r\n", searchFrom);
        if (blank == std::string::npos) {
          // No blank line yet and more than headBytes kept: the head is too large.
          if (connection.bytes.size() > limits.headBytes) refuse(connection, 431, "Request Header Fields Too Large");
          continue;
        }
        connection.headEnd = blank + 4;
        readHead(connection);
        if (connection.draining) continue;
        // Bytes past the body that came with the same read are cut off, so exactly total bytes
        // remain.
        if (connection.bytes.size() > connection.total) connection.bytes.resize(connection.total);
      }
      if (connection.bytes.size() == connection.total) return true;
    }
  }

  // Takes the head apart: the body's length, and the lines the routes never see.
  void readHead(Incoming& connection) {
    // Stops before the final CRLF, so every line, the last included, ends in CRLF and the loop
    // sees each one; lineStart > 0 keeps the request line from being taken as a header.
    const std::string_view head = std::string_view(connection.bytes).substr(0, connection.headEnd - 2);
    std::optional<size_t> length;
    bool continueAsked = false;
    size_t lineStart = 0;
    for (size_t lineEnd; (lineEnd = head.find("\r\n", lineStart)) != std::string_view::npos; lineStart = lineEnd + 2) {
      const std::string_view line = head.substr(lineStart, lineEnd - lineStart);
      // Content-Length, Transfer-Encoding and Expect are settled here and not passed on; the body
      // the routes get is exactly the buffered bytes after the head.
      if (lineStart > 0 && isHeader(line, "Content-Length")) {
        const auto value = lengthValue(headerValue(line), limits.bodyBytes);
        // A value that is not plain digits, or a second Content-Length that differs from the
        // first, gets a 400; a repeated equal value is accepted.
        if (!value || (length && *length != *value)) return refuse(connection, 400, "Bad Request");
        length = value;
        continue;
      }
      // Any Transfer-Encoding is refused, so every body has its length known before it is read.
      if (lineStart > 0 && isHeader(line, "Transfer-Encoding")) return refuse(connection, 411, "Length Required");
      if (lineStart > 0 && isHeader(line, "Expect")) {
        // Only the exact value 100-continue counts, and the last Expect line decides.
        continueAsked = headerValue(line) == "100-continue";
        continue;
      }
      // One request for a small picture must not bring back many copies of it.
      if (lineStart > 0 && (isHeader(line, "Range") || isHeader(line, "If-Range"))) continue;
      connection.passedOn.append(line).append("\r\n");
    }
    connection.passedOn += "\r\n";
    // Without a Content-Length the body is empty and total is the head alone.
    const size_t body = length.value_or(0);
    if (body > limits.bodyBytes) return refuse(connection, 413, "Payload Too Large");
    connection.total = connection.headEnd + body;
    // 100 Continue goes out only when a body is expected and has not all arrived yet.
    if (continueAsked && body > 0 && connection.bytes.size() < connection.total) {
      sendQuietly(connection.fd, "HTTP/1.1 100 Continue\r\n\r\n");
    }
  }

  // Answers at once and reads what still comes for a short while, so that a
  // sender still busy with its body sees the answer rather than a reset.
  void refuse(Incoming& connection, int status, std::string_view reason) {
    sendQuietly(connection.fd, refusalAnswer(status, reason));
    ::shutdown(connection.fd, SHUT_WR);
    connection.draining = true;
    connection.bytes = std::string();
    connection.deadline = SteadyClock::now() + kDrainTime;
  }

  // A request ready for a worker: its socket, and the head as readHead rewrote it followed by the
  // body.
  struct Ready {
    int fd;
    std::string request;
  };

  void handOver(Incoming connection) {
    std::string request = std::move(connection.passedOn);
    // The body is whatever follows headEnd; passedOn already ends with the blank line.
    request.append(connection.bytes, connection.headEnd, std::string::npos);
    {
      std::lock_guard lock(readyMutex);
      ready.push_back({connection.fd, std::move(request)});
    }
    // One request wakes one worker.
    readyWake.notify_one();
  }

  void work() {
    for (;;) {
      Ready request;
      {
        std::unique_lock lock(readyMutex);
        readyWake.wait(lock, [this] { return stopping || !ready.empty(); });
        // A worker returns only when the queue is empty and stopping is set; while requests remain
        // it keeps taking them.
        if (ready.empty()) return;
        request = std::move(ready.front());
        ready.pop_front();
      }
      // Each request gets its own stream and so its own answer deadline.
      BufferedConnection connection(request.fd, std::move(request.request), limits.answerDeadline);
      routes.answer(connection);
      // The worker owns the socket from here: closing it frees a place under the open limit and
      // wakes the reader.
      closeConnection(request.fd);
    }
  }

  Routes& routes;
  RequestLimits limits;
  int listener = -1;
  int wake = -1;
  // The port actually bound; it differs from the requested one when that was 0.
  int boundPort = 0;
  std::atomic<bool> stopping{false};
  // Sockets accepted and not yet closed, counted across the reader and the workers.
  std::atomic<size_t> open{0};
  std::mutex readyMutex;
  std::condition_variable readyWake;
  // Complete requests waiting for a worker, guarded by readyMutex.
  std::deque<Ready> ready;
  std::vector<std::thread> workers;
  std::thread reader;
};

ConnectionGate::ConnectionGate(int port, Routes& routes, RequestLimits limits)
    : impl_(std::make_unique<Impl>(port, routes, limits)) {}

ConnectionGate::~ConnectionGate() = default;

int ConnectionGate::port() const { return impl_->boundPort; }

}  // namespace sim
