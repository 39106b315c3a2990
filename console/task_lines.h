#pragma once
// The task list as the platform sends it: one task per line, GBK.
#include <QStringList>
#include <string>
#include <string_view>
#include <vector>

namespace task_list {

// The list's address; both values query-encoded.
std::string url(std::string_view platformBase, std::string_view userName, std::string_view password);

// Cuts an answer into lines at CR LF, CR and LF (LF CR is two breaks). A break
// at the very end adds no line; a NUL byte ends the text.
std::vector<std::string> splitLines(std::string_view answer);

// Orders lines as the list keeps them: ascending, case-insensitive, by the
// collation of the user's locale.
void sortLines(QStringList& lines);

}  // namespace task_list
