#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include "app/announcement.h"
#include "app/main_window.h"
#include "net/wait.h"
#include "app/windows.h"
#include "net/gbk.h"
#include "net/http_client.h"
#include "support/dialog_recorder.h"
#include "support/raw_test_server.h"

namespace {

Settings settingsWithAnnouncement(const std::string& url) {
  Settings settings = Settings::fromBuild();
  settings.platformBase = "http://127.0.0.1:9";
  settings.announcementUrl = url;
  settings.connectTo.clear();
  return settings;
}

TEST(AnnouncementTest, RetryPauseDoublesFromOneSecondToThirty) {
  const std::vector<std::pair<int, int>> cases{{1, 1000}, {2, 2000}, {3, 4000}, {4, 8000},
                                               {5, 16000}, {6, 30000}, {7, 30000}, {100, 30000}};
  for (auto [failures, pause] : cases) EXPECT_EQ(getgg::retryPauseMs(failures), pause) << failures;
}

TEST(AnnouncementTest, ShownAfterFailedAttemptsWithARedirectCountedAsFailure) {
  RawTestServer server;
  server.enqueue(RawAnswer::http("HTTP/1.1 500 Internal Server Error"));
  server.enqueue(RawAnswer::http("HTTP/1.1 302 Found", {"Location: /elsewhere.txt"}));
  server.enqueue(RawAnswer::ok(gbk::fromUtf8("平台公告\r\n第二行")));
  DialogRecorder dialogs;
  Windows windows(settingsWithAnnouncement(server.url("/gg1.txt")), dialogs);
  QPlainTextEdit* memo = windows.form1->Memo3;

  waitUntil([&] { return !memo->toPlainText().isEmpty(); });
  EXPECT_EQ(memo->toPlainText(), QString::fromUtf8("平台公告\n第二行"));
  ASSERT_EQ(server.requestCount(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const RawRequest request = server.request(i);
    EXPECT_EQ(request.line, "GET /gg1.txt HTTP/1.1");
    EXPECT_EQ(request.headerSet(),
              (std::multiset<std::string>{"Host: 127.0.0.1:" + std::to_string(server.port()), "Accept: text/html, */*",
                                          std::string("User-Agent: ") + user_agent::legacyBrowser}));
  }
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST(AnnouncementTest, ClosingWhileRetryingEndsAtOnce) {
  DialogRecorder dialogs;
  auto windows = std::make_unique<Windows>(settingsWithAnnouncement("http://127.0.0.1:9/gg1.txt"), dialogs);
  // Let a few attempts fail, so the worker sits in its pause.
  QThread::msleep(300);
  QElapsedTimer closing;
  closing.start();
  windows.reset();  // must not wait out the pause, abort or crash
  EXPECT_LT(closing.elapsed(), 1000);
}

// The window's end waits for an announcement already on its way; what arrives
// then has no box to go to and is dropped.
TEST(AnnouncementTest, ClosingWhileTheAnnouncementIsOnItsWayDropsIt) {
  RawTestServer server;
  server.enqueue(RawAnswer{RawAnswer::ok("late").bytes, 300});
  DialogRecorder dialogs;
  auto windows = std::make_unique<Windows>(settingsWithAnnouncement(server.url("/gg1.txt")), dialogs);
  for (int i = 0; i < 500 && server.requestCount() == 0; ++i) QThread::msleep(10);
  ASSERT_EQ(server.requestCount(), 1u);
  windows->form1->close();
  windows.reset();
  QCoreApplication::processEvents();
  EXPECT_EQ(server.requestCount(), 1u);
  EXPECT_TRUE(dialogs.errors.empty());
}

}  // namespace
