#include "app/first_paint_report.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

long peakResidentKiB() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return -1;
  char line[256];
  long kib = -1;
  while (std::fgets(line, sizeof line, status) != nullptr)
    if (std::strncmp(line, "VmHWM:", 6) == 0) kib = std::strtol(line + 6, nullptr, 10);
  std::fclose(status);
  return kib;
}

class FirstPaint : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject*, QEvent* event) override {
    // Ends once the paint has reached the screen, not inside it.
    if (event->type() == QEvent::Paint)
      QTimer::singleShot(0, [] {
        // The wall clock, so that the caller can subtract the moment it started this process.
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        std::printf("first_paint_epoch_us %lld\n", now.tv_sec * 1000000LL + now.tv_nsec / 1000);
        std::printf("peak_rss_kib %ld\n", peakResidentKiB());
        std::fflush(stdout);
        std::_Exit(0);
      });
    return false;
  }
};

}  // namespace

void exitAtFirstPaintIfAsked(QWidget& window) {
  if (qEnvironmentVariableIsSet("TOLVARO_EXIT_AT_FIRST_PAINT")) window.installEventFilter(new FirstPaint(&window));
}
