#pragma once
// How the stand-in reads what clients send (query strings, form bodies, cookie
// lines) and writes the few values that travel back inside addresses or headers.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

using Fields = std::map<std::string, std::string>;

// %XX (either case) becomes its byte, "+" a space; raw bytes pass unchanged.
std::string decodeFormValue(std::string_view encoded);

// A query string or form body split at "&" and "=", each part decoded; the
// first occurrence of a key wins.
Fields parseForm(std::string_view encoded);

// A body whose keys are known and come in this order. The log-in and
// registration forms leave "&" inside values unencoded, so the values are
// cut at the next expected "&key=" rather than at every "&". Falls back to
// parseForm when the body does not have that shape.
Fields parseFormInOrder(std::string_view body, const std::vector<std::string>& keys);

// The query part of a request target (after the first "?").
std::string_view queryOf(std::string_view target);

// "user=a;pass=b" style cookie lines, possibly several. The values are taken
// as they stand: httplib has already decoded %XX in every header value.
Fields parseCookies(const std::vector<std::string>& cookieLines);

// Every byte outside A-Z a-z 0-9 - . _ ~ as %XX (uppercase): a header-safe value.
std::string percentEncodeAll(std::string_view bytes);

// The account name as the client will paste it raw into query strings: GBK
// characters stay as they are, ASCII bytes that would end or split a query
// value (space, "&", "+", "#", "%", quotes, …) become %XX.
std::string queryShownName(std::string_view gbkName);

// A whole decimal number with an optional sign, nothing else; 32 bits.
std::optional<int64_t> parseWholeNumber(std::string_view text);

// Fen as yuan with two decimals: 1250 -> "12.50".
std::string formatYuan(int64_t fen);

// Escapes & < > " ' for HTML text and attribute values.
std::string htmlEscape(std::string_view text);

// Drops CR and LF so a value keeps to its line.
std::string oneLine(std::string_view text);

}  // namespace sim
