// Every test runs inside one offscreen QApplication, as the windows need one.
#include <QApplication>
#include <QThreadPool>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
#if defined(__SANITIZE_THREAD__)
  // Qt Gui converts images on Qt's global pool, and Qt hands work between its
  // pooled threads in ways ThreadSanitizer cannot see (Qt is not built with
  // it). One pooled thread that never ends keeps the checks on our threads.
  QThreadPool::globalInstance()->setMaxThreadCount(1);
  QThreadPool::globalInstance()->setExpiryTimeout(-1);
#endif
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
