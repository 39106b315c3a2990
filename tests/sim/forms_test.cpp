// The stand-in's readers of what clients send, and the names it writes back.
#include "sim/forms.h"

#include "sim_fixture.h"

namespace {

using simtest::G;

// Each pair traces one rule. A "+" becomes a space, and a "%" escape in either hex case becomes
// its byte. Raw bytes at or above 0x80 pass through unchanged. A "%" without two hex digits after
// it stays literal, so "100%" and "%zz%4" come back exactly as given.
TEST(SimForms, DecodesPercentPlusAndRawBytes) {
  const struct {
    std::string encoded, decoded;
  } cases[] = {
      {"a+b", "a b"},
      {"%41%4a%4A", "AJJ"},
      {"%b3%e4%D6%B5", "\xB3\xE4\xD6\xB5"},
      {"\xD5\xC5", "\xD5\xC5"},  // raw GBK as the client inserts it into queries
      {"100%", "100%"},
      {"%zz%4", "%zz%4"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(sim::decodeFormValue(c.encoded), c.decoded) << c.encoded;
}

// "flag" has no "=" and maps to an empty value, and "1=+" decodes to a single space. "user" occurs
// twice, and the first value, "a b", is the one expected, so a later duplicate does not replace an
// earlier one.
TEST(SimForms, ParsesQueriesAndBodies) {
  const auto fields = sim::parseForm("user=a%20b&pass=&flag&1=+&user=second");
  EXPECT_EQ(fields.at("user"), "a b");
  EXPECT_EQ(fields.at("pass"), "");
  EXPECT_EQ(fields.at("flag"), "");
  EXPECT_EQ(fields.at("1"), " ");
}

// The keys are given in the order the log-in form sends them. When the body has that shape,
// everything between "user=" and "&pass=" is the user, so a raw "&" or "=" inside a value
// survives: "a&b%20c" gives "a&b c", and "p&q=r" stays whole. The last case puts pass first, so it
// is split at every "&" like any form.
TEST(SimForms, LogInFormKeepsRawAmpersandsInsideValues) {
  const std::vector<std::string> keys{"user", "pass", "1"};
  const struct {
    std::string body, user, pass;
  } cases[] = {
      {"user=a&b%20c&pass=p&q=r&1=+", "a&b c", "p&q=r"},
      {"user=%22x%22&pass=%23&1=+", "\"x\"", "#"},
      {"user=plain&pass=word&1=+", "plain", "word"},
      // Not the log-in's shape: read as an ordinary form.
      {"pass=p&user=u", "u", "p"},
  };
  for (const auto& c : cases) {
    const auto fields = sim::parseFormInOrder(c.body, keys);
    EXPECT_EQ(fields.at("user"), c.user) << c.body;
    EXPECT_EQ(fields.at("pass"), c.pass) << c.body;
  }
}

// The second check decodes each shown name and must get the original name back. This works because
// only bytes that would split or end a query value are escaped, namely space, "&", the quotes,
// "+", "=", "%" and "#". Letters and high bytes stay raw, including a pair whose second byte is a
// backslash.
TEST(SimForms, ShownNameSurvivesBeingPastedRawIntoAQuery) {
  const struct {
    std::string name, shown;
  } cases[] = {
      {"abc", "abc"},
      {"a b", "a%20b"},
      {"x&y", "x%26y"},
      {"\"q'", "%22q%27"},
      {"1+1=2", "1%2B1%3D2"},
      {"50%#", "50%25%23"},
      {G("张三"), G("张三")},
      {"\x81\x5C", "\x81\x5C"},  // a GBK pair whose second byte is "\"
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sim::queryShownName(c.name), c.shown) << c.name;
    EXPECT_EQ(sim::decodeFormValue(sim::queryShownName(c.name)), c.name) << c.name;
  }
}

// Only an optional sign followed by decimal digits parses, and 2147483648 is refused as one past
// the 32-bit maximum. formatYuan shows fen as yuan with two decimals, so 5 gives "0.05" and -130
// gives "-1.30". The two int64 extremes check that neither the sign nor the last digits are lost
// at the ends of the range.
TEST(SimForms, WholeNumbersAndYuan) {
  EXPECT_EQ(sim::parseWholeNumber("42"), 42);
  EXPECT_EQ(sim::parseWholeNumber("-5"), -5);
  EXPECT_EQ(sim::parseWholeNumber("+7"), 7);
  for (const char* bad : {"", "-", "4 2", "0x10", "1.5", "2147483648", "abc"}) {
    EXPECT_FALSE(sim::parseWholeNumber(bad)) << bad;
  }
  EXPECT_EQ(sim::formatYuan(0), "0.00");
  EXPECT_EQ(sim::formatYuan(5), "0.05");
  EXPECT_EQ(sim::formatYuan(1250), "12.50");
  EXPECT_EQ(sim::formatYuan(-130), "-1.30");
  EXPECT_EQ(sim::formatYuan(std::numeric_limits<int64_t>::min()), "-92233720368547758.08");
  EXPECT_EQ(sim::formatYuan(std::numeric_limits<int64_t>::max()), "92233720368547758.07");
}

}  // namespace
