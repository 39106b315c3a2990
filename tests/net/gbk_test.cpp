// The crossing between GBK bytes and the text that widgets show.
#include "net/gbk.h"

#include <gtest/gtest.h>

#include <QFile>

#include <string>
#include <utility>
#include <vector>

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

TEST(Gbk, TagCharactersBecomeAReplacementAsOtherUnconvertibleOnesDo) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a\xF3\xA0\x80\x81" "b", "a?b"},                   // U+E0001, the language tag
      {"\xF3\xA0\x80\x80\xF3\xA0\x81\xBF", "??"},       // U+E0000 and U+E007F, the ends of the block
      {"\xF3\xA0\x82\x80", "?"},                          // U+E0080, just past it
      {"\xF0\x9F\x87\xA8\xF3\xA0\x81\xA3x", "??x"},      // a flag with a tag after it
  };
  for (const auto& [utf8, gbkBytes] : cases) EXPECT_EQ(gbk::fromUtf8(utf8), gbkBytes) << utf8;
}

TEST(Gbk, EveryDecodableDoubleBytePairRoundTrips) {
  int decodable = 0;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
      const QString text = gbk::toQString(pair);
      if (text.contains(QChar(0xFFFD))) continue;
      ++decodable;
      EXPECT_EQ(gbk::fromQString(text), pair) << std::hex << lead << " " << trail;
    }
  }
  // With the 128 single ASCII bytes and 0x80 (the euro sign): 21,920 decodable units.
  EXPECT_EQ(decodable, 21791);
  EXPECT_EQ(gbk::toUtf8("\x80"), "\xE2\x82\xAC");
}

}  // namespace

// Conversions one way release the other way's module; glibc unloads a module after
// a few such releases unless something holds it, and loads it again at the next use.
TEST(Gbk, TheConversionModulesStayLoadedBetweenConversions) {
  const auto mapped = [](const char* module) {
    QFile maps("/proc/self/maps");
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(module);
  };
  gbk::fromUtf8("张");
  for (int i = 0; i < 5; ++i) gbk::toUtf8("\xD5\xC5");
  EXPECT_TRUE(mapped("/UTF-32.so"));
  EXPECT_TRUE(mapped("/GBK.so"));
}
