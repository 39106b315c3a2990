/*
 * Cuts a task line's id, steps and address out at their GBK markers; each marker is converted from
 * UTF-8 once, on first use, and kept.
 */
#include "console/task_line.h"

#include "net/gbk.h"
#include "net/text.h"

namespace task_line {

std::string SelectedTaskId(std::string_view line) {
  static const std::string stateMarker = gbk::fromUtf8(" 状态");
  return text::cutBefore(text::sliceAt(line, "ID:", 3, 20), stateMarker);
}

ShownTask shownTask(std::string_view line) {
  static const std::string stepsMarker = gbk::fromUtf8("要求:");
  static const std::string addressMarker = gbk::fromUtf8("网址:");
  // The 5 is each marker's GBK length: two double-byte characters and a colon.
  return {text::cutBefore(text::sliceAt(line, stepsMarker, 5, 300), addressMarker),
          text::sliceAt(line, addressMarker, 5, 200)};
}

}  // namespace task_line
