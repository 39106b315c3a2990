/*
 * Reads account fields out of the platform's GBK pages by position. Each field is found by a
 * marker, a fixed-length window is taken a set number of bytes after it, and the window is cut at
 * the first terminator. The file also builds the cookie line, status line and balance URL, and
 * tests pages for the markers the handlers branch on. All of it is plain substring matching on
 * bytes, so any change in the platform's markup changes what is read.
 */
#include "account/account_page.h"

#include "net/gbk.h"
#include "net/text.h"

namespace account {

namespace {

// The platform's markers, in GBK; their byte lengths are the skips used below.
const std::string& balanceMarker() {
  static const std::string marker = gbk::fromUtf8("余额为：");
  return marker;
}

}  // namespace

// The skips are the markers' byte lengths: 12 for the user marker, 6 for the price marker's three
// two-byte GBK characters, and 10 for the option marker. The recharge text is sliced twice with
// skip 0, so it starts at the Alipay marker itself and ends before the first "<".
AccountPage readAccountPage(std::string_view page) {
  static const std::string userMarker = "head_b lan\">";
  static const std::string rechargeMarker = gbk::fromUtf8("在线充值");
  static const std::string alipayMarker = gbk::fromUtf8("支付宝");
  static const std::string priceMarker = gbk::fromUtf8("单价：");
  static const std::string priceOptionMarker = "value=\"3\">";

  AccountPage account;
  // Takes up to 30 bytes after the marker and cuts them before the first "&".
  account.userName = text::cutBefore(text::sliceAt(page, userMarker, 12, 30), "&");
  account.balanceText = balanceFrom(page);
  account.rechargeInfo =
      text::cutBefore(text::sliceAt(text::sliceAt(page, rechargeMarker, 0, 100), alipayMarker, 0, 100), "<");
  account.unitPrice =
      text::cutBefore(text::sliceAt(text::sliceAt(page, priceMarker, 6, 200), priceOptionMarker, 10, 100), "<");
  return account;
}

std::string balanceFrom(std::string_view page) {
  // The marker is four GBK characters, which is 8 bytes. A page holding the marker followed by
  // "12.50</b>" gives "12.50". If neither "&" nor "<" falls within the 30 bytes, including when
  // the slice is empty, the result is empty.
  const std::string slice = text::sliceAt(page, balanceMarker(), 8, 30);
  const size_t end = slice.find_first_of("&<");
  return end == std::string::npos ? std::string() : slice.substr(0, end);
}

bool holdsBalance(std::string_view page) { return text::contains(page, balanceMarker()); }

SessionCookies sessionCookies(std::string_view headerBlock) {
  // A value ends at its ";"; a header without one could drag a line break
  // (and the next header) into the cookie line.
  auto value = [&](std::string_view marker) {
    // A skip of 5 is the length of "user=" and of "pass="; each value is at most 50 bytes.
    return text::withoutLineBreaks(text::cutBefore(text::sliceAt(headerBlock, marker, 5, 50), ";"));
  };
  return {value("user="), value("pass=")};
}

std::string cookieLine(const SessionCookies& cookies) {
  return "Cookie: user=" + cookies.user + ";pass=" + cookies.pass;
}

std::string statusLine(std::string_view userName, std::string_view balanceText) {
  static const std::string middle = gbk::fromUtf8("  已经登陆  余额为: ");
  return "  " + std::string(userName) + middle + std::string(balanceText);
}

std::string balanceUrl(std::string_view platformBase, std::string_view userName, std::string_view password) {
  return std::string(platformBase) + "/user.php?user=" + text::queryValue(userName) +
         "&pass=" + text::queryValue(password);
}

bool isRedirect(std::string_view failureText) {
  // The digits are matched anywhere in the text; no status code is parsed.
  return text::contains(failureText, "302") || text::contains(failureText, "301");
}

bool isLoggedInPage(std::string_view page) {
  static const std::string marker = gbk::fromUtf8("已经登录");
  return text::contains(page, marker);
}

bool isWrongPasswordPage(std::string_view page) {
  static const std::string marker = gbk::fromUtf8("用户名或密码错误");
  return text::contains(page, marker);
}

bool isTakenNamePage(std::string_view page) {
  static const std::string marker = gbk::fromUtf8("用户名重复");
  return text::contains(page, marker);
}

}  // namespace account
