// Reading the platform's account pages and the log-in redirect, as tables.
#include "account/account_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/gbk.h"

namespace {

std::string G(const char* utf8) { return gbk::fromUtf8(utf8); }

TEST(AccountPage, ReadsEveryFieldAtItsMarker) {
  const std::string page =
      G("<span class=\"head_b lan\">bars&nbsp;</span>已经登录<div>余额为：12.50&nbsp;元</div>"
        "<h3>在线充值</h3><p>支付宝扫码付款</p><p>单价：<select><option value=\"3\">0.10</option></select>");
  const account::AccountPage read = account::readAccountPage(page);
  EXPECT_EQ(read.userName, "bars");
  EXPECT_EQ(read.balanceText, "12.50");
  EXPECT_EQ(read.rechargeInfo, G("支付宝扫码付款"));
  EXPECT_EQ(read.unitPrice, "0.10");
}

TEST(AccountPage, BalanceEndsAtTheFirstAmpersandOrAngleWithinThirtyBytes) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {G("余额为：12.50&nbsp;元</div>"), "12.50"},             // "&" first
      {G("余额为：155.00</td><td>&nbsp;"), "155.00"},           // "<" first
      {G("余额为：0.00&lt;"), "0.00"},                          // "&" only
      {G("余额为：0.00</div>"), "0.00"},                        // "<" only
      {G("余额为：12.50 元"), ""},                              // neither: empty
      {G("余额为：&nbsp;12.50"), ""},                           // an end first: empty
      {G("余额为：") + std::string(30, '9') + "<&", ""},        // both beyond the 30 bytes
      {G("余额为：") + std::string(29, '9') + "<&", std::string(29, '9')},
      {G("余额为：") + std::string(29, '9') + "&<", std::string(29, '9')},
      {"<p>0123456789&abc</p>", "456789"},                      // no marker: bytes 8 on
  };
  for (const auto& [page, balance] : cases) {
    EXPECT_EQ(account::balanceFrom(page), balance) << gbk::toUtf8(page);
    EXPECT_EQ(account::readAccountPage(page).balanceText, balance) << gbk::toUtf8(page);
  }
}

TEST(AccountPage, RechargeNoticeAndPriceNeedTheirInnerMarkers) {
  const std::vector<std::pair<std::string, std::string>> notices = {
      // The notice is looked for only in the 100 bytes that begin with its heading.
      {G("在线充值") + std::string(90, 'x') + G("支付宝<"), ""},
      {G("在线充值</h3><p>支付宝扫码</p>"), G("支付宝扫码")},
      // Without the heading, the first 100 bytes of the page serve.
      {G("<p>支付宝付款</p>"), G("支付宝付款")},
  };
  for (const auto& [page, notice] : notices)
    EXPECT_EQ(account::readAccountPage(page).rechargeInfo, notice) << gbk::toUtf8(page);

  // The price is the option after "单价：", within its 200 bytes.
  const std::vector<std::pair<std::string, std::string>> prices = {
      {G("单价：<option value=\"3\">1.5</option>"), "1.5"},
      {G("单价：") + std::string(200, ' ') + "<option value=\"3\">1.5<", ""},
  };
  for (const auto& [page, price] : prices)
    EXPECT_EQ(account::readAccountPage(page).unitPrice, price) << gbk::toUtf8(page);
}

TEST(AccountPage, UserNameEndsAtTheFirstAmpersand) {
  EXPECT_EQ(account::readAccountPage(G("head_b lan\">张三&nbsp;")).userName, G("张三"));
  EXPECT_EQ(account::readAccountPage("head_b lan\">no end marker here").userName, "");
}

TEST(SessionCookies, ValuesAreCutFromTheHeaderBlock) {
  struct Case {
    std::string headers, user, pass, line;
  };
  const std::vector<Case> cases = {
      {"Set-Cookie: user=bars; path=/\r\nSet-Cookie: pass=tok123; path=/\r\nLocation: /user.php\r\n", "bars",
       "tok123", "Cookie: user=bars;pass=tok123"},
      // The first occurrence anywhere in the block counts.
      {"Location: /a?user=x;\r\nSet-Cookie: user=bars;\r\nSet-Cookie: pass=p;\r\n", "x", "p", "Cookie: user=x;pass=p"},
      // A value without its ";" runs into the next header line: no line break may follow it.
      {"Set-Cookie: user=bars\r\nSet-Cookie: pass=t;\r\n", "barsSet-Cookie: pass=t", "t",
       "Cookie: user=barsSet-Cookie: pass=t;pass=t"},
      {"", "", "", "Cookie: user=;pass="},
  };
  for (const Case& c : cases) {
    const account::SessionCookies cookies = account::sessionCookies(c.headers);
    EXPECT_EQ(cookies.user, c.user) << c.headers;
    EXPECT_EQ(cookies.pass, c.pass) << c.headers;
    EXPECT_EQ(account::cookieLine(cookies), c.line);
  }
}

TEST(AccountPage, StatusLineAndBalanceAddress) {
  EXPECT_EQ(gbk::toUtf8(account::statusLine("bars", "12.50")), "  bars  已经登陆  余额为: 12.50");
  EXPECT_EQ(gbk::toUtf8(account::statusLine("", "")), "    已经登陆  余额为: ");
  // Values that would split the query travel encoded.
  EXPECT_EQ(account::balanceUrl("http://h:1", "a b&c", "p#+"), "http://h:1/user.php?user=a%20b%26c&pass=p%23%2B");
}

TEST(AccountPage, RedirectFailuresAreTheOnesNaming302Or301) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"HTTP/1.1 302 Found", true},      {"HTTP/1.1 301 Moved Permanently", true},
      {"HTTP/1.1 303 See Other", false}, {"HTTP/1.1 404 Not Found", false},
      {"Couldn't connect to server", false},
  };
  for (const auto& [failure, redirect] : cases) EXPECT_EQ(account::isRedirect(failure), redirect) << failure;
}

}  // namespace
