// SliceAt and CutBefore against their definition, with any skip and count.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "fuzz/check.h"
#include "net/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const long long skip = input.ConsumeIntegral<long long>();
  const long long count = input.ConsumeIntegral<long long>();
  const std::string marker = input.ConsumeRandomLengthString(16);
  const std::string text = input.ConsumeRemainingBytesAsString();

  const size_t found = text.find(marker);
  // 1-based: a match at byte 2 gives 3, and no match gives 0; __int128 keeps position + skip from
  // overflowing for any long long skip.
  const __int128 position = found == std::string::npos ? 0 : static_cast<__int128>(found) + 1;
  __int128 start = position + skip;
  // A start before the text clamps to its first byte.
  if (start < 1) start = 1;
  std::string expected;
  // A count of zero or less, or a start past the last byte, expects an empty result; a large count
  // stops at the text's end.
  if (count > 0 && start <= static_cast<__int128>(text.size()))
    expected = text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(count));
  FUZZ_CHECK(text::sliceAt(text, marker, skip, count) == expected);

  const std::string cut = text::cutBefore(text, marker);
  FUZZ_CHECK(cut == (found == std::string::npos ? std::string() : text.substr(0, found)));
  FUZZ_CHECK(text::cutBeforeView(text, marker) == cut);
  return 0;
}
