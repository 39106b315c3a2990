#pragma once
// GBK (code page 936) is the program's text everywhere but inside widgets;
// these functions are the only crossing points.
#include <QString>
#include <string>
#include <string_view>

namespace gbk {

// GBK bytes to a QString for display; an invalid byte shows as U+FFFD.
QString toQString(std::string_view gbkBytes);

// A QString to GBK bytes; a character GBK cannot hold becomes '?'.
std::string fromQString(const QString& text);

// UTF-8 (source literals, WeChat pages) to GBK; a character GBK cannot hold becomes '?'.
std::string fromUtf8(std::string_view utf8);

// GBK to UTF-8; an invalid byte becomes U+FFFD.
std::string toUtf8(std::string_view gbkBytes);

}  // namespace gbk
