// The account page and the log-in redirect's cookies: every value stays within
// its window, holds no end marker, and the cookie line stays one header line.
#include <cstdint>
#include <string>
#include <string_view>

#include "account/account_page.h"
#include "fuzz/check.h"

namespace {

// An empty value passes, as a missing field reads empty; any other value must occur in the input,
// so the reader never makes up bytes.
bool within(std::string_view value, std::string_view text) {
  return value.empty() || text.find(value) != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  const account::AccountPage page = account::readAccountPage(input);
  FUZZ_CHECK(page.userName.size() < 30 && page.userName.find('&') == std::string::npos);
  FUZZ_CHECK(page.balanceText.size() < 30 && page.balanceText.find_first_of("&<") == std::string::npos);
  FUZZ_CHECK(page.rechargeInfo.size() < 100 && page.rechargeInfo.find('<') == std::string::npos);
  FUZZ_CHECK(page.unitPrice.size() < 100 && page.unitPrice.find('<') == std::string::npos);
  FUZZ_CHECK(within(page.userName, input) && within(page.balanceText, input) && within(page.rechargeInfo, input) &&
             within(page.unitPrice, input));
  // The separate balance reader must agree with the page reader, so the two reads of the balance
  // cannot drift apart.
  FUZZ_CHECK(account::balanceFrom(input) == page.balanceText);

  const account::SessionCookies cookies = account::sessionCookies(input);
  // Both cookie values stay under 50 bytes and hold no ';', CR or LF, which would end the cookie
  // or the header line.
  for (const std::string& value : {cookies.user, cookies.pass}) {
    FUZZ_CHECK(value.size() < 50);
    FUZZ_CHECK(value.find_first_of(";\r\n") == std::string::npos);
  }
  const std::string line = account::cookieLine(cookies);
  FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos);
  // The user value appears verbatim, followed by ";pass=" with no space.
  FUZZ_CHECK(line.starts_with("Cookie: user=" + cookies.user + ";pass="));
  return 0;
}
