// A failing comparison of Qt text shows the text itself.
#include <QStringList>
#include <gtest/gtest.h>

namespace {

TEST(QtPrinters, TextIsShownQuotedWithItsControlsEscaped) {
  // Each case pairs GoogleTest's printed form with the literal expected: quotes, backslashes and
  // controls escaped, characters beyond ASCII left as UTF-8, and bytes of a QByteArray from 0x7F
  // up shown as \xNN.
  const struct {
    std::string shown, expected;
  } cases[] = {
      {testing::PrintToString(QString::fromUtf8("登陆成功\r\n\"a\\b\"\t\x01\U0001F600")),
       "\"登陆成功\\r\\n\\\"a\\\\b\\\"\\t\\x01\U0001F600\""},
      {testing::PrintToString(QString()), "\"\""},
      {testing::PrintToString(QStringList{"a", QString::fromUtf8("张")}), "{ \"a\", \"张\" }"},
      {testing::PrintToString(QByteArray("user=\xB2\xE2\r\n\x7f")), "\"user=\\xB2\\xE2\\r\\n\\x7F\""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.shown, c.expected);
}

}  // namespace
