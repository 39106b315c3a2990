// Utf8ToAnsi: empty exactly when its rule rejects the text, never longer than
// its input, ASCII unchanged, and for well-formed text the same GBK as the
// general converter gives.
#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/utf8_to_ansi.h"
#include "fuzz/check.h"
#include "net/gbk.h"

namespace {

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The form library's rule, and whether the text is also plain well-formed
// UTF-8 without NUL (shortest forms, no surrogates) that any converter reads alike.
void classify(std::string_view text, bool& accepted, bool& wellFormed, bool& ascii) {
  accepted = wellFormed = ascii = true;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead == 0) wellFormed = false;
    if (lead < 0x80) {
      ++i;
      continue;
    }
    ascii = false;
    const size_t length = lead & 0x20 ? 3 : 2;
    if (text.size() - i < length) {
      accepted = wellFormed = false;
      return;
    }
    for (size_t k = 1; k < length; ++k) {
      if (!isContinuation(static_cast<unsigned char>(text[i + k]))) {
        accepted = wellFormed = false;
        return;
      }
    }
    uint32_t c = length == 3 ? ((lead & 0x0Fu) << 12) | ((text[i + 1] & 0x3Fu) << 6) | (text[i + 2] & 0x3Fu)
                             : ((lead & 0x1Fu) << 6) | (text[i + 1] & 0x3Fu);
    const bool leadFits = length == 3 ? (lead & 0xF0) == 0xE0 : (lead & 0xE0) == 0xC0;
    if (!leadFits || c < (length == 3 ? 0x800u : 0x80u) || (c >= 0xD800 && c <= 0xDFFF)) wellFormed = false;
    i += length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string ansi = analysis::utf8ToAnsi(input);
  bool accepted = false, wellFormed = false, ascii = false;
  classify(input, accepted, wellFormed, ascii);
  FUZZ_CHECK(ansi.empty() == (input.empty() || !accepted));
  FUZZ_CHECK(ansi.size() <= input.size());
  if (ascii) FUZZ_CHECK(ansi == input);
  if (accepted && wellFormed) FUZZ_CHECK(ansi == gbk::fromUtf8(input));
  return 0;
}
