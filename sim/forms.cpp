/*
 * Turns the raw bytes of query strings, form bodies and cookie lines into std::map fields, and
 * writes values back out percent-encoded, HTML-escaped or kept to one line. The form parsers share
 * decodeFormValue, and because every parser fills its map with emplace, the first value seen for a
 * key stays. parseFormInOrder tries the fixed key order first and hands the whole body to
 * parseForm as soon as it does not fit.
 */
#include "sim/forms.h"

#include <cstdio>
#include <limits>

namespace sim {

namespace {

// -1 marks a character that is not hex, which makes decodeFormValue keep the % as written.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// High nibble first: byte 0x2F becomes %2F.
void appendPercent(std::string& out, unsigned char byte) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out += '%';
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0x0F];
}

bool isUnreserved(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
         byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

}  // namespace

std::string decodeFormValue(std::string_view encoded) {
  std::string out;
  out.reserve(encoded.size());
  // Example: a%2Bb+c decodes to "a+b c", while %4 at the end or %zz stays as written.
  for (size_t i = 0; i < encoded.size(); ++i) {
    const char c = encoded[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < encoded.size() && hexValue(encoded[i + 1]) >= 0 &&
               hexValue(encoded[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(encoded[i + 1]) * 16 + hexValue(encoded[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

Fields parseForm(std::string_view encoded) {
  Fields fields;
  // Example: a=1&b&=x&a=2 yields a=1 and an empty b; the part with an empty key is dropped, and
  // the second a loses to the first.
  while (!encoded.empty()) {
    const size_t amp = encoded.find('&');
    const std::string_view part = encoded.substr(0, amp);
    const size_t eq = part.find('=');
    const std::string key = decodeFormValue(part.substr(0, eq));
    const std::string value = eq == std::string_view::npos ? std::string() : decodeFormValue(part.substr(eq + 1));
    if (!key.empty()) fields.emplace(key, value);
    if (amp == std::string_view::npos) break;
    encoded.remove_prefix(amp + 1);
  }
  return fields;
}

Fields parseFormInOrder(std::string_view body, const std::vector<std::string>& keys) {
  Fields fields;
  size_t at = 0;
  // Example with keys user and pass: user=a&b&pass=c gives user "a&b" and pass "c". Each value
  // ends where the next key's &key= first appears after it; the last runs to the end of the body.
  for (size_t k = 0; k < keys.size(); ++k) {
    const std::string head = (k == 0 ? "" : "&") + keys[k] + "=";
    // A body that does not have the expected key at this point is parsed the ordinary way instead.
    if (body.compare(at, head.size(), head) != 0) return parseForm(body);
    const size_t valueStart = at + head.size();
    size_t valueEnd = body.size();
    if (k + 1 < keys.size()) {
      valueEnd = body.find("&" + keys[k + 1] + "=", valueStart);
      if (valueEnd == std::string_view::npos) return parseForm(body);
    }
    fields.emplace(keys[k], decodeFormValue(body.substr(valueStart, valueEnd - valueStart)));
    at = valueEnd;
  }
  return fields;
}

std::string_view queryOf(std::string_view target) {
  const size_t question = target.find('?');
  // Without a question mark the query is empty; anything after a # stays in it.
  return question == std::string_view::npos ? std::string_view() : target.substr(question + 1);
}

Fields parseCookies(const std::vector<std::string>& cookieLines) {
  Fields cookies;
  for (std::string_view line : cookieLines) {
    while (!line.empty()) {
      const size_t semicolon = line.find(';');
      // Spaces before a name and after a value are trimmed, a part without = is skipped, and for a
      // repeated name the first one wins across all lines.
      std::string_view pair = line.substr(0, semicolon);
      while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
      const size_t eq = pair.find('=');
      if (eq != std::string_view::npos) {
        std::string_view value = pair.substr(eq + 1);
        while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
        cookies.emplace(std::string(pair.substr(0, eq)), std::string(value));
      }
      if (semicolon == std::string_view::npos) break;
      line.remove_prefix(semicolon + 1);
    }
  }
  return cookies;
}

std::string percentEncodeAll(std::string_view bytes) {
  std::string out;
  for (unsigned char byte : bytes) {
    if (isUnreserved(byte)) {
      out += static_cast<char>(byte);
    } else {
      appendPercent(out, byte);
    }
  }
  return out;
}

std::string queryShownName(std::string_view gbkName) {
  std::string out;
  for (size_t i = 0; i < gbkName.size(); ++i) {
    const auto byte = static_cast<unsigned char>(gbkName[i]);
    // A GBK pair never holds a byte that splits a query, so it stays readable.
    if (byte >= 0x81 && byte <= 0xFE && i + 1 < gbkName.size() &&
        static_cast<unsigned char>(gbkName[i + 1]) >= 0x40) {
      out += gbkName.substr(i, 2);
      ++i;
    } else if (isUnreserved(byte) || std::string_view("!*@$()").find(static_cast<char>(byte)) != std::string_view::npos) {
      out += static_cast<char>(byte);
    } else {
      appendPercent(out, byte);
    }
  }
  return out;
}

std::optional<int64_t> parseWholeNumber(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // An empty string or a sign alone is no number.
  if (i == text.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
    // Stopping once the magnitude passes 2147483648 keeps the int64 from overflowing on long
    // input; that one extra value lets -2147483648 through, and the range check below rejects
    // +2147483648.
    if (value > std::numeric_limits<int32_t>::max() + int64_t{1}) return std::nullopt;
  }
  value = negative ? -value : value;
  if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min()) return std::nullopt;
  return value;
}

std::string formatYuan(int64_t fen) {
  const bool negative = fen < 0;
  // In unsigned arithmetic, so that the most negative amount has a magnitude too.
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(fen) : static_cast<uint64_t>(fen);
  // 32 bytes hold the longest result: a sign, 17 digits, the point and 2 decimals.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%s%llu.%02llu", negative ? "-" : "",
                static_cast<unsigned long long>(magnitude / 100), static_cast<unsigned long long>(magnitude % 100));
  return buffer;
}

std::string htmlEscape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string oneLine(std::string_view text) {
  std::string out;
  // Each CR or LF becomes one space, so the length stays the same.
  for (char c : text) out += (c == '\r' || c == '\n') ? ' ' : c;
  return out;
}

}  // namespace sim
