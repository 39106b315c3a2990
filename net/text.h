#pragma once
// Byte-string rules shared by every request and page reader. Positions are
// 1-based byte positions, as the platform's markers are counted.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace text {

// 1-based position of the first occurrence of `marker`, 0 when absent.
size_t positionOf(std::string_view text, std::string_view marker);

bool contains(std::string_view text, std::string_view marker);

// At most `count` bytes starting at byte positionOf(marker) + skip (below 1 taken as 1).
std::string sliceAt(std::string_view text, std::string_view marker, long long skip, long long count);
// The same slice as a view into `text`, given the marker's position (0: absent).
std::string_view sliceView(std::string_view text, size_t markerPosition, long long skip, long long count);

// The bytes before the first `marker`; empty when it is missing or stands first.
std::string cutBefore(std::string_view text, std::string_view marker);
std::string_view cutBeforeView(std::string_view text, std::string_view marker);

// Removes blanks and control characters (bytes up to 0x20) at both ends.
std::string trimmed(std::string_view text);

// The platform's form-value encoder: "a b" -> "a+b", "&" -> "%26".
std::string formEncode(std::string_view text);

// The body of a form POST built from lines, with or without field encoding.
std::string formBody(const std::vector<std::string>& lines, bool fieldEncoding);

// Percent-encodes every byte outside A-Z a-z 0-9 - . _ ~ for a query string.
std::string queryValue(std::string_view value);

// Drops CR and LF, so a value can never end a header line early.
std::string withoutLineBreaks(std::string_view value);

// The integer test for numbers typed by the customer: leading blanks, then a
// decimal with optional sign, or hexadecimal after "$", "x" or "0x"; 32 bits.
std::optional<int32_t> parseInteger(std::string_view text);

// A signed 32-bit decimal and nothing else: one optional sign, then digits.
std::optional<int32_t> parseDecimal(std::string_view text);

}  // namespace text
