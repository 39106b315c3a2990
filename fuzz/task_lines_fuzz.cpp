// The task-list answer cut into lines, against a byte-by-byte reading of the rule.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/task_lines.h"
#include "fuzz/check.h"

namespace {

std::vector<std::string> reference(std::string_view answer) {
  std::vector<std::string> lines;
  std::string line;
  bool open = false;  // bytes (or an empty line) wait to be ended
  for (size_t i = 0; i < answer.size() && answer[i] != '\0'; ++i) {
    const char c = answer[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      open = false;
      if (c == '\r' && i + 1 < answer.size() && answer[i + 1] == '\n') ++i;
    } else {
      line += c;
      open = true;
    }
  }
  if (open) lines.push_back(line);
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view answer(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> lines = task_list::splitLines(answer);
  FUZZ_CHECK(lines == reference(answer));
  for (const std::string& line : lines) FUZZ_CHECK(line.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);
  return 0;
}
