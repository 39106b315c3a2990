#include "publishing/publish_answer.h"

#include "net/gbk.h"
#include "net/text.h"

namespace publishing {

bool isPublishedAnswer(std::string_view answer) {
  static const std::string marker = gbk::fromUtf8("成功哈哈");
  return text::contains(answer, marker);
}

std::string platformReason(std::string_view answer) {
  constexpr std::string_view start = "<script>alert(\"";
  constexpr std::string_view end = "\");</script>";
  return text::cutBefore(text::sliceAt(answer, start, start.size(), 1000), end);
}

bool isPublishedRedirect(std::string_view failureText) { return text::contains(failureText, "302"); }

}  // namespace publishing
