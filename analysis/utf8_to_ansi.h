#pragma once
// UTF-8 to GBK as the form library's Utf8ToAnsi does it, with its failure
// rule: the result is empty when the text holds a sequence it rejects.
#include <string>
#include <string_view>

namespace analysis {

// A byte of 0x80 or more starts a sequence of three bytes when its bit 0x20 is
// set, of two otherwise; every following byte must lie in 0x80..0xBF and the
// sequence must end within the text. So four-byte characters (emoji) are
// rejected. A character GBK cannot hold becomes '?'.
std::string utf8ToAnsi(std::string_view utf8);

}  // namespace analysis
