// Every test runs inside one offscreen QApplication, as the windows need one.
#include <QApplication>
#include <QTemporaryDir>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Each test, and every program it starts, keeps its files (the followed polls'
// history above all) in a folder of its own, never in the user's.
class OwnDataFolder : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    folder_ = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DATA_HOME", folder_->path().toLocal8Bit());
  }
  void OnTestEnd(const ::testing::TestInfo&) override { folder_.reset(); }

  std::unique_ptr<QTemporaryDir> folder_;
};

}  // namespace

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
  ::testing::UnitTest::GetInstance()->listeners().Append(new OwnDataFolder);
  return RUN_ALL_TESTS();
}
