#include "cli/csv_appender.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {

namespace {

off_t fileSizeOf(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 ? info.st_size : -1;
}

// Where the last whole line ends: the size when the file ends with a line end
// or is empty, else just past the last line end (0 when there is none).
off_t endOfWholeLines(int readable, off_t size) {
  char chunk[4096];
  for (off_t end = size; end > 0;) {
    const off_t start = end > off_t(sizeof chunk) ? end - off_t(sizeof chunk) : 0;
    const ssize_t got = ::pread(readable, chunk, size_t(end - start), start);
    if (got != end - start) return size;  // unreadable: left as it is
    for (ssize_t i = got; i > 0; --i)
      if (chunk[i - 1] == '\n') return start + i;
    end = start;
  }
  return 0;
}

}  // namespace

CsvAppender::~CsvAppender() {
  if (fd_ >= 0) ::close(fd_);
}

bool CsvAppender::fail(int error) const {
  std::fprintf(stderr, "%s: %s\n", path_.constData(), std::strerror(error));
  return false;
}

bool CsvAppender::open(const QString& path) {
  path_ = path.toLocal8Bit();
  fd_ = ::open(path_.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd_ < 0) return fail(errno);
  struct stat info {};
  regular_ = ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode);
  if (!regular_ || info.st_size == 0) return true;
  const int readable = ::open(path_.constData(), O_RDONLY | O_CLOEXEC);
  if (readable < 0) return true;  // a file one may append to but not read keeps its rows as they are
  const off_t whole = endOfWholeLines(readable, info.st_size);
  ::close(readable);
  if (whole < info.st_size && ::ftruncate(fd_, whole) != 0) return fail(errno);
  return true;
}

bool CsvAppender::empty() const { return !regular_ || fileSizeOf(fd_) == 0; }

bool CsvAppender::append(std::string_view rows) {
  const off_t before = regular_ ? fileSizeOf(fd_) : -1;
  for (size_t written = 0; written < rows.size();) {
    const ssize_t n = ::write(fd_, rows.data() + written, rows.size() - written);
    if (n > 0) {
      written += size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    const int error = n < 0 ? errno : ENOSPC;
    // What part of the rows got in is taken out again; a device or a pipe cannot take back.
    if (before >= 0) (void)::ftruncate(fd_, before);
    return fail(error);
  }
  return true;
}

}  // namespace cli
