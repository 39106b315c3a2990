// The integer test against the standard library's reading of the same rule.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/check.h"
#include "net/text.h"

namespace {

// Restates the accepted forms: leading spaces only, then '$', 'x', 'X', "0x" or "0X" for
// hexadecimal, otherwise decimal with at most one sign.
std::optional<int32_t> reference(std::string_view text) {
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  size_t prefix = 0;
  if (!text.empty() && (text[0] == '$' || text[0] == 'x' || text[0] == 'X')) {
    prefix = 1;
  } else if (text.starts_with("0x") || text.starts_with("0X")) {
    prefix = 2;
  }
  const int base = prefix > 0 ? 16 : 10;
  text.remove_prefix(prefix);
  bool negative = false;
  // Only decimal takes a sign; a hexadecimal value has none.
  if (base == 10 && !text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  // from_chars takes no sign of its own here, so "+-1" and "$-1" fail as they must.
  if (text.empty() || text[0] == '+' || text[0] == '-') return std::nullopt;
  uint64_t value = 0;
  // from_chars takes no "0x" prefix, hence the stripping above; digits beyond uint64 fail with
  // result_out_of_range, so a very long run gives nullopt.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (base == 16) {
    // Hexadecimal spans all 32 bits and wraps into int32: "$FFFFFFFF" gives -1.
    if (value > 0xFFFFFFFFull) return std::nullopt;
    return static_cast<int32_t>(static_cast<uint32_t>(value));
  }
  // 2147483648 is allowed only when negative, so "-2147483648" reads and "2147483648" does not.
  if (value > (negative ? 2147483648ull : 2147483647ull)) return std::nullopt;
  return static_cast<int32_t>(negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::optional<int32_t> value = text::parseInteger(input);
  FUZZ_CHECK(value == reference(input));
  // Any accepted value reads back from its decimal form: "$FFFFFFFF" gives -1, "-1" gives -1
  // again.
  if (value) FUZZ_CHECK(text::parseInteger(std::to_string(*value)) == value);
  return 0;
}
