#include "net/gbk.h"

#include <QList>
#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace {

// glibc unloads a conversion module a few closes after its last descriptor goes
// and loads it again at the next open: a dlopen per conversion, and a load on one
// thread beside an unload on another. One descriptor of each direction, held for
// the whole run, keeps the GBK and UTF-32 modules loaded.
void keepModulesLoaded() {
  [[maybe_unused]] static const iconv_t toGbk = iconv_open("GBK", "UTF-32LE");
  [[maybe_unused]] static const iconv_t fromGbk = iconv_open("UTF-8", "GBK");
}

// Converts with iconv, writing `replacement` for each input unit of `invalidStep`
// bytes that the target cannot hold or the source does not decode.
std::string convert(const char* to, const char* from, std::string_view input,
                    std::string_view replacement, size_t invalidStep) {
  keepModulesLoaded();
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
  std::string out;
  out.reserve(input.size() * 2);
  char* in = const_cast<char*>(input.data());
  size_t inLeft = input.size();
  char buffer[4096];
  while (inLeft > 0) {
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer, outPtr - buffer);
    if (rc != static_cast<size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL (truncated sequence at the end): replace and move on.
    out.append(replacement);
    size_t step = std::min(invalidStep, inLeft);
    in += step;
    inLeft -= step;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  return out;
}

}  // namespace

namespace gbk {

QString toQString(std::string_view gbkBytes) {
  return QString::fromStdString(toUtf8(gbkBytes));
}

std::string fromQString(const QString& text) {
  QList<uint> ucs4 = text.toUcs4();
  // glibc drops the tag characters on the way to a legacy code page and reports
  // success, so the replacement below would never see them.
  for (uint& codePoint : ucs4) {
    if (codePoint >= 0xE0000 && codePoint <= 0xE007F) codePoint = '?';
  }
  std::string_view bytes(reinterpret_cast<const char*>(ucs4.constData()), ucs4.size() * sizeof(uint));
  return convert("GBK", "UTF-32LE", bytes, "?", 4);
}

std::string fromUtf8(std::string_view utf8) {
  return fromQString(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

std::string toUtf8(std::string_view gbkBytes) {
  return convert("UTF-8", "GBK", gbkBytes, "\xEF\xBF\xBD", 1);
}

}  // namespace gbk
