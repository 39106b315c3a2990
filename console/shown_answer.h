#pragma once
// A platform answer as a message box or a control shows it: the window lays
// out a bounded text, however much the platform sent. GBK bytes.
#include <cstddef>
#include <string>
#include <string_view>

namespace msg {

inline constexpr size_t kShownAnswerCharacters = 1000;

// The answer's first kShownAnswerCharacters characters, then "…" when there
// are more; a GBK double-byte character counts once and is never split.
std::string shownAnswer(std::string_view gbkAnswer);

}  // namespace msg
