#pragma once
// The watch's CSV file. Each row reaches the file whole or not at all: a write
// that fails part-way (a full disk) is cut back off, and a torn last row left by
// a run that was killed mid-write is cut off when the file is opened, so rows
// are only ever appended after whole rows.
#include <QByteArray>
#include <QString>
#include <string_view>

namespace cli {

class CsvAppender {
 public:
  CsvAppender() = default;
  ~CsvAppender();
  CsvAppender(const CsvAppender&) = delete;
  CsvAppender& operator=(const CsvAppender&) = delete;

  // Opens `path` for appending, made when missing; a device or a pipe
  // (/dev/full, a FIFO) is just written to. False with the reason on stderr.
  bool open(const QString& path);
  bool isOpen() const { return fd_ >= 0; }
  // Whether the file holds no row yet, not even the header (a device: always).
  bool empty() const;
  // Writes `rows` (whole lines) at once; false with the system's reason on
  // stderr, the file as it was before.
  bool append(std::string_view rows);

 private:
  bool fail(int error) const;

  QByteArray path_;
  int fd_ = -1;
  bool regular_ = false;
};

}  // namespace cli
