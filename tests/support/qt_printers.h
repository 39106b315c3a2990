#pragma once
// How GoogleTest shows Qt's text types in a failure: a QString as its quoted
// text, a QByteArray as its quoted bytes, not as a dump of 2-byte objects.
// Every test file includes this first (tests/CMakeLists.txt), so that the
// whole binary prints each type one way.
#include <QByteArray>
#include <QString>
#include <cstdio>
#include <ostream>
#include <string>

namespace qt_printers {

// `byte` as it stands in a C string literal, any byte outside printable ASCII as \xNN.
inline void appendEscaped(std::string& out, unsigned char byte) {
  switch (byte) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\r': out += "\\r"; return;
    case '\n': out += "\\n"; return;
    case '\t': out += "\\t"; return;
  }
  if (byte >= 0x20 && byte < 0x7f) {
    out += static_cast<char>(byte);
    return;
  }
  char hex[5];
  std::snprintf(hex, sizeof hex, "\\x%02X", byte);
  out += hex;
}

}  // namespace qt_printers

// Characters beyond ASCII are shown as themselves (UTF-8).
inline void PrintTo(const QString& text, std::ostream* os) {
  QString shown;
  for (const QChar c : text) {
    if (c.unicode() < 0x80) {
      std::string escaped;
      qt_printers::appendEscaped(escaped, static_cast<unsigned char>(c.unicode()));
      shown += QLatin1String(escaped.data(), static_cast<qsizetype>(escaped.size()));
    } else {
      shown += c;
    }
  }
  *os << '"' << shown.toStdString() << '"';
}

// Bytes on the wire or in GBK: every byte beyond ASCII escaped.
inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
  std::string shown;
  for (const char byte : bytes) qt_printers::appendEscaped(shown, static_cast<unsigned char>(byte));
  *os << '"' << shown << '"';
}
