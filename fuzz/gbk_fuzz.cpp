// The GBK crossings: any bytes become valid UTF-8; GBK that decodes without a
// replacement comes back byte for byte; any UTF-8 becomes GBK that decodes.
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/check.h"
#include "net/gbk.h"

namespace {

bool isValidUtf8(const std::string& text) {
  const QString decoded = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  return decoded.toUtf8() == QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  const std::string utf8 = gbk::toUtf8(input);
  FUZZ_CHECK(isValidUtf8(utf8));
  if (utf8.find(kReplacement) == std::string::npos) FUZZ_CHECK(gbk::fromUtf8(utf8) == input);
  FUZZ_CHECK(gbk::toQString(input) == QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));

  // The same bytes read as UTF-8 (as WeChat pages and source literals are).
  const std::string ansi = gbk::fromUtf8(input);
  FUZZ_CHECK(gbk::toUtf8(ansi).find(kReplacement) == std::string::npos);
  return 0;
}
