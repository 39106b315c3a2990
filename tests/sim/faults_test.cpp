// Scripted faults: a route answers what the test says, late, cut short, or
// the site refuses connections altogether.
#include "sim_fixture.h"

#include <thread>

namespace {

using simtest::G;
using simtest::has;

class SimFaults : public simtest::SimFixture {};

TEST_F(SimFaults, ScriptedAnswerKeepsItsHeaderOrderAndLeavesOtherPathsAlone) {
  server.scriptFault(sim::Site::Platform, "/user.php",
                     {sim::Fault::Kind::Answer, 302,
                      {{"Set-Cookie", "user=x;"}, {"Location", "/elsewhere.php"}, {"Content-Type", "text/plain"}},
                      "moved"});
  // Sent over a raw socket so the answer's header lines arrive unparsed and their order can be
  // compared.
  const std::string answer = simtest::rawExchange(
      server.port(sim::Site::Platform), "POST /user.php HTTP/1.1\r\nHost: a\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 302")) << answer;
  EXPECT_LT(answer.find("Set-Cookie: user=x;\r\n"), answer.find("Location: /elsewhere.php\r\n"));
  EXPECT_TRUE(has(answer, "Content-Type: text/plain\r\n"));
  EXPECT_TRUE(answer.ends_with("\r\n\r\nmoved"));
  // Only the scripted path is affected. clearFaults() then returns /user.php to its usual 200.
  EXPECT_EQ(get("/zfb.bmp")->status, 200);

  server.clearFaults();
  EXPECT_EQ(get("/user.php")->status, 200);
}

TEST_F(SimFaults, FaultLapsesAfterItsCount) {
  sim::Fault fault;
  fault.status = 503;
  // With times = 2, the first two requests get 503 and the third gets the usual answer.
  fault.times = 2;
  server.scriptFault(sim::Site::Announcement, "/gg1.txt", fault);
  auto fetch = [&] { return client(sim::Site::Announcement).Get("/gg1.txt")->status; };
  EXPECT_EQ(fetch(), 503);
  EXPECT_EQ(fetch(), 503);
  EXPECT_EQ(fetch(), 200);
}

TEST_F(SimFaults, FaultLetsItsFirstRequestsThrough) {
  sim::Fault fault;
  fault.status = 503;
  fault.times = 1;
  // With after = 2, two requests pass untouched, the third is faulted, and the single fault is
  // then used up.
  fault.after = 2;
  server.scriptFault(sim::Site::Announcement, "/gg1.txt", fault);
  auto fetch = [&] { return client(sim::Site::Announcement).Get("/gg1.txt")->status; };
  EXPECT_EQ(fetch(), 200);
  EXPECT_EQ(fetch(), 200);
  EXPECT_EQ(fetch(), 503);
  EXPECT_EQ(fetch(), 200);
}

TEST_F(SimFaults, CutBodyClosesTheConnectionMidway) {
  sim::Fault fault;
  fault.kind = sim::Fault::Kind::CutBody;
  fault.body = std::string(100, 'x');
  fault.cutAfter = 10;
  server.scriptFault(sim::Site::WeChat, "/mp/newappmsgvote", fault);
  const std::string answer = simtest::rawExchange(
      server.port(sim::Site::WeChat), "GET /mp/newappmsgvote HTTP/1.1\r\nHost: mp.weixin.qq.com\r\nConnection: close\r\n\r\n");
  // The header announces 100 bytes, but the connection closes after 10. An HTTP client then
  // reports the short read as a failed request.
  EXPECT_TRUE(has(answer, "Content-Length: 100\r\n"));
  EXPECT_TRUE(answer.ends_with("\r\n\r\n" + std::string(10, 'x')));
  EXPECT_FALSE(wechat("mp.weixin.qq.com", "/mp/newappmsgvote"));
}

TEST_F(SimFaults, HeldAnswerOutlastsAShortReadTimeoutThenAnswersAsUsual) {
  sim::Fault fault;
  fault.kind = sim::Fault::Kind::Hold;
  fault.holdMs = 3000;
  fault.times = 1;
  server.scriptFault(sim::Site::Platform, "/zfb.bmp", fault);
  auto impatient = client(sim::Site::Platform);
  // The 200 ms read timeout runs out long before the 3000 ms hold ends. Since times = 1, the next
  // request gets the usual bitmap, whose data begins with "BM".
  impatient.set_read_timeout(std::chrono::milliseconds(200));
  EXPECT_FALSE(impatient.Get("/zfb.bmp"));
  const auto later = get("/zfb.bmp");
  ASSERT_TRUE(later);
  EXPECT_EQ(later->body.substr(0, 2), "BM");
}

TEST_F(SimFaults, RefusingSiteClosesItsPortUntilItAcceptsAgain) {
  const int port = server.port(sim::Site::Announcement);
  server.setRefusing(sim::Site::Announcement, true);
  EXPECT_FALSE(client(sim::Site::Announcement).Get("/gg1.txt"));
  EXPECT_TRUE(get("/zfb.bmp"));  // the other sites stay up
  server.setRefusing(sim::Site::Announcement, false);
  // The site accepts on the same port number after it reopens.
  EXPECT_EQ(server.port(sim::Site::Announcement), port);
  const auto text = client(sim::Site::Announcement).Get("/gg1.txt");
  ASSERT_TRUE(text);
  EXPECT_TRUE(has(text->body, G("欢迎使用")));
}

TEST(SimServerLife, StopsWhileAnAnswerIsHeld) {
  sim::Fault fault;
  fault.kind = sim::Fault::Kind::Hold;
  // A ten-minute hold. The test finishes in reasonable time only if destroying the server does not
  // wait for the hold to end.
  fault.holdMs = 600000;
  fault.times = 1;
  std::thread caller;
  {
    sim::SimServer server;
    server.scriptFault(sim::Site::Platform, "/", fault);
    // The caller thread is joined only after the server is destroyed, because its request returns
    // only once the server stops.
    caller = std::thread([port = server.port(sim::Site::Platform)] { httplib::Client("127.0.0.1", port).Get("/"); });
    // Once "/" answers, the one held answer has been taken, by the caller or a probe.
    for (bool answered = false; !answered;) {
      httplib::Client probe("127.0.0.1", server.port(sim::Site::Platform));
      probe.set_read_timeout(std::chrono::milliseconds(200));
      // A probe that draws the held answer times out after 200 ms and the loop repeats. Any answer
      // at all means the single hold has already been taken.
      answered = static_cast<bool>(probe.Get("/"));
    }
  }
  caller.join();
}

}  // namespace
