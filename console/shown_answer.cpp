#include "console/shown_answer.h"

#include "net/gbk.h"

namespace msg {

std::string shownAnswer(std::string_view gbkAnswer) {
  size_t end = 0;
  for (size_t characters = 0; end < gbkAnswer.size(); ++characters) {
    if (characters == kShownAnswerCharacters) {
      static const std::string ellipsis = gbk::fromUtf8("…");
      return std::string(gbkAnswer.substr(0, end)) + ellipsis;
    }
    const auto lead = static_cast<unsigned char>(gbkAnswer[end]);
    // A lead byte and the byte after it make one character.
    end += lead >= 0x81 && lead <= 0xFE && end + 1 < gbkAnswer.size() ? 2 : 1;
  }
  return std::string(gbkAnswer);
}

}  // namespace msg
