// The task list's lines: how an answer is cut and how the list orders them.
#include "console/task_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

TEST(TaskLines, AnswerIsCutAtEveryKindOfLineBreak) {
  struct Case {
    std::string answer;
    Lines lines;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"a", {"a"}},
      {"b\r\n\r\na\r\n", {"b", "", "a"}},  // the final break adds nothing
      {"a\rb\nc", {"a", "b", "c"}},
      {"a\n\rb", {"a", "", "b"}},          // LF CR is two breaks
      {"a\r\n\r\n", {"a", ""}},
      {"\r\n", {""}},
      {"\n\n", {"", ""}},
      {std::string("a\r\nb\0c\r\nd", 9), {"a", "b"}},  // NUL ends the text
      {std::string("\0a", 2), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(task_list::splitLines(c.answer), c.lines) << testing::PrintToString(c.answer);
}

TEST(TaskLines, ListOrderIsAscendingAndIgnoresCase) {
  struct Case {
    QStringList lines, sorted;
  };
  const std::vector<Case> cases = {
      {{"b", "", "a"}, {"", "a", "b"}},
      {{"beta", "Alpha", "alpha2", "Beta1"}, {"Alpha", "alpha2", "beta", "Beta1"}},
      {{"ID:9 x", "ID:10 x"}, {"ID:10 x", "ID:9 x"}},
  };
  for (Case c : cases) {
    task_list::sortLines(c.lines);
    EXPECT_EQ(c.lines, c.sorted) << c.lines.join('|').toStdString();
  }
}

TEST(TaskLines, AddressEncodesTheAccount) {
  EXPECT_EQ(task_list::url("http://h", "a&b", "t k"), "http://h/getslist.php?user=a%26b&pass=t%20k");
}

}  // namespace
