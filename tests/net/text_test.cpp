// The byte rules every request and page reader relies on, as tables.
#include "net/text.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

// Each row's slice starts at the one-based position of the marker's first byte plus skip. When the
// marker is absent, it starts at skip alone. A start below 1 is raised to 1, and the slice takes
// at most count bytes. For example, in "xyz" the marker "y" sits at position 2; skip 1 gives byte
// 3, so the result is "z" although 5 bytes were asked.
TEST(TextCore, SliceAtCountsOneBasedFromTheMarker) {
  struct Case {
    std::string text, marker;
    // long long lets the last rows reach both limits of the type for skip and count.
    long long skip, count;
    std::string slice;
  };
  // In the last four rows, a start that would overflow or lies past the end gives an empty slice.
  // A start at the minimum clamps up to byte 1. A count of the maximum takes just the bytes that
  // remain, without overflowing start plus count.
  const std::vector<Case> cases = {
      {"abc", "z", 1, 2, "ab"},           // marker missing: begins at byte `skip`
      {"abc", "z", 2, 5, "bc"},
      {"abc", "z", 0, 2, "ab"},           // ... at byte 1 when skip is 0
      {"xyz", "y", 1, 5, "z"},
      {"id=42&x", "id=", 3, 10, "42&x"},  // skip = marker length: right after the marker
      {"id=42&x", "id=", 0, 4, "id=4"},   // skip 0: the marker itself
      {"abc", "a", -5, 2, "ab"},          // a start below 1 is taken as 1
      {"abc", "c", 1, 2, ""},             // a start beyond the end
      {"abc", "a", 0, 0, ""},
      {"ab\xB3\xE4", "b", 1, 1, "\xB3"},  // bytes, not characters
      {"abc", "b", std::numeric_limits<long long>::max(), 2, ""},      // a skip that would overflow
      {"abc", "z", std::numeric_limits<long long>::max() - 1, 1, ""},
      {"abc", "a", std::numeric_limits<long long>::min(), 2, "ab"},
      {"abc", "b", 0, std::numeric_limits<long long>::max(), "bc"},
  };
  for (const Case& c : cases) {
    // Text and marker are streamed on failure so the broken row can be found in the table.
    EXPECT_EQ(text::sliceAt(c.text, c.marker, c.skip, c.count), c.slice) << c.text << " / " << c.marker;
  }
}

// Only bytes before the first "&" are kept. Input without "&" gives an empty result rather than
// the whole input, as "123" shows, and "1&2&3" stops at the first.
TEST(TextCore, CutBeforeKeepsTheBytesBeforeTheMarker) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"12&3", "12"}, {"123", ""}, {"&123", ""}, {"1&2&3", "1"}, {"", ""},
  };
  for (const auto& [input, cut] : cases) EXPECT_EQ(text::cutBefore(input, "&"), cut) << input;
}

// These are chained as a page reader does. The slice from "balance:" with skip 8 starts just past
// the marker. Ten bytes, "1234.5<br>", contain "<", so the cut gives "1234.5". Four bytes, "1234",
// lack "<", so the cut yields empty.
TEST(TextCore, ValueWhoseEndMarkerIsNotWithinTheSliceComesOutEmpty) {
  const std::string page = "<b>balance:1234.5<br>";
  EXPECT_EQ(text::cutBefore(text::sliceAt(page, "balance:", 8, 10), "<"), "1234.5");
  EXPECT_EQ(text::cutBefore(text::sliceAt(page, "balance:", 8, 4), "<"), "");
}

// The cases show that tab, CR, LF, 0x01 and 0x1F go from the ends only. Inner blanks and bytes
// above 0x7F, such as 0xA1, stay.
TEST(TextCore, TrimmedRemovesBlanksAndControlCharactersAtBothEnds) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {" \t a b \r\n", "a b"}, {"\x01x\x1f", "x"}, {"   ", ""}, {"", ""}, {"\xA1\xA1 ", "\xA1\xA1"},
  };
  for (const auto& [input, result] : cases) EXPECT_EQ(text::trimmed(input), result) << input;
}

// The kept set is letters, digits and *@._-$!'(). A space becomes "+". Every other byte becomes
// %xx with lowercase hex, "~" included. A literal "+" becomes %2b, so it cannot be read back as a
// space.
TEST(TextCore, FormEncodeKeepsItsSafeSetAndLowercasesTheRest) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a b", "a+b"},
      {"&", "%26"},
      {"\xB3\xE4", "%b3%e4"},
      {"abc", "abc"},
      {"a+b", "a%2bb"},
      {"ends ", "ends+"},
      {"", ""},
      {"AZaz09*@._-$!'()", "AZaz09*@._-$!'()"},
      {"~/%=#\n", "%7e%2f%25%3d%23%0a"},
  };
  for (const auto& [input, encoded] : cases) EXPECT_EQ(text::formEncode(input), encoded) << input;
}

// With encoding on, bytes after a line's first "=" are percent-encoded in uppercase hex. The cases
// show that letters, digits, "&", "=", "+", 0x7F and 0x80 are kept, so later fields of the same
// line pass through. A line with no "=" is left as it is.
TEST(TextCore, FormBodyEncodesEachValueAfterTheFirstEqualsSign) {
  struct Case {
    std::vector<std::string> lines;
    bool encoding;
    std::string body;
  };
  // Trimming follows encoding, so in " a= b " the value's trailing blank survives as %20 while the
  // blank before the name is dropped. Several lines are trimmed one by one and joined with "&".
  const std::vector<Case> cases = {
      {{"user=bars x&pass=p#w&1=+"}, true, "user=bars%20x&pass=p%23w&1=+"},
      {{"user=bars x&pass=p#w&1=+"}, false, "user=bars x&pass=p#w&1=+"},
      {{"p=%*<>[]\t"}, true, "p=%25%2A%3C%3E%5B%5D%09"},
      {{"x=\x7F\x80\x81\xFE"}, true, "x=\x7F\x80%81%FE"},  // 0x80 itself stays
      {{"e=a=b&c"}, true, "e=a=b&c"},
      {{"k="}, true, "k="},
      {{"no value"}, true, "no value"},
      {{" a= b "}, true, "a=%20b%20"},  // encoded first, then trimmed
      {{"  a=b \r\n"}, false, "a=b"},
      {{" a=1", "b=2 3 "}, true, "a=1&b=2%203%20"},
      {{" a=1", "b=2 "}, false, "a=1&b=2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text::formBody(c.lines, c.encoding), c.body) << c.lines.front() << (c.encoding ? " (on)" : " (off)");
  }
}

// Only letters, digits and -._~ stay. Everything else, including & = # + % / ? CR and LF, becomes
// uppercase %XX. A value therefore cannot start a new parameter, end the path or split the request
// line.
TEST(TextCore, QueryValueLeavesNothingThatCouldRewriteTheRequest) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"bars x", "bars%20x"},
      {"a&b=c#d+e%", "a%26b%3Dc%23d%2Be%25"},
      {"\xB0\xA1", "%B0%A1"},
      {"/?\r\n", "%2F%3F%0D%0A"},
      {"AZaz09-._~", "AZaz09-._~"},
      {"", ""},
  };
  for (const auto& [input, encoded] : cases) EXPECT_EQ(text::queryValue(input), encoded) << input;
}

TEST(TextCore, WithoutLineBreaksDropsOnlyCrAndLf) {
  EXPECT_EQ(text::withoutLineBreaks("a\r\nb\rc\nd\te"), "abcd\te");
}

// A leading blank and one sign are accepted, but a trailing blank is not. "$", "x" or "0x" start
// hexadecimal in either case. Hex is read as 32 unsigned bits, so $FFFFFFFF is -1 and $80000000 is
// INT32_MIN, while decimal must fit the signed range. Any other input gives nullopt.
TEST(TextCore, ParseIntegerTakesDecimalAndHexadecimalIn32Bits) {
  const std::vector<std::pair<std::string, std::optional<int32_t>>> cases = {
      {" 12", 12},
      {"+5", 5},
      {"-5", -5},
      {"007", 7},
      {"$FF", 255},
      {"$ff", 255},
      {"x1f", 31},
      {"0x10", 16},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"$FFFFFFFF", -1},
      {"$80000000", INT32_MIN},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"$100000000", std::nullopt},
      {"", std::nullopt},
      {" ", std::nullopt},
      {"1 ", std::nullopt},
      {"1.5", std::nullopt},
      {"12a", std::nullopt},
      {"--1", std::nullopt},
      {"- 1", std::nullopt},
      {"+", std::nullopt},
      {"$", std::nullopt},
      {"0x", std::nullopt},
      {"$G", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const auto& [input, value] : cases) EXPECT_EQ(text::parseInteger(input), value) << '"' << input << '"';
}

// This is stricter than parseInteger. Blanks, hex prefixes, a second sign and exponents all give
// nullopt, and both ends of the int32 range are checked.
TEST(TextCore, ParseDecimalTakesOneSignAndDigitsIn32Bits) {
  const std::vector<std::pair<std::string, std::optional<int32_t>>> cases = {
      {"12", 12},
      {"+5", 5},
      {"-5", -5},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"$FF", std::nullopt},
      {"x1F", std::nullopt},
      {"0x10", std::nullopt},
      {" 12", std::nullopt},
      {"12 ", std::nullopt},
      {"+-5", std::nullopt},
      {"-", std::nullopt},
      {"", std::nullopt},
      {"1e3", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const auto& [input, value] : cases) EXPECT_EQ(text::parseDecimal(input), value) << '"' << input << '"';
}

}  // namespace
