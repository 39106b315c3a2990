#pragma once
// A stand-in started in-process on ephemeral ports with a frozen clock, and
// the few client-side moves the tests need: the client's own field encoding,
// its marker cuts, and raw exchanges where header order matters.
#include "net/gbk.h"
#include "sim/sim_server.h"
#include "support/sim_options.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>
#include <string_view>

namespace simtest {

inline std::string G(std::string_view utf8) { return gbk::fromUtf8(utf8); }

inline bool has(std::string_view text, std::string_view marker) { return text.find(marker) != std::string_view::npos; }

// The client's cut: at most `count` bytes from the marker's 1-based position + skip.
std::string sliceAt(std::string_view text, std::string_view marker, long long skip, long long count);
std::string cutBefore(std::string_view text, std::string_view marker);

// The client's field encoding of a one-line form: everything after the first
// "=" is encoded, so "&", "=" and "+" inside values pass raw.
std::string fieldEncoded(std::string_view line);
// The client's FormEncode for single values ("a b" -> "a+b", lowercase %xx).
std::string formEncode(std::string_view value);
// The platform's reason inside <script>alert("…");</script>.
std::string alertText(std::string_view page);

// Sends `request` as it stands and returns every byte of the answer.
std::string rawExchange(int port, const std::string& request);

// What the log-in hands the client: the two cookie values and the account page.
struct Login {
  int status = 0;
  std::string userCookie;
  std::string token;
  std::string location;
  std::string accountPage;
  std::string cookieLine() const { return "user=" + userCookie + ";pass=" + token; }
};

class SimFixture : public ::testing::Test {
 protected:
  httplib::Client client(sim::Site site) const;
  httplib::Result get(const std::string& target) const;
  httplib::Result getWithCookies(const std::string& target, const std::string& cookieLine) const;
  httplib::Result post(const std::string& path, const std::string& body, const std::string& cookieLine = "") const;
  // A WeChat page as the client's connect-to list delivers it: Host names the service.
  httplib::Result wechat(const std::string& host, const std::string& target) const;

  // POSTs the client's log-in (or registration) line, follows the redirect with its cookies.
  Login logIn(const std::string& name, const std::string& password) const;
  Login registerAccount(const std::string& name, const std::string& password, const std::string& qq = "123") const;

  // An account with a live session, for the operations that need one.
  std::string account(const std::string& name, int64_t balanceFen, int64_t unitPriceFen = 10);
  // POSTs a vote task as the client builds it; returns the answer body.
  std::string publishVote(const std::string& name, const std::string& token, const std::string& stepsGbk,
                          const std::string& address, const std::string& quantity, const std::string& limit = "30");

  sim::SimServer server{frozenDemo()};

 private:
  Login postAndFollow(const std::string& path, const std::string& body) const;
};

}  // namespace simtest
