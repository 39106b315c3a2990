// Log-in, registration, the account and balance pages, recharge and the
// payment picture, read with the client's own cuts.
#include "account/account_page.h"
#include "sim/forms.h"
#include "sim_fixture.h"

#include <functional>

namespace {

using simtest::cutBefore;
using simtest::G;
using simtest::has;
using simtest::sliceAt;

// Holds the four values the client cuts out of an account page, kept as page text and never
// parsed.
struct AccountPage {
  std::string name, balance, rechargeInfo, unitPrice;
};

// The client's reading of an account page.
AccountPage read(const std::string& page) {
  // Each field is cut as the client cuts it: sliceAt takes a window at an offset after a marker,
  // and cutBefore stops at a terminator. The name starts 12 bytes after `head_b lan">`, which is
  // exactly the marker's length, lies within 30 bytes and ends at "&". The unit price is found
  // after the price label and then 10 bytes after `value="3">`. The balance uses
  // account::balanceFrom, the same reader the client uses.
  return {cutBefore(sliceAt(page, "head_b lan\">", 12, 30), "&"), account::balanceFrom(page),
          cutBefore(sliceAt(sliceAt(page, G("在线充值"), 0, 100), G("支付宝"), 0, 100), "<"),
          cutBefore(sliceAt(sliceAt(page, G("单价："), 6, 200), "value=\"3\">", 10, 100), "<")};
}

class SimAccount : public simtest::SimFixture {};

// The raw exchange is used because a client library would hide the header order. The test expects
// the user cookie first, then the pass cookie, then Location, and a session token in place of the
// password.
TEST_F(SimAccount, LogInSetsBothCookiesBeforeLocationAndOpensTheAccountPage) {
  server.createAccount("alice", "pw1", 1250, 10);
  const std::string body = "user=alice&pass=pw1&1=+";
  const std::string answer = simtest::rawExchange(
      server.port(sim::Site::Platform),
      "POST /dl.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
      "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
  const std::string status = answer.substr(0, answer.find("\r\n"));
  // Everything after the status line, body included; it is searched only for header lines.
  const std::string headers = answer.substr(answer.find("\r\n") + 2);
  EXPECT_TRUE(has(status, "302")) << status;
  const std::string user = cutBefore(sliceAt(headers, "user=", 5, 50), ";");
  const std::string token = cutBefore(sliceAt(headers, "pass=", 5, 50), ";");
  EXPECT_EQ(user, "alice");
  EXPECT_EQ(token.size(), 32u);
  // The token must be exactly 32 lowercase hex characters.
  EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(token, "pw1");
  EXPECT_LT(headers.find("Set-Cookie: user="), headers.find("Set-Cookie: pass="));
  EXPECT_LT(headers.find("Set-Cookie: pass="), headers.find("Location: /user.php\r\n"));

  const auto login = logIn("alice", "pw1");
  ASSERT_EQ(login.status, 302);
  EXPECT_TRUE(has(login.accountPage, G("已经登录")));
  const AccountPage page = read(login.accountPage);
  EXPECT_EQ(page.name, "alice");
  // createAccount takes fen: 1250 shows as "12.50", and the fourth argument, 10, shows as the unit
  // price "0.10".
  EXPECT_EQ(page.balance, "12.50");
  EXPECT_TRUE(page.rechargeInfo.starts_with(G("支付宝"))) << gbk::toUtf8(page.rechargeInfo);
  EXPECT_EQ(page.unitPrice, "0.10");
  // Neither the password nor the session token may appear in the page text.
  EXPECT_FALSE(has(login.accountPage, "pw1"));
  EXPECT_FALSE(has(login.accountPage, login.token));
}

// An empty password is refused like a wrong one. Each failure answers 200 with the reason instead
// of redirecting, and sets no token.
TEST_F(SimAccount, WrongPasswordOrUnknownNameGetsThePageWithTheReason) {
  server.createAccount("bob", "right", 0);
  for (const auto& [name, password] : {std::pair{"bob", "wrong"}, std::pair{"nobody", "right"}, std::pair{"bob", ""}}) {
    const auto login = logIn(name, password);
    EXPECT_EQ(login.status, 200) << name << "/" << password;
    EXPECT_TRUE(has(login.accountPage, G("用户名或密码错误")));
    EXPECT_TRUE(login.token.empty());
    EXPECT_FALSE(has(login.accountPage, G("已经登录")));
  }
}

// A new account is sent to "/user.php?new=1" already logged in, with no money and the default
// price of 10 fen. A repeated name is refused with 200, and the log-ins afterwards show the first
// password is still the one in force.
TEST_F(SimAccount, RegistrationLogsInAndShowsTheBareBalance) {
  const auto fresh = registerAccount("carol", "pass-c", "55667788");
  ASSERT_EQ(fresh.status, 302);
  EXPECT_EQ(fresh.location, "/user.php?new=1");
  EXPECT_TRUE(has(fresh.accountPage, G("已经登录")));
  const AccountPage page = read(fresh.accountPage);
  EXPECT_EQ(page.name, "carol");
  EXPECT_EQ(page.balance, "0.00");
  EXPECT_EQ(page.unitPrice, "0.10");
  EXPECT_EQ(server.balanceFen("carol"), 0);

  const auto again = registerAccount("carol", "other");
  EXPECT_EQ(again.status, 200);
  EXPECT_TRUE(has(again.accountPage, G("用户名重复")));
  EXPECT_EQ(logIn("carol", "other").status, 200);
  EXPECT_EQ(logIn("carol", "pass-c").status, 302);
}

TEST_F(SimAccount, NameWithQuotesAmpersandSpaceAndGbkRoundTrips) {
  // The client's field encoding leaves "&" raw and turns the space into %20.
  const std::string name = G("a\"b&c d张'");
  const auto registered = registerAccount(name, "pw");
  ASSERT_EQ(registered.status, 302);
  const auto login = logIn(name, "pw");
  ASSERT_EQ(login.status, 302);
  // Only unreserved characters and "%" are allowed in the cookie, so the quote, "&", space,
  // apostrophe and high bytes of the name all travel percent-escaped.
  EXPECT_EQ(login.userCookie.find_first_not_of(
                "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~%"),
            std::string::npos)
      << login.userCookie;

  // The name the client reads off the page goes raw into its queries.
  const std::string shown = read(login.accountPage).name;
  EXPECT_TRUE(has(shown, G("张")));
  // The shown name goes into the query unencoded, so this check passes only if the page already
  // shows its query-splitting characters escaped.
  const auto balance = get("/user.php?user=" + shown + "&pass=" + login.token);
  ASSERT_TRUE(balance);
  // Offset 8 skips the balance label, which is four two-byte characters.
  EXPECT_EQ(cutBefore(sliceAt(balance->body, G("余额为："), 8, 30), "&"), "0.00");

  // And the cookie line carries it to the pages that need one.
  const auto recharge = post("/user.php", "jyh=123&cz=%B3%E4%D6%B5", login.cookieLine());
  EXPECT_TRUE(has(recharge->body, G("订单号位数不对，请核对")));
}

// The stored name is the literal text "p%41+q". The cookie escapes it once, with "%25" for "%" and
// "%2B" for "+", so a single decode gives the name back. "pA q" is what decoding the name a second
// time would give, and it must not log in. A ";" would end a cookie value, so it is refused at
// registration.
TEST_F(SimAccount, CookieValuesAreDecodedExactlyOnce) {
  const std::string name = "p%41+q";
  const std::string token = account(name, 300);
  const auto page = getWithCookies("/user.php", "user=p%2541%2Bq;pass=" + token);
  EXPECT_EQ(cutBefore(sliceAt(page->body, G("余额为："), 8, 30), "&"), "3.00");
  EXPECT_FALSE(has(getWithCookies("/user.php", "user=pA q;pass=" + token)->body, G("已经登录")));
  EXPECT_TRUE(has(registerAccount("semi;colon", "pw").accountPage, G("用户名含有不能使用的字符")));
}

// The balance is 987654 fen, which shows as "9876.54". An "&" follows the digits directly, before
// any "<". A reader cutting at "&" gets the bare number, and one cutting at "<" gets it with the
// "&" attached, so the page has to suit both cuts.
TEST_F(SimAccount, BalancePageServesBothCuts) {
  const std::string token = account("dave", 987654);
  const auto page = get("/user.php?user=dave&pass=" + token);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(cutBefore(sliceAt(page->body, G("余额为："), 8, 30), "&"), "9876.54");
  EXPECT_EQ(cutBefore(sliceAt(page->body, G("余额为："), 8, 30), "<"), "9876.54&");
}

// A 28-digit order is credited 5000 fen once a full minute has passed, and not at 59 seconds.
// Sending the same order again is not accepted, and five minutes later the balance is still 5100,
// so one order credits once.
TEST_F(SimAccount, RechargeIsCreditedAMinuteLater) {
  const std::string token = account("erin", 100);
  const std::string cookies = "user=erin;pass=" + token;
  const std::string order(28, '7');
  const auto accepted = post("/user.php", "jyh=" + order + "&cz=%B3%E4%D6%B5", cookies);
  EXPECT_TRUE(has(accepted->body, G("已提交，请等待1分钟")));
  EXPECT_EQ(server.balanceFen("erin"), 100);
  server.advance(std::chrono::seconds(59));
  EXPECT_EQ(server.balanceFen("erin"), 100);
  server.advance(std::chrono::seconds(1));
  EXPECT_EQ(server.balanceFen("erin"), 100 + 5000);

  const auto twice = post("/user.php", "jyh=" + order + "&cz=%B3%E4%D6%B5", cookies);
  EXPECT_FALSE(has(twice->body, G("已提交，请等待1分钟")));
  server.advance(std::chrono::minutes(5));
  EXPECT_EQ(server.balanceFen("erin"), 5100);
}

TEST_F(SimAccount, RechargeRefusesOrderNumbersOfTheWrongShape) {
  const std::string cookies = "user=fay;pass=" + account("fay", 0);
  // Each case misses the 28-digit shape: one digit short, one digit over, a non-digit or empty.
  // None is accepted, and two minutes later nothing has been credited.
  for (const std::string& order : {std::string(27, '1'), std::string(29, '1'), std::string(27, '1') + "x", std::string()}) {
    const auto answer = post("/user.php", "jyh=" + order + "&cz=%B3%E4%D6%B5", cookies);
    EXPECT_TRUE(has(answer->body, G("订单号位数不对，请核对"))) << order;
    EXPECT_FALSE(has(answer->body, G("已提交")));
  }
  server.advance(std::chrono::minutes(2));
  EXPECT_EQ(server.balanceFen("fay"), 0);
}

TEST_F(SimAccount, PaymentPictureIsAWindowsBitmap) {
  const auto picture = get("/zfb.bmp");
  ASSERT_TRUE(picture);
  const std::string& bmp = picture->body;
  ASSERT_GT(bmp.size(), 54u);
  // Reads a little-endian 32-bit value at a byte offset of the body.
  auto u32 = [&bmp](size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(bmp[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(bmp[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(bmp[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(bmp[at + 3])) << 24;
  };
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  EXPECT_EQ(u32(2), bmp.size());
  // The pixels start at 54, which is a 14-byte file header followed by a 40-byte info header.
  // Width is at offset 18, height at 22, and the bit count at 28.
  EXPECT_EQ(u32(10), 54u);
  const uint32_t width = u32(18);
  const uint32_t height = u32(22);
  EXPECT_EQ(static_cast<unsigned char>(bmp[28]), 24);
  // Each 24-bit row is padded to a multiple of 4 bytes: a width of 10 gives 30 bytes, rounded up
  // to 32.
  EXPECT_EQ(bmp.size(), 54 + ((width * 3 + 3) & ~3u) * height);
  // Black and white both occur: a pattern, not a blank.
  EXPECT_TRUE(has(bmp.substr(54), std::string(3, '\0')));
  EXPECT_TRUE(has(bmp.substr(54), std::string(3, '\xFF')));
}

// Every page that needs a session, asked with a token that is not one.
TEST_F(SimAccount, UnknownSessionsGetPagesWithoutTheSuccessMarkers) {
  // The one published vote costs 10 fen at the default price. The end of the test checks that this
  // is still the only charge.
  const std::string real = account("gina", 100000);
  publishVote("gina", real, G("步骤"), "http://x", "1");
  const std::string id = std::to_string(server.tasks("gina").front().id);
  // The forged token has the right length and alphabet but was never issued. The other-name
  // cookies pair a real token with a different name, so a token must match its own name.
  const std::string forged = std::string(32, 'a');
  const std::string badCookies = "user=gina;pass=" + forged;
  const std::string otherNameCookies = "user=demo;pass=" + real;

  struct Case {
    std::string what;
    std::function<httplib::Result()> send;
    std::vector<std::string> absent;
  };
  // Each marker appears only on a page answered for a valid session: the balance, logged in,
  // publish success, a task line, the limit field, an accepted recharge, and a picture.
  const std::vector<std::string> allMarkers{G("余额为："), G("已经登录"), G("成功哈哈"), "ID:", "name=\"xs\"",
                                            G("已提交"), "<img"};
  const Case cases[] = {
      {"balance page", [&] { return get("/user.php?user=gina&pass=" + forged); }, allMarkers},
      {"balance page, no token", [&] { return get("/user.php?user=gina"); }, allMarkers},
      {"account page", [&] { return getWithCookies("/user.php", badCookies); }, allMarkers},
      {"account page, another name", [&] { return getWithCookies("/user.php", otherNameCookies); }, allMarkers},
      {"task list", [&] { return get("/getslist.php?user=gina&pass=" + forged); }, allMarkers},
      {"publish", [&] { return post("/user.php", "yq=a&wz=b&drjs=3&dj=3&xs=0&dq=&is=0&sl=1&gzh=&1=+", badCookies); },
       allMarkers},
      {"recharge", [&] { return post("/user.php", "jyh=" + std::string(28, '1') + "&cz=%B3%E4%D6%B5", badCookies); },
       allMarkers},
      {"limit page", [&] { return getWithCookies("/fbi.php?id=" + id, badCookies); }, allMarkers},
      {"limit post", [&] { return post("/fbi.php?id=" + id + "&xs1=" + id, "xs=5&1=%CC%E1%BD%BB", badCookies); },
       allMarkers},
      {"screenshots", [&] { return get("/ct.php?user=gina&pass=" + forged + "&id=" + id); }, allMarkers},
  };
  for (const Case& c : cases) {
    const auto answer = c.send();
    ASSERT_TRUE(answer) << c.what;
    // A refused session still gets 200, so only the absence of the markers shows the refusal.
    EXPECT_EQ(answer->status, 200) << c.what;
    for (const std::string& marker : c.absent) EXPECT_FALSE(has(answer->body, marker)) << c.what << ": " << marker;
  }
  // Plain-text answers: never the success values.
  for (const std::string& target : {"/add.php?user=gina&pass=" + forged + "&id=" + id + "&add=5",
                                    "/add.php?user=gina&pass=" + forged + "&id=" + id + "&p=" + id,
                                    "/api.php?user=gina&pass=" + forged + "&1=1&yq=x&sl=5&wz=y&drjs=4"}) {
    const auto answer = get(target);
    ASSERT_TRUE(answer) << target;
    EXPECT_NE(answer->body, "1") << target;
    EXPECT_FALSE(sim::parseWholeNumber(answer->body)) << target;
  }
  // No forged request changed anything: there is still one charge of 10 fen and one task, and that
  // task is still running.
  EXPECT_EQ(server.balanceFen("gina"), 100000 - 10);
  EXPECT_EQ(server.tasks("gina").size(), 1u);
  EXPECT_EQ(server.tasks("gina").front().state, sim::TaskState::Running);
}

TEST_F(SimAccount, AnnouncementIsGbkText) {
  // The announcement is served on its own site. setAnnouncement replaces the text, which then
  // comes back byte for byte, CRLF included.
  const auto text = client(sim::Site::Announcement).Get("/gg1.txt");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->status, 200);
  EXPECT_TRUE(has(text->body, G("欢迎使用")));
  server.setAnnouncement(G("维护通知\r\n第二行"));
  EXPECT_EQ(client(sim::Site::Announcement).Get("/gg1.txt")->body, G("维护通知\r\n第二行"));
}

}  // namespace
