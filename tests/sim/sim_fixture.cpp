/*
 * Reproduces the client's string cuts and encodings and drives the in-process server over loopback
 * for the tests. The cut helpers sliceAt and cutBefore feed alertText, and the encoders shape the
 * bodies and cookies that logIn, registerAccount and publishVote send. Ordinary requests go
 * through an httplib client bound to the chosen site's port with URL encoding off. postAndFollow
 * instead writes its request on a raw socket, reads the headers itself, then fetches the redirect
 * target with the cookies it found. Every request goes to the fixture's server member, so a test's
 * calls all share that one server's state.
 */
#include "sim_fixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <stdexcept>

namespace simtest {

namespace {

// Writes '%' then the table digit for the high nibble and then the low nibble, so 0xD5 with the
// uppercase table gives "%D5"; the table passed in decides the letter case.
void appendPercent(std::string& out, unsigned char byte, const char* digits) {
  out += '%';
  out += digits[byte >> 4];
  out += digits[byte & 0x0F];
}

// Letters, digits and "-._~" pass and every other byte becomes an uppercase %XX pair, so a GBK
// name comes out entirely as pairs; publishVote uses it for the user cookie.
std::string percentEncodeAll(std::string_view bytes) {
  std::string out;
  for (unsigned char byte : bytes) {
    if (std::isalnum(byte) || byte == '-' || byte == '.' || byte == '_' || byte == '~') {
      out += static_cast<char>(byte);
    } else {
      appendPercent(out, byte, "0123456789ABCDEF");
    }
  }
  return out;
}

}  // namespace

// The marker's index becomes a 1-based position, skip is added, and up to count bytes are taken
// from there: "abcXdef" with marker "X", skip 1, count 3 gives index 3, position 4, start 5,
// result "def". A missing marker counts as position 0, so the cut starts at skip; a start below 1
// is raised to 1, and a start past the end gives an empty string.
std::string sliceAt(std::string_view text, std::string_view marker, long long skip, long long count) {
  const size_t at = text.find(marker);
  long long start = (at == std::string_view::npos ? 0 : static_cast<long long>(at) + 1) + skip;
  if (start < 1) start = 1;
  if (start > static_cast<long long>(text.size())) return {};
  return std::string(text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(count)));
}

std::string cutBefore(std::string_view text, std::string_view marker) {
  const size_t at = text.find(marker);
  // When the marker is absent the result is empty, not the whole text.
  return at == std::string_view::npos ? std::string() : std::string(text.substr(0, at));
}

std::string fieldEncoded(std::string_view line) {
  const size_t eq = line.find('=');
  // Keeps everything up to and including the first '='; with no '=' the find gives npos, eq + 1
  // wraps to 0, and the whole line is encoded.
  std::string out(line.substr(0, eq + 1));
  for (unsigned char byte : line.substr(eq + 1)) {
    // Bytes below 0x21 or above 0x80, and any of " #%*<>[]", become uppercase %XX, while "&", "="
    // and "+" pass, so "pass=a b&1=+" gives "pass=a%20b&1=+".
    if (byte < 0x21 || byte > 0x80 || std::string_view(" #%*<>[]").find(static_cast<char>(byte)) != std::string_view::npos) {
      appendPercent(out, byte, "0123456789ABCDEF");
    } else {
      out += static_cast<char>(byte);
    }
  }
  return out;
}

std::string formEncode(std::string_view value) {
  std::string out;
  for (unsigned char byte : value) {
    // Letters, digits and "*@._-$!'()" pass, a space becomes '+', and any other byte becomes
    // lowercase %xx: "a b/" gives "a+b%2f".
    if (std::isalnum(byte) || std::string_view("*@._-$!'()").find(static_cast<char>(byte)) != std::string_view::npos) {
      out += static_cast<char>(byte);
    } else if (byte == ' ') {
      out += '+';
    } else {
      appendPercent(out, byte, "0123456789abcdef");
    }
  }
  return out;
}

std::string alertText(std::string_view page) {
  // The skip of 15 is the opening marker's length, so the cut starts right after it; at most 1000
  // bytes are taken, and without the closing "\");</script>" the result is empty.
  return cutBefore(sliceAt(page, "<script>alert(\"", 15, 1000), "\");</script>");
}

// Sends the request with one send and reads until the peer closes or recv fails, so the request
// has to ask the server to close the connection or the loop keeps waiting; a failed connect closes
// the socket and throws.
std::string rawExchange(int port, const std::string& request) {
  const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(sock);
    throw std::runtime_error("connect failed");
  }
  ::send(sock, request.data(), request.size(), 0);
  std::string answer;
  char buffer[4096];
  for (ssize_t got; (got = ::recv(sock, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, static_cast<size_t>(got));
  ::close(sock);
  return answer;
}

httplib::Client SimFixture::client(sim::Site site) const {
  httplib::Client cli("127.0.0.1", server.port(site));
  // The client puts raw GBK bytes into its addresses; so do the tests.
  cli.set_url_encode(false);
  return cli;
}

httplib::Result SimFixture::get(const std::string& target) const { return client(sim::Site::Platform).Get(target); }

httplib::Result SimFixture::getWithCookies(const std::string& target, const std::string& cookieLine) const {
  return client(sim::Site::Platform).Get(target, {{"Cookie", cookieLine}});
}

// The Cookie header is added only for a non-empty cookieLine; the body goes out as given, with no
// further encoding.
httplib::Result SimFixture::post(const std::string& path, const std::string& body, const std::string& cookieLine) const {
  httplib::Headers headers;
  if (!cookieLine.empty()) headers.emplace("Cookie", cookieLine);
  return client(sim::Site::Platform).Post(path, headers, body, "application/x-www-form-urlencoded");
}

// The Host header decides which WeChat service answers, for example url.cn short links or
// mp.weixin.qq.com articles and polls.
httplib::Result SimFixture::wechat(const std::string& host, const std::string& target) const {
  return client(sim::Site::WeChat).Get(target, {{"Host", host}});
}

namespace {

// httplib's client decodes %XX in header values, so cookies are read off the raw answer.
std::string headerValue(const std::string& head, const std::string& prefix) {
  // Searching for CRLF before the prefix matches only at the start of a header line and never the
  // status line; only the first match is read, so a later header with the same prefix is ignored.
  const size_t at = head.find("\r\n" + prefix);
  if (at == std::string::npos) return {};
  const size_t start = at + 2 + prefix.size();
  return head.substr(start, head.find("\r\n", start) - start);
}

}  // namespace

Login SimFixture::postAndFollow(const std::string& path, const std::string& body) const {
  const std::string answer = rawExchange(server.port(sim::Site::Platform),
                                         "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                         "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                                             std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
  const size_t headEnd = answer.find("\r\n\r\n");
  // Keeps the last header line's CRLF so headerValue can find where that value ends.
  const std::string head = answer.substr(0, headEnd + 2);
  Login login;
  // Bytes 9 to 11 of a status line such as "HTTP/1.1 302 Found" hold the code, here 302.
  login.status = std::stoi(answer.substr(9, 3));
  login.userCookie = cutBefore(headerValue(head, "Set-Cookie: user="), ";");
  login.token = cutBefore(headerValue(head, "Set-Cookie: pass="), ";");
  login.location = headerValue(head, "Location: ");
  // On a 302 the account page is fetched from Location with the cookies just read; any other
  // status uses the body after the blank line.
  login.accountPage = login.status == 302 ? getWithCookies(login.location, login.cookieLine())->body
                                          : answer.substr(headEnd + 4);
  return login;
}

Login SimFixture::logIn(const std::string& name, const std::string& password) const {
  // The whole line goes through fieldEncoded, which leaves its "&", "=" and "+" raw.
  return postAndFollow("/dl.php", fieldEncoded("user=" + name + "&pass=" + password + "&1=+"));
}

Login SimFixture::registerAccount(const std::string& name, const std::string& password, const std::string& qq) const {
  return postAndFollow("/zc.php",
                       fieldEncoded("user=" + name + "&pass=" + password + "&pay=123&name=456&qq=" + qq + "&ty=0&1=+"));
}

std::string SimFixture::account(const std::string& name, int64_t balanceFen, int64_t unitPriceFen) {
  // The password is "secret-" followed by the name; the returned session token is what publishVote
  // takes alongside the name.
  server.createAccount(name, "secret-" + name, balanceFen, unitPriceFen);
  return server.openSession(name);
}

std::string SimFixture::publishVote(const std::string& name, const std::string& token, const std::string& stepsGbk,
                                    const std::string& address, const std::string& quantity,
                                    const std::string& limit) {
  // Steps and address are formEncoded, while quantity and limit go in unencoded.
  const std::string body = "yq=" + formEncode(stepsGbk) + "&wz=" + formEncode(address) + "&drjs=3&dj=3&xs=" + limit +
                           "&dq=&is=0&sl=" + quantity + "&gzh=&1=+";
  const auto answer = post("/user.php", body, "user=" + percentEncodeAll(name) + ";pass=" + token);
  // A request that produced no result yields an empty string.
  return answer ? answer->body : std::string();
}

}  // namespace simtest
