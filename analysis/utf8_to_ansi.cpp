#include "analysis/utf8_to_ansi.h"

#include <QString>

#include <array>
#include <cstdint>
#include <cstring>

#include "net/gbk.h"

namespace analysis {

namespace {

// GBK of every character of the Basic Multilingual Plane, built once: a page
// of a megabyte must not open a converter per character. Entries hold one or
// two bytes; the first is 0 only for U+0000.
struct GbkTable {
  std::array<std::array<char, 2>, 0x10000> bytes{};
  std::array<uint8_t, 0x10000> length{};

  GbkTable() {
    QString all;
    all.reserve(0x10000);
    for (char32_t c = 1; c < 0x10000; ++c) all += QChar(c >= 0xD800 && c <= 0xDFFF ? u'?' : static_cast<char16_t>(c));
    const std::string gbkText = gbk::fromQString(all);
    length[0] = 1;
    size_t at = 0;
    for (char32_t c = 1; c < 0x10000; ++c) {
      // A GBK lead byte lies in 0x81..0xFE; everything else stands alone.
      const auto lead = static_cast<unsigned char>(gbkText[at]);
      const uint8_t size = (lead >= 0x81 && lead <= 0xFE) ? 2 : 1;
      std::memcpy(bytes[c].data(), gbkText.data() + at, size);
      length[c] = size;
      at += size;
    }
  }
};

const GbkTable& gbkTable() {
  static const GbkTable table;
  return table;
}

bool isContinuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }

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
  std::string out;
  out.reserve(size);
  size_t i = 0;
  while (i < size) {
    const size_t run = asciiRun(in + i, size - i);
    out.append(utf8.data() + i, run);
    i += run;
    if (i == size) break;
    const unsigned char lead = in[i];
    const size_t length = (lead & 0x20) ? 3 : 2;
    if (size - i < length) return {};
    char32_t c;
    if (length == 2) {
      if (!isContinuation(in[i + 1])) return {};
      c = ((lead & 0x1Fu) << 6) | (in[i + 1] & 0x3Fu);
    } else {
      if (!isContinuation(in[i + 1]) || !isContinuation(in[i + 2])) return {};
      c = ((lead & 0x0Fu) << 12) | ((in[i + 1] & 0x3Fu) << 6) | (in[i + 2] & 0x3Fu);
    }
    out.append(table.bytes[c].data(), table.length[c]);
    i += length;
  }
  return out;
}

}  // namespace analysis
