#pragma once
// What the client reads from one task line of the list, GBK bytes in and out.
// The platform writes "ID:" id " 状态" … "要求:" steps "网址:" address.
#include <string>
#include <string_view>

namespace task_line {

// The id between "ID:" and the next " 状态", if that lies within the 20 bytes
// after the marker; empty otherwise (so ids longer than 15 bytes give none).
std::string SelectedTaskId(std::string_view line);

// The steps and the address that a double-click copies into the vote-task form.
struct ShownTask {
  std::string steps;    // after "要求:", up to "网址:" within 300 bytes; empty without it
  std::string address;  // after "网址:", at most 200 bytes
};
ShownTask shownTask(std::string_view line);

}  // namespace task_line
