#include "analysis/utf8_to_ansi.h"

#include <iconv.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace analysis {

namespace {

// GBK of every character of the Basic Multilingual Plane, built once with one
// converter (a few milliseconds): a page of a megabyte must not open one per
// character. Each entry holds the character's one or two bytes in the order
// they are written; a character GBK cannot hold is '?'.
struct GbkTable {
  std::array<uint16_t, 0x10000> bytes{};

  GbkTable() {
    const iconv_t toGbk = iconv_open("GBK", "UTF-32LE");
    if (toGbk == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
    for (uint32_t c = 1; c < 0x10000; ++c) {
      char in[4];
      std::memcpy(in, &c, 4);
      char out[8] = {};
      char* inPtr = in;
      char* outPtr = out;
      size_t inLeft = sizeof in;
      size_t outLeft = sizeof out;
      if (iconv(toGbk, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || outPtr - out > 2) {
        iconv(toGbk, nullptr, nullptr, nullptr, nullptr);
        out[0] = '?';
        out[1] = 0;
      }
      std::memcpy(&bytes[c], out, 2);
    }
    iconv_close(toGbk);
  }

  // A GBK lead byte lies in 0x81..0xFE; every other byte stands alone.
  static size_t lengthOf(unsigned char first) { return first >= 0x81 && first <= 0xFE ? 2 : 1; }
};

const GbkTable& gbkTable() {
  static const GbkTable table;
  return table;
}

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of the run of ASCII bytes at the start of `text`, eight at a time.
size_t asciiRun(const unsigned char* text, size_t size) {
  size_t i = 0;
  for (uint64_t word; i + 8 <= size; i += 8) {
    std::memcpy(&word, text + i, 8);
    if (word & 0x8080808080808080ull) break;
  }
  while (i < size && text[i] < 0x80) ++i;
  return i;
}

}  // namespace

std::string utf8ToAnsi(std::string_view utf8) {
  const GbkTable& table = gbkTable();
  const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
  const size_t size = utf8.size();
  // GBK is never longer than UTF-8; one spare byte lets every character be
  // written as two bytes before the cursor moves by its true length.
  std::string out(size + 1, '\0');
  char* cursor = out.data();
  size_t i = 0;
  while (i < size) {
    if (in[i] < 0x80) {
      const size_t run = asciiRun(in + i, size - i);
      std::memcpy(cursor, in + i, run);
      cursor += run;
      i += run;
      continue;
    }
    const unsigned char lead = in[i];
    char32_t c;
    if (lead & 0x20) {
      if (size - i < 3 || !isContinuation(in[i + 1]) || !isContinuation(in[i + 2])) return {};
      c = ((lead & 0x0Fu) << 12) | ((in[i + 1] & 0x3Fu) << 6) | (in[i + 2] & 0x3Fu);
      i += 3;
    } else {
      if (size - i < 2 || !isContinuation(in[i + 1])) return {};
      c = ((lead & 0x1Fu) << 6) | (in[i + 1] & 0x3Fu);
      i += 2;
    }
    const uint16_t bytes = table.bytes[c];
    std::memcpy(cursor, &bytes, 2);
    cursor += GbkTable::lengthOf(static_cast<unsigned char>(*cursor));
  }
  out.resize(static_cast<size_t>(cursor - out.data()));
  return out;
}

}  // namespace analysis
