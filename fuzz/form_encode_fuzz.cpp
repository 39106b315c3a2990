// FormEncode decodes back to its input and leaves only its safe set; the
// client's field encoding leaves no byte that could break a form value.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <string_view>
#include <vector>

#include "fuzz/check.h"
#include "net/text.h"

namespace {

int hexValue(char c, std::string_view digits) {
  const size_t at = digits.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// Undoes "%hh" (in the given digit case) and, for FormEncode, "+".
std::string decoded(std::string_view encoded, std::string_view digits, bool plusIsSpace) {
  std::string out;
  for (size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] == '%') {
      FUZZ_CHECK(i + 2 < encoded.size());
      const int high = hexValue(encoded[i + 1], digits);
      const int low = hexValue(encoded[i + 2], digits);
      FUZZ_CHECK(high >= 0 && low >= 0);
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += plusIsSpace && encoded[i] == '+' ? ' ' : encoded[i];
    }
  }
  return out;
}

bool isFieldSafe(unsigned char byte) {
  return byte >= 0x21 && byte <= 0x80 && std::string_view("#*<>[]").find(static_cast<char>(byte)) == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string value = input.ConsumeRandomLengthString(256);
  const std::string line = input.ConsumeRemainingBytesAsString();

  const std::string encoded = text::formEncode(value);
  for (unsigned char byte : encoded) {
    const bool alnum = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
    FUZZ_CHECK(alnum || std::string_view("*@._-$!'()+%").find(static_cast<char>(byte)) != std::string_view::npos);
  }
  FUZZ_CHECK(decoded(encoded, "0123456789abcdef", true) == value);

  FUZZ_CHECK(text::formBody({line}, false) == text::trimmed(line));
  const std::string body = text::formBody({line}, true);
  const size_t equals = line.find('=');
  if (equals == std::string::npos) {
    FUZZ_CHECK(body == text::trimmed(line));
    return 0;
  }
  // The name stays as it is (bar the blanks trimmed before it); the value is
  // sent with only safe bytes and comes back whole once decoded.
  const std::string_view fieldValue = std::string_view(line).substr(equals + 1);
  if (fieldValue.empty()) {
    FUZZ_CHECK(body == text::trimmed(line));
    return 0;
  }
  std::string_view name = std::string_view(line).substr(0, equals + 1);
  while (static_cast<unsigned char>(name.front()) <= 0x20) name.remove_prefix(1);
  FUZZ_CHECK(std::string_view(body).substr(0, name.size()) == name);
  const std::string_view sent = std::string_view(body).substr(name.size());
  for (unsigned char byte : sent) FUZZ_CHECK(byte == '%' || isFieldSafe(byte));
  FUZZ_CHECK(decoded(sent, "0123456789ABCDEF", false) == fieldValue);
  return 0;
}
