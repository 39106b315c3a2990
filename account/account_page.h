#pragma once
// What the client reads from the platform's account pages and log-in answers,
// and the texts it builds from them. GBK byte strings throughout.
#include <string>
#include <string_view>

namespace account {

struct AccountPage {
  std::string userName;
  std::string balanceText;
  std::string rechargeInfo;
  std::string unitPrice;
};

// The account state an account page carries.
AccountPage readAccountPage(std::string_view page);

// The up to 30 bytes after the balance marker, cut before the first "&" or "<":
// the platform's pages end the amount with either, so one end alone leaves markup.
std::string balanceFrom(std::string_view page);
bool holdsBalance(std::string_view page);

// The session the platform sets with its log-in redirect.
struct SessionCookies {
  std::string user;
  std::string pass;
};

// The `user` and `pass` cookie values from a redirect's header block.
SessionCookies sessionCookies(std::string_view headerBlock);

// "Cookie: user=" + user + ";pass=" + pass, the header line later requests carry.
std::string cookieLine(const SessionCookies& cookies);

// The log-in strip's status line.
std::string statusLine(std::string_view userName, std::string_view balanceText);

// The balance page's address; both values query-encoded.
std::string balanceUrl(std::string_view platformBase, std::string_view userName, std::string_view password);

// Whether a failure text stands for a 302 or 301 answer.
bool isRedirect(std::string_view failureText);

// The page markers a handler decides by.
bool isLoggedInPage(std::string_view page);
bool isWrongPasswordPage(std::string_view page);
bool isTakenNamePage(std::string_view page);

}  // namespace account
