// SelectedTaskId: at most 15 bytes, taken from right after "ID:" and followed
// there by " 状态" within the 20-byte window.
#include <cstdint>
#include <string>
#include <string_view>

#include "console/task_line.h"
#include "fuzz/check.h"

namespace {

constexpr std::string_view kState = " \xD7\xB4\xCC\xAC";  // " 状态" in GBK

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const std::string id = task_line::SelectedTaskId(line);
  const size_t marker = line.find("ID:");
  const size_t from = marker == std::string_view::npos ? 2 : marker + 3;
  const std::string_view window = from < line.size() ? line.substr(from, 20) : std::string_view();
  const size_t state = window.find(kState);
  FUZZ_CHECK(id == (state == std::string_view::npos ? std::string() : std::string(window.substr(0, state))));
  FUZZ_CHECK(id.size() <= 15);
  FUZZ_CHECK(id.find(kState) == std::string::npos);
  return 0;
}
