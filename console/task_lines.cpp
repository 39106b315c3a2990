/*
 * Builds the task list's address, cuts the platform's answer into lines and orders them;
 * ReplaceTaskList runs splitLines, converts each line from GBK, then runs sortLines before it
 * fills the list box.
 */
#include "console/task_lines.h"

#include <QCollator>
#include <algorithm>

#include "net/text.h"

namespace task_list {

std::string url(std::string_view platformBase, std::string_view userName, std::string_view password) {
  return std::string(platformBase) + "/getslist.php?user=" + text::queryValue(userName) +
         "&pass=" + text::queryValue(password);
}

std::vector<std::string> splitLines(std::string_view answer) {
  // With no NUL, find gives npos and substr keeps the whole answer.
  answer = answer.substr(0, answer.find('\0'));
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < answer.size()) {
    const size_t end = answer.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(answer.substr(start));
      break;
    }
    lines.emplace_back(answer.substr(start, end - start));
    // CR LF is taken as one break and a lone CR or LF as one; "a\r\nb\n" gives "a" and "b", and
    // the loop ends with start at the size, so no empty last line.
    start = end + (answer.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

void sortLines(QStringList& lines) {
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // A stable sort keeps lines that compare equal, such as ones differing only in case, in the
  // order they arrived.
  std::stable_sort(lines.begin(), lines.end(),
                   [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
}

}  // namespace task_list
