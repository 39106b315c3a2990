// The alert cut: the platform's reason is what stands between the first alert's
// start and the first end within the next 1000 bytes, nothing else.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/check.h"
#include "publishing/publish_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr std::string_view start = "<script>alert(\"";
  constexpr std::string_view end = "\");</script>";
  const std::string_view answer(reinterpret_cast<const char*>(data), size);
  const std::string reason = publishing::platformReason(answer);
  FUZZ_CHECK(reason.size() < 1000);
  FUZZ_CHECK(reason.find(end) == std::string::npos);
  const size_t at = answer.find(start);
  const size_t from = at == std::string_view::npos ? 14 : at + start.size();
  if (!reason.empty()) FUZZ_CHECK(answer.substr(from, reason.size() + end.size()) == reason + std::string(end));
  if (from < answer.size() && answer.substr(from, 1000).find(end) == std::string_view::npos) FUZZ_CHECK(reason.empty());
  return 0;
}
