// What one request may cost the stand-in: its body and head are bounded and
// refused before they are read, a Range brings back one picture at most, a
// slow sender is cut off without holding up anyone else, and a failing
// handler's text stays inside.
#include "sim/pictures.h"
#include "sim_fixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using simtest::G;
using simtest::has;

// A raw loopback connection, closed with its owner.
class GateSocket {
 public:
  explicit GateSocket(int port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd_);
      throw std::runtime_error("connect failed");
    }
  }
  ~GateSocket() { ::close(fd_); }
  GateSocket(const GateSocket&) = delete;
  GateSocket& operator=(const GateSocket&) = delete;

  bool send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
  }

  // What arrives until the peer closes, or `waitMs` passes without a byte.
  std::string receive(int waitMs) {
    std::string answer;
    char buffer[4096];
    pollfd wanted{fd_, POLLIN, 0};
    while (::poll(&wanted, 1, waitMs) > 0) {
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      answer.append(buffer, static_cast<size_t>(n));
    }
    return answer;
  }

  // Nothing has come back yet, not even the end of the connection.
  bool silent() {
    pollfd wanted{fd_, POLLIN, 0};
    return ::poll(&wanted, 1, 0) == 0;
  }

 private:
  int fd_;
};

std::string answerStatus(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }

std::string answerBody(const std::string& answer) {
  const size_t end = answer.find("\r\n\r\n");
  return end == std::string::npos ? std::string() : answer.substr(end + 4);
}

// The process's peak resident memory since the last reset, in kB.
long peakKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  }
  return -1;
}

void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

class SimRequestBounds : public simtest::SimFixture {
 protected:
  int platform() const { return server.port(sim::Site::Platform); }
};

struct RefusedHead {
  const char* what;
  std::string head;
  const char* status;
};

TEST_F(SimRequestBounds, OversizedOrUnboundedRequestsAreRefusedBeforeTheirBodyIsSent) {
  const std::vector<RefusedHead> cases = {
      {"a 100 MB body", "POST /dl.php HTTP/1.1\r\nHost: a\r\nContent-Length: 104857600\r\n\r\n",
       "HTTP/1.1 413 Payload Too Large"},
      {"one byte over 64 KiB", "POST /zc.php HTTP/1.1\r\nHost: a\r\nContent-Length: 65537\r\n\r\n",
       "HTTP/1.1 413 Payload Too Large"},
      {"a length past 64 bits", "POST /user.php HTTP/1.1\r\nHost: a\r\nContent-Length: 99999999999999999999999\r\n\r\n",
       "HTTP/1.1 400 Bad Request"},
      {"a body of any type on a GET", "GET /zfb.bmp HTTP/1.1\r\nHost: a\r\nContent-Type: text/plain\r\nContent-Length: 200000\r\n\r\n",
       "HTTP/1.1 413 Payload Too Large"},
      {"a chunked body", "POST /user.php HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n",
       "HTTP/1.1 411 Length Required"},
      {"two lengths", "POST /dl.php HTTP/1.1\r\nHost: a\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\n",
       "HTTP/1.1 400 Bad Request"},
      {"a length that is no number", "POST /dl.php HTTP/1.1\r\nHost: a\r\nContent-Length: 12abc\r\n\r\n",
       "HTTP/1.1 400 Bad Request"},
      {"a head over 16 KiB", "GET / HTTP/1.1\r\nHost: a\r\nX-Long: " + std::string(17 * 1024, 'a'),
       "HTTP/1.1 431 Request Header Fields Too Large"},
  };
  for (const RefusedHead& refused : cases) {
    GateSocket socket(platform());
    socket.send(refused.head);
    EXPECT_EQ(answerStatus(socket.receive(2000)), refused.status) << refused.what;
  }
}

// httplib itself refuses form bodies over 8 KiB; other bodies reach the route up to 64 KiB.
TEST_F(SimRequestBounds, ABodyOfExactly64KiBReachesTheRoute) {
  std::string body = "user=nobody&pass=x&1=+";
  body += "&pad=" + std::string(64 * 1024 - body.size() - 5, 'p');
  ASSERT_EQ(body.size(), 64u * 1024);
  const auto answer = client(sim::Site::Platform).Post("/dl.php", body, "text/plain");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200);
  EXPECT_TRUE(has(answer->body, G("用户名或密码错误")));
  const auto form = post("/dl.php", body);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->status, 413);
}

TEST_F(SimRequestBounds, AHundredMegabyteBodyIsAnswered413WithoutTheServerHoldingIt) {
  const std::string megabyte(1 << 20, 'x');
  resetPeak();
  const long before = peakKb();
  GateSocket socket(platform());
  socket.send("POST /user.php HTTP/1.1\r\nHost: a\r\nContent-Type: application/octet-stream\r\n"
              "Content-Length: 104857600\r\n\r\n");
  // The server reads and drops what follows for a while, then closes: the
  // sender may not get it all out, but the answer is waiting for it.
  for (int i = 0; i < 100 && socket.send(megabyte); ++i) {
  }
  EXPECT_EQ(answerStatus(socket.receive(3000)), "HTTP/1.1 413 Payload Too Large");
  EXPECT_LT(peakKb() - before, 16 * 1024) << "kB more at the peak";
  EXPECT_EQ(get("/")->status, 200);
}

TEST_F(SimRequestBounds, ARangeBringsBackTheWholePictureOnce) {
  const std::string picture = sim::paymentPicture();
  std::string manyRanges = "bytes=0-";
  for (int i = 1; i < 1000; ++i) manyRanges += ",0-";
  for (const std::string& range : {manyRanges, std::string("bytes=0-99"), std::string("bytes=-5,10-20")}) {
    const std::string answer = simtest::rawExchange(
        platform(), "GET /zfb.bmp HTTP/1.1\r\nHost: a\r\nRange: " + range + "\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(answerStatus(answer), "HTTP/1.1 200 OK") << range.substr(0, 20);
    EXPECT_EQ(answerBody(answer), picture) << range.substr(0, 20);
  }
}

TEST_F(SimRequestBounds, ExpectContinueIsAnsweredByTheDoor) {
  const std::string body = simtest::fieldEncoded("user=" + sim::demo().account.name + "&pass=" + sim::demo().account.password + "&1=+");
  GateSocket socket(platform());
  socket.send("POST /dl.php HTTP/1.1\r\nHost: a\r\nContent-Type: application/x-www-form-urlencoded\r\n"
              "Expect: 100-continue\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n");
  EXPECT_EQ(socket.receive(300), "HTTP/1.1 100 Continue\r\n\r\n");
  socket.send(body);
  const std::string answer = socket.receive(3000);
  EXPECT_EQ(answerStatus(answer), "HTTP/1.1 302 Found");
  EXPECT_FALSE(has(answer, "100 Continue"));

  GateSocket tooLarge(platform());
  tooLarge.send("POST /dl.php HTTP/1.1\r\nHost: a\r\nExpect: 100-continue\r\nContent-Length: 1000000\r\n\r\n");
  EXPECT_EQ(answerStatus(tooLarge.receive(2000)), "HTTP/1.1 413 Payload Too Large");
}

TEST_F(SimRequestBounds, AFailingHandlerAnswers500WithoutItsText) {
  sim::Fault fault;
  fault.kind = sim::Fault::Kind::Throw;
  fault.body = "no such table: secret_accounts";
  server.scriptFault(sim::Site::Platform, "/user.php", fault);
  const std::string answer = simtest::rawExchange(
      platform(), "GET /user.php HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(answerStatus(answer), "HTTP/1.1 500 Internal Server Error");
  EXPECT_FALSE(has(answer, "secret_accounts"));
  EXPECT_FALSE(has(answer, "EXCEPTION_WHAT"));
  server.clearFaults();
  EXPECT_EQ(get("/user.php")->status, 200);
}

TEST(SimSlowSenders, AreCutOffWhileAQuickRequestIsAnsweredBesideThem) {
  sim::Options options;
  options.requestDeadline = std::chrono::milliseconds(3000);
  sim::SimServer server(options);
  const int port = server.port(sim::Site::Platform);
  // More slow senders than the server has workers: heads and bodies, a byte
  // at a time, so that no single read ever waits long.
  std::vector<std::unique_ptr<GateSocket>> slow;
  for (int i = 0; i < 12; ++i) {
    slow.push_back(std::make_unique<GateSocket>(port));
    slow.back()->send(i % 3 == 0 ? "POST /dl.php HTTP/1.1\r\nHost: a\r\nContent-Length: 100\r\n\r\nuser="
                                 : "GET / HTTP/1.1\r\nHost: a\r\nX-Slow: ");
  }
  std::atomic<bool> done = false;
  std::thread dripping([&] {
    for (int round = 0; round < 120 && !done; ++round) {
      for (auto& socket : slow) socket->send("a");
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  const auto quick = httplib::Client("127.0.0.1", port).Get("/");
  // The quick answer came while every slow sender was still being waited for.
  std::vector<bool> stillWaiting;
  for (auto& socket : slow) stillWaiting.push_back(socket->silent());
  ASSERT_TRUE(quick);
  EXPECT_EQ(quick->status, 200);
  EXPECT_EQ(stillWaiting, std::vector<bool>(slow.size(), true));
  for (size_t i = 0; i < slow.size(); ++i) {
    EXPECT_EQ(answerStatus(slow[i]->receive(6000)), "HTTP/1.1 408 Request Timeout") << "sender " << i;
  }
  done = true;
  dripping.join();
}

}  // namespace
