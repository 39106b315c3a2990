// What the client puts on the wire and how answers come back, against a raw
// server on loopback that records every byte.
#include "net/http_client.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QTimer>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "support/raw_test_server.h"

using namespace std::string_literals;
using Headers = std::multiset<std::string>;

namespace {

// Every request in these tests carries this Accept line, and the header sets are compared whole,
// so a header that is missing or extra fails the comparison.
constexpr const char* kAccept = "Accept: text/html, */*";
// Only postForm requests carry this line, always together with a Content-Length line.
constexpr const char* kFormType = "Content-Type: application/x-www-form-urlencoded";

std::string agentLine(const std::string& agent) { return "User-Agent: " + agent; }

// The text of the HttpError that `call` ends with, or a marker when it succeeds.
std::string failureOf(const std::function<void()>& call) {
  // Only HttpError is caught, so any other exception still escapes and fails the test. The
  // sentinel text below stands for a call that returned normally.
  try {
    call();
  } catch (const HttpError& error) {
    return error.what();
  }
  return "(no failure)";
}

// Each test gets its own RawTestServer. It numbers requests from 0 in the order they arrive,
// across every client in the test, so the looping tests keep a running index.
class HttpWire : public ::testing::Test {
 protected:
  std::string hostLine() const { return "Host: 127.0.0.1:" + std::to_string(server.port()); }

  RawTestServer server;
};

TEST_F(HttpWire, GetAndPostCarryTheirUserAgentAndNoOtherHeader) {
  struct Case {
    const char* set;  // nullptr: the client's default
    std::string sent;
  };
  const std::vector<Case> cases = {{nullptr, user_agent::clientDefault},
                                   {user_agent::desktopBrowser, user_agent::desktopBrowser},
                                   {user_agent::legacyBrowser, user_agent::legacyBrowser}};
  // Each case sends two requests, so case 0 reads requests 0 and 1, case 1 reads 2 and 3, and so
  // on.
  size_t next = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    HttpClient client;
    if (c.set != nullptr) client.setUserAgent(c.set);
    // The raw bytes B0 A1 and the escape %41 are checked on the request line below: neither is
    // escaped nor decoded on the way out.
    EXPECT_EQ(client.get(server.url("/list.php?id=7&u=\xB0\xA1%41")), "ok");
    EXPECT_EQ(client.postForm(server.url("/dl.php"), {"user=bars&pass=pw&1=+"}), "ok");

    const RawRequest get = server.request(next++);
    EXPECT_EQ(get.line, "GET /list.php?id=7&u=\xB0\xA1%41 HTTP/1.1");  // the address goes unchanged
    EXPECT_EQ(get.headerSet(), (Headers{hostLine(), agentLine(c.sent), kAccept}));
    EXPECT_EQ(get.body, "");

    const RawRequest post = server.request(next++);
    EXPECT_EQ(post.line, "POST /dl.php HTTP/1.1");
    // The length is 21: 9 bytes for "user=bars", 8 for "&pass=pw" and 4 for "&1=+".
    EXPECT_EQ(post.headerSet(),
              (Headers{hostLine(), agentLine(c.sent), kAccept, kFormType, "Content-Length: 21"}));
    EXPECT_EQ(post.body, "user=bars&pass=pw&1=+");
  }
}

TEST_F(HttpWire, RefererAndExtraHeaderLineAreSentAsGiven) {
  HttpClient client;
  client.setUserAgent(user_agent::desktopBrowser);
  client.setReferer("http://127.0.0.1/user.php");
  client.addHeaderLine("Cookie: PHPSESSID=abc123; user=bars");
  client.postForm(server.url("/user.php?action=add"), {"sl=5"});

  const RawRequest post = server.request(0);
  EXPECT_EQ(post.line, "POST /user.php?action=add HTTP/1.1");
  // Content-Length 4 is the size of "sl=5". Referer and Cookie appear exactly as they were set.
  EXPECT_EQ(post.headerSet(),
            (Headers{hostLine(), agentLine(user_agent::desktopBrowser), kAccept, "Referer: http://127.0.0.1/user.php",
                     "Cookie: PHPSESSID=abc123; user=bars", kFormType, "Content-Length: 4"}));
  EXPECT_EQ(post.body, "sl=5");
}

// With encoding on, only the values are escaped: the names, '=' and '&' stay. A blank becomes %20,
// '#' becomes %23 and a raw byte B0 becomes %B0, while '+' is left alone. With encoding off, the
// line goes out byte for byte and existing escapes such as %b0 are kept.
TEST_F(HttpWire, FieldEncodingOnEncodesTheValueAndOffSendsTheLineUnchanged) {
  struct Case {
    bool encoding;
    std::string line;
    std::string body;
  };
  const std::vector<Case> cases = {
      {true, "user=bars x&pass=p#w&1=+", "user=bars%20x&pass=p%23w&1=+"},
      {false, "user=bars x&pass=p#w&1=+", "user=bars x&pass=p#w&1=+"},
      {true, "user=\xB0\xA1&pass=a%b*[c]<d>&1=+", "user=%B0%A1&pass=a%25b%2A%5Bc%5D%3Cd%3E&1=+"},
      {false, "user=%b0%a1&pass=a%2bb&1=+", "user=%b0%a1&pass=a%2bb&1=+"},
  };
  // Each case sends exactly one request, so the case index is also the request index.
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].line);
    HttpClient client;
    client.setFieldEncoding(cases[i].encoding);
    client.postForm(server.url("/dl.php"), {cases[i].line});
    const RawRequest post = server.request(i);
    EXPECT_EQ(post.body, cases[i].body);
    // The length follows the encoded body. "user=bars%20x&pass=p%23w&1=+" is 13 + 11 + 4 = 28
    // bytes.
    EXPECT_EQ(post.headerSet(), (Headers{hostLine(), agentLine(user_agent::clientDefault), kAccept, kFormType,
                                         "Content-Length: " + std::to_string(cases[i].body.size())}));
  }
}

TEST_F(HttpWire, LargePostIsSentWholeWithoutAskingToContinue) {
  // The line is 5 + 1,100,000 = 1,100,005 bytes long.
  const std::string line = "text=" + std::string(1100000, 'a');  // over curl's 1 MiB threshold for "Expect"
  HttpClient client;
  // Encoding is off so that the body must equal the line exactly.
  client.setFieldEncoding(false);
  client.postForm(server.url("/big.php"), {line});
  const RawRequest post = server.request(0);
  // Because the whole set is compared, an Expect header or any other extra line would fail the
  // test.
  EXPECT_EQ(post.headerSet(), (Headers{hostLine(), agentLine(user_agent::clientDefault), kAccept, kFormType,
                                       "Content-Length: " + std::to_string(line.size())}));
  // On failure, EXPECT_EQ would print both strings of over a megabyte; comparing for truth avoids
  // that.
  EXPECT_TRUE(post.body == line);
}

TEST_F(HttpWire, CookieOfARedirectAnswerGoesBackWithFollowRedirectOnly) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Set-Cookie: user=bars; path=/", "Cookie: user=bars"},
      {"Set-Cookie2: sid=\"42\"; Version=\"1\"; Path=\"/\"", "Cookie: sid=42"},
  };
  size_t next = 0;
  for (const auto& [setCookie, cookie] : cases) {
    SCOPED_TRACE(setCookie);
    // Each case queues two answers: a 302 that sets the cookie, then the page that the redirect
    // reaches.
    server.enqueue(RawAnswer::http("HTTP/1.1 302 Found", {setCookie, "Location: /x.php"}));
    server.enqueue(RawAnswer::ok("page"));
    HttpClient client;
    // A 302 makes postForm throw with the status line as its text, and location() keeps the
    // Location value for followRedirect.
    EXPECT_EQ(failureOf([&] { client.postForm(server.url("/dl.php"), {"user=bars"}); }), "HTTP/1.1 302 Found");
    EXPECT_EQ(client.location(), "/x.php");
    EXPECT_EQ(followRedirect(client), "page");
    // This skips the POST that drew the 302. Each case uses three requests, so case 0 uses 0, 1
    // and 2, and case 1 uses 3, 4 and 5.
    ++next;
    const RawRequest follow = server.request(next++);
    EXPECT_EQ(follow.line, "GET /x.php HTTP/1.1");
    // The Set-Cookie2 case checks that the quoted "42" comes back unquoted.
    EXPECT_EQ(follow.headerSet(), (Headers{hostLine(), agentLine(user_agent::clientDefault), kAccept, cookie}));

    // The store dies with its client.
    HttpClient fresh;
    // This request is made with the new client, and its headers must include no Cookie line.
    fresh.get(server.url("/x.php"));
    EXPECT_EQ(server.request(next++).headerSet(),
              (Headers{hostLine(), agentLine(user_agent::clientDefault), kAccept}));
  }
}

TEST_F(HttpWire, ASetCookie2WhoseFieldsHoldATabOrLineBreakIsNotStored) {
  struct Case {
    std::string header;
    std::string cookie;  // sent back, or empty for none
  };
  const std::vector<Case> cases = {
      {"Set-Cookie2: a=1; Path=\"/\"", "Cookie: a=1"},
      {"Set-Cookie2: a=; Path=\"/\tTRUE\"", ""},  // would have turned the cookie secure
      {"Set-Cookie2: 1\t1", ""},                  // would have been stored as 1=1
      {"Set-Cookie2: a=x\ty", ""},
      {"Set-Cookie2: a=x\ry", ""},
      {"Set-Cookie2: bad=x\ty, good=2", "Cookie: good=2"},
  };
  size_t next = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    // Only the first GET gets this queued answer with the cookie header. The second GET shows
    // whether the cookie was stored.
    server.enqueue(RawAnswer::http("HTTP/1.1 200 OK", {c.header}, "page"));
    HttpClient client;
    client.get(server.url("/set.php"));
    client.get(server.url("/again.php"));
    // Two requests per case, so next - 1 is the second GET: request 1 for case 0, request 3 for
    // case 1.
    next += 2;
    Headers expected{hostLine(), agentLine(user_agent::clientDefault), kAccept};
    // In the last case only "bad" is dropped. "good" from the same header line is still sent, so
    // the rejection applies to one cookie at a time.
    if (!c.cookie.empty()) expected.insert(c.cookie);
    EXPECT_EQ(server.request(next - 1).headerSet(), expected);
  }
}

// Relative locations resolve against /dir/dl.php: "next.php?u=1" gives /dir/next.php?u=1, and
// "../up.php" climbs to /up.php.
TEST_F(HttpWire, FollowRedirectResolvesALocationWithoutHostAgainstTheRedirectedAddress) {
  const std::string absolute = server.url("/abs.php?k=1");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/x.php", "GET /x.php HTTP/1.1"},
      {"next.php?u=1", "GET /dir/next.php?u=1 HTTP/1.1"},
      {"../up.php", "GET /up.php HTTP/1.1"},
      {absolute, "GET /abs.php?k=1 HTTP/1.1"},
  };
  size_t next = 0;
  for (const auto& [location, line] : cases) {
    SCOPED_TRACE(location);
    server.enqueue(RawAnswer::http("HTTP/1.1 302 Found", {"Location: " + location}));
    HttpClient client;
    EXPECT_EQ(failureOf([&] { client.get(server.url("/dir/dl.php")); }), "HTTP/1.1 302 Found");
    EXPECT_EQ(followRedirect(client), "ok");
    // This skips the GET that drew the 302; the request after it is the followed one.
    ++next;
    EXPECT_EQ(server.request(next++).line, line);
  }
}

// Each connectTo entry of the form HOST:PORT:ADDR:PORT sends that host and port to the loopback
// server. The URL, and so the Host line, still names somehost.
TEST_F(HttpWire, HostCarriesThePortUnlessItIs80) {
  const std::string port = std::to_string(server.port());
  struct Case {
    std::vector<std::string> connectTo;
    std::string url;
    std::string host;
  };
  const std::vector<Case> cases = {
      {{}, server.url("/h"), "Host: 127.0.0.1:" + port},
      {{"somehost:80:127.0.0.1:" + port}, "http://somehost/h", "Host: somehost"},
      {{"somehost:8080:127.0.0.1:" + port}, "http://somehost:8080/h", "Host: somehost:8080"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].url);
    HttpClient client(cases[i].connectTo);
    EXPECT_EQ(client.get(cases[i].url), "ok");
    EXPECT_EQ(server.request(i).headerSet(), (Headers{cases[i].host, agentLine(user_agent::clientDefault), kAccept}));
  }
}

// CR and LF are removed and the text around them is joined. "X-Injected: 1" therefore ends up
// inside the agent's value instead of becoming a header of its own, and the trailing CRLF of the
// extra line disappears.
TEST_F(HttpWire, LineBreaksNeverReachAHeaderLine) {
  HttpClient client;
  client.setUserAgent("Agent\r\nX-Injected: 1");
  client.setReferer("http://127.0.0.1/a.php\nX-Referer: 2");
  client.addHeaderLine("X-Extra: a\r\nX-Injected-Too: 3\r\n");
  client.get(server.url("/"));
  EXPECT_EQ(server.request(0).headerSet(),
            (Headers{hostLine(), "User-Agent: AgentX-Injected: 1", "Referer: http://127.0.0.1/a.phpX-Referer: 2",
                     kAccept, "X-Extra: aX-Injected-Too: 3"}));
}

// The last case shows that even a 200 answer fails when it carries a location header, written here
// in lower case.
TEST_F(HttpWire, AnswerThatIsNoSuccessFailsWithItsStatusLineAndKeepsItsHeaders) {
  struct Case {
    std::string statusLine;
    std::vector<std::string> headers;
  };
  const std::vector<Case> cases = {
      {"HTTP/1.1 302 Found", {"Set-Cookie: a=1", "Location: /x.php"}},
      {"HTTP/1.1 301 Moved Permanently", {"Location: http://127.0.0.1/new.php"}},
      {"HTTP/1.0 302 Moved Temporarily", {"Location: /y.php"}},
      {"HTTP/1.1 404 Not Found", {"Server: test"}},
      {"HTTP/1.1 500 Internal Server Error", {}},
      {"HTTP/1.1 304 Not Modified", {}},
      {"HTTP/1.1 200 OK", {"location: /elsewhere.php"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statusLine);
    // A 304 answer carries no body, so its queued body is empty.
    RawAnswer answer = RawAnswer::http(c.statusLine, c.headers, c.statusLine.starts_with("HTTP/1.1 304") ? "" : "body");
    answer.close = true;
    server.enqueue(answer);
    HttpClient client;
    EXPECT_EQ(failureOf([&] { client.get(server.url("/page.php")); }), c.statusLine);

    // The expected block holds each header followed by CRLF, then the Content-Length line of the
    // answer: 4 for "body", or 0 for a 304. The status line is not part of it.
    std::string block;
    std::string location;
    for (const std::string& header : c.headers) {
      block += header + "\r\n";
      // substr(10) drops "Location: " or "location: ", both of which are ten characters long.
      if (header.starts_with("Location: ") || header.starts_with("location: ")) location = header.substr(10);
    }
    block += c.statusLine.starts_with("HTTP/1.1 304") ? "Content-Length: 0\r\n" : "Content-Length: 4\r\n";
    EXPECT_EQ(client.statusLine(), c.statusLine);
    EXPECT_EQ(client.headerBlock(), block);
    EXPECT_EQ(client.location(), location);
    // lastUrl keeps the requested address even when the request fails.
    EXPECT_EQ(client.lastUrl(), server.url("/page.php"));
  }
}

// A free loopback port whose number contains "302": the text of a failure to
// reach it must still not read as a redirect.
uint16_t unusedPortContaining302() {
  // Ports are tried upward from 1024, so 1302 is the first candidate. The function returns 0 only
  // when no candidate can be bound.
  for (int candidate = 1024; candidate < 65536; ++candidate) {
    if (std::to_string(candidate).find("302") == std::string::npos) continue;
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(candidate));
    // A successful bind means no socket holds the port. Closing the socket right away leaves
    // nothing there, so a connection to it is refused.
    const bool free = ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(probe);
    if (free) return static_cast<uint16_t>(candidate);
  }
  return 0;
}

TEST(HttpNetworkFailure, HasTheTransportsTextThatReadsAsNoRedirect) {
  const uint16_t port = unusedPortContaining302();
  ASSERT_NE(port, 0);
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/dl.php";
  HttpClient client;
  const std::string refused = failureOf([&] { client.get(url); });
  EXPECT_NE(refused, "(no failure)");
  EXPECT_FALSE(refused.empty());
  EXPECT_EQ(refused.find("302"), std::string::npos) << refused;
  EXPECT_EQ(refused.find("301"), std::string::npos) << refused;
  // When no answer arrives, statusLine stays empty, so its empty value marks a network failure.
  EXPECT_EQ(client.statusLine(), "");
  EXPECT_EQ(client.lastUrl(), url);

  RawTestServer server;
  // A blank would break the request line; such an address never leaves the client.
  EXPECT_NE(failureOf([&] { client.get(server.url("/q.php?u=a b")); }), "(no failure)");
  // A count of 0 proves the address with the blank was rejected before any connection was made.
  EXPECT_EQ(server.requestCount(), 0u);

  RawAnswer reset;
  reset.reset = true;
  server.enqueue(reset);
  // The server resets the connection instead of answering. This must fail with text of its own,
  // and statusLine must stay empty.
  const std::string dropped = failureOf([&] { client.get(server.url("/")); });
  EXPECT_NE(dropped, "(no failure)");
  EXPECT_FALSE(dropped.empty());
  EXPECT_EQ(client.statusLine(), "");
}

TEST(HttpBodyLimit, AnswerOver32MiBIsANetworkFailure) {
  // The limit is 33,554,432 bytes. The cases check it with a Content-Length and with chunked
  // encoding, where the size is not known in advance.
  constexpr size_t kLimit = 32u * 1024 * 1024;
  auto chunked = [](size_t size) {
    RawAnswer answer;
    char length[32];
    // The chunk size is written in hex, as chunked encoding requires; kLimit + 1 is written as
    // 2000001.
    std::snprintf(length, sizeof length, "%zx", size);
    answer.bytes = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"s + length + "\r\n" + std::string(size, 'a') +
                   "\r\n0\r\n\r\n";
    return answer;
  };
  struct Case {
    const char* name;
    RawAnswer answer;
    bool fails;
  };
  const std::vector<Case> cases = {
      {"exactly the limit, with length", RawAnswer::ok(std::string(kLimit, 'a')), false},
      {"one byte over, with length", RawAnswer::ok(std::string(kLimit + 1, 'a')), true},
      {"one byte over, chunked", chunked(kLimit + 1), true},
  };
  RawTestServer server;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.enqueue(c.answer);
    HttpClient client;
    std::string body;
    const std::string failure = failureOf([&] { body = client.get(server.url("/big")); });
    if (c.fails) {
      EXPECT_NE(failure, "(no failure)");
      // The failure text must differ from the status line, so a body that is too large cannot be
      // read as a failed HTTP answer.
      EXPECT_NE(failure, client.statusLine());
    } else {
      EXPECT_EQ(failure, "(no failure)");
      EXPECT_EQ(body.size(), kLimit);
    }
  }
}

TEST(HttpResponsiveness, WindowThreadKeepsProcessingEventsWhileTheServerHoldsTheAnswer) {
  RawTestServer server;
  RawAnswer held = RawAnswer::ok("late");
  held.delayMs = 2000;
  server.enqueue(held);

  int ticks = 0;
  QTimer timer;
  timer.setInterval(50);
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start();
  HttpClient client;
  EXPECT_EQ(client.get(server.url("/slow")), "late");
  // The test never runs an event loop of its own, so the timer can only tick while get() processes
  // events. A 2000 ms hold at 50 ms gives room for 40 ticks; at least 20 are required.
  EXPECT_GE(ticks, 20);
}

}  // namespace
