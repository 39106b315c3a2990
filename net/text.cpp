/*
 * Byte-string helpers for building requests and reading pages, with positions counted from 1.
 * positionOf supplies the 1-based position the slicing and cutting functions build on. sliceView
 * clamps and saturates, so any skip or count gives a valid view or an empty one. The encoders
 * differ: formEncode writes '+' and lowercase hex, queryValue uppercase hex with %20, and
 * formBody's field encoding escapes only a few bytes after each line's first '='. parseInteger and
 * parseDecimal give nullopt on any stray character or a value beyond 32 bits.
 */
#include "net/text.h"

#include <limits>

#include <cctype>

namespace text {

size_t positionOf(std::string_view text, std::string_view marker) {
  const size_t at = text.find(marker);
  // Example: "abc" with marker "b" gives 2; an empty marker is found at index 0 and gives 1.
  return at == std::string_view::npos ? 0 : at + 1;
}

bool contains(std::string_view text, std::string_view marker) {
  return text.find(marker) != std::string_view::npos;
}

std::string sliceAt(std::string_view text, std::string_view marker, long long skip, long long count) {
  return std::string(sliceView(text, positionOf(text, marker), skip, count));
}

std::string_view sliceView(std::string_view text, size_t markerPosition, long long skip, long long count) {
  long long start = 0;
  // A skip near the top of its range saturates: such a start lies past any text.
  if (__builtin_add_overflow(static_cast<long long>(markerPosition), skip, &start))
    start = std::numeric_limits<long long>::max();
  if (start < 1) start = 1;
  // Example: text "id=42;" with marker "id=" at position 1, skip 3 and count 2 gives "42". A count
  // running past the end is cut short by substr.
  if (count <= 0 || start > static_cast<long long>(text.size())) return {};
  return text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(count));
}

std::string cutBefore(std::string_view text, std::string_view marker) {
  return std::string(cutBeforeView(text, marker));
}

std::string_view cutBeforeView(std::string_view text, std::string_view marker) {
  const size_t at = positionOf(text, marker);
  // Example: "key=val" with "=" gives position 4 and "key".
  return at <= 1 ? std::string_view() : text.substr(0, at - 1);
}

std::string trimmed(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= 0x20) ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 0x20) --end;
  return std::string(text.substr(begin, end - begin));
}

namespace {

void appendPercent(std::string& out, unsigned char byte, const char* digits) {
  out += '%';
  // Example: byte 0x26 takes digits[2] and digits[6], giving "%26".
  out += digits[byte >> 4];
  out += digits[byte & 0x0F];
}

constexpr const char* kLower = "0123456789abcdef";

// Plain ASCII tests: the C library's would follow the user's locale.
bool isAsciiAlnum(unsigned char byte) {
  return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}
constexpr const char* kUpper = "0123456789ABCDEF";

// The client's own field encoding: only the bytes that break a form value.
std::string encodeFieldValue(std::string_view value) {
  std::string out;
  for (unsigned char byte : value) {
    // '&', '=', '+' and most punctuation stay as they are; "a b#" becomes "a%20b%23".
    const bool unsafe = byte < 0x21 || byte > 0x80 || std::string_view(" #%*<>[]").find(static_cast<char>(byte)) !=
                                                          std::string_view::npos;
    if (unsafe) {
      appendPercent(out, byte, kUpper);
    } else {
      out += static_cast<char>(byte);
    }
  }
  return out;
}

std::string encodeLine(const std::string& line) {
  const size_t equals = line.find('=');
  // Name and '=' are kept and only the rest is encoded, so "q=a b" becomes "q=a%20b".
  if (equals == std::string::npos || equals + 1 == line.size()) return line;
  return line.substr(0, equals + 1) + encodeFieldValue(std::string_view(line).substr(equals + 1));
}

}  // namespace

std::string formEncode(std::string_view text) {
  std::string out;
  for (unsigned char byte : text) {
    // Example: "a b&" becomes "a+b%26", and a byte such as 0xC3 becomes "%c3".
    if (isAsciiAlnum(byte) || std::string_view("*@._-$!'()").find(static_cast<char>(byte)) != std::string_view::npos) {
      out += static_cast<char>(byte);
    } else if (byte == ' ') {
      out += '+';
    } else {
      appendPercent(out, byte, kLower);
    }
  }
  return out;
}

std::string formBody(const std::vector<std::string>& lines, bool fieldEncoding) {
  std::string joined;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) joined += '&';
    joined += fieldEncoding ? encodeLine(lines[i]) : lines[i];
  }
  // Trims only the joined whole: blanks at the start of the first line or the end of the last go,
  // those between lines stay.
  return trimmed(joined);
}

std::string queryValue(std::string_view value) {
  std::string out;
  for (unsigned char byte : value) {
    if (isAsciiAlnum(byte) || byte == '-' || byte == '.' || byte == '_' || byte == '~') {
      out += static_cast<char>(byte);
    } else {
      appendPercent(out, byte, kUpper);
    }
  }
  return out;
}

std::string withoutLineBreaks(std::string_view value) {
  std::string out;
  for (char c : value) {
    if (c != '\r' && c != '\n') out += c;
  }
  return out;
}

std::optional<int32_t> parseInteger(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::string_view rest = text.substr(i);
  if (rest.empty()) return std::nullopt;

  auto hexPrefix = [&]() -> size_t {
    if (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X') return 1;
    if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) return 2;
    return 0;
  };
  // Examples: "$ff" gives 255, "x10" 16, "0x" alone nullopt. A signed hex value such as "-$1" goes
  // to parseDecimal and fails.
  if (const size_t prefix = hexPrefix()) {
    std::string_view digits = rest.substr(prefix);
    if (digits.empty()) return std::nullopt;
    uint64_t value = 0;
    for (char c : digits) {
      if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
      value = value * 16 + static_cast<uint64_t>(std::isdigit(static_cast<unsigned char>(c))
                                                     ? c - '0'
                                                     : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
      // Checked after each digit, so the accumulator stays small and more than eight significant
      // digits fail.
      if (value > 0xFFFFFFFFull) return std::nullopt;
    }
    // Hexadecimal fills all 32 bits: $FFFFFFFF is -1.
    return static_cast<int32_t>(static_cast<uint32_t>(value));
  }

  return parseDecimal(rest);
}

std::optional<int32_t> parseDecimal(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    value = value * 10 + (c - '0');
    // The cap is 2^31, one past INT32_MAX, so "-2147483648" is accepted while "2147483648" fails
    // the range check below; capping inside the loop also keeps long digit runs from overflowing
    // int64.
    if (value > 2147483648LL) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
  return static_cast<int32_t>(value);
}

}  // namespace text
