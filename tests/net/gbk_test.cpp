// The crossing between GBK bytes and the text that widgets show.
#include "net/gbk.h"

#include <gtest/gtest.h>

namespace {

TEST(Gbk, ChineseTextCrossesBothWaysUnchanged) {
  const QString text = QString::fromUtf8("中文 投票abc");
  const std::string bytes = gbk::fromQString(text);
  EXPECT_EQ(bytes.substr(0, 4), "\xD6\xD0\xCE\xC4");
  EXPECT_EQ(gbk::toQString(bytes), text);
  EXPECT_EQ(gbk::fromUtf8("中文 投票abc"), bytes);
  EXPECT_EQ(gbk::toUtf8(bytes), "中文 投票abc");
}

TEST(Gbk, WhatCannotBeConvertedBecomesAReplacement) {
  EXPECT_EQ(gbk::fromQString(QString::fromUtf8("a\U0001F600b中")), "a?b\xD6\xD0");
  EXPECT_EQ(gbk::fromUtf8("\xE2\x82\xAC x"), "\x80 x");  // the euro sign is GBK 0x80
  EXPECT_EQ(gbk::toUtf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
}

}  // namespace
