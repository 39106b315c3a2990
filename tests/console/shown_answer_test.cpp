// Platform answers shown in a box are bounded: the first 1,000 characters, then "…".
#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include "account/platform_fixture.h"
#include "app/qt_dialogs.h"
#include "console/shown_answer.h"
#include "support/event_gap_probe.h"
#include "support/raw_test_server.h"

namespace {

// The limit counts characters, not bytes. 998 'a' plus two double-byte characters is 1,000
// characters in 1,002 bytes, shown whole. With 999 'a' the second character would be the 1,001st,
// so it is dropped whole and "…" follows.
TEST(ShownAnswer, KeepsTheFirstThousandCharactersWholeAndMarksTheCut) {
  const std::string han = G("汉");
  const std::string ellipsis = G("…");
  struct Case {
    const char* what;
    std::string answer;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"empty", "", ""},
      {"short", "refused", "refused"},
      {"exactly 1,000", std::string(1000, 'a'), std::string(1000, 'a')},
      {"1,001", std::string(1001, 'a'), std::string(1000, 'a') + ellipsis},
      {"double-byte characters count once", std::string(998, 'a') + han + han,
       std::string(998, 'a') + han + han},
      {"a double-byte character is never split", std::string(999, 'a') + han + han,
       std::string(999, 'a') + han + ellipsis},
      {"a lone lead byte at the end is a character", std::string(999, 'a') + "\xb3",
       std::string(999, 'a') + "\xb3"},
      {"2 MB", std::string(2'000'000, 'x'), std::string(1000, 'x') + ellipsis},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(msg::shownAnswer(c.answer), c.shown);
  }
}

// The real message box, which lays out what it is given.
class StopAnswerGap : public ::testing::Test {
 protected:
  // QtDialogs shows real modal boxes, which would block the click. The closer timer polls every 10
  // ms, records the active QMessageBox's text and accepts it, letting Button9Click return.
  StopAnswerGap() {
    form.UserName = "bars";
    form.Password = "tok";
    form.ListBox1->addItem(Q("ID:12 状态 进行中"));
    form.ListBox1->setCurrentRow(0);
    form.show();
    // Closes each box once it is open, noting its text.
    QObject::connect(&closer, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // The timer also fires while no box is open yet; those ticks do nothing.
      if (box == nullptr) return;
      shown << box->text();
      box->accept();
    });
    closer.start(10);
  }

  RawTestServer server;
  QtDialogs dialogs;
  Windows windows{settingsFor(server.url("")), dialogs};
  TForm1& form = *windows.form1;
  QTimer closer;
  QStringList shown;
};

TEST_F(StopAnswerGap, TwoMegabyteRefusalKeepsTheWindowResponsive) {
  const QString head = Q("任务编号：12  终止失败或者网络故障");
  // The first box loads the fonts and styles, which the window does once.
  server.enqueue(RawAnswer::ok(G("拒绝")));
  // This first, short refusal takes the one-time cost of loading fonts and styles, so the timed
  // click below measures only the long answer.
  form.Button9Click();
  ASSERT_EQ(shown, QStringList{head + Q("拒绝")});

  std::string page = G("<html>平台维护中");
  // Pads the page with 'x' to exactly 2,000,000 bytes.
  page.resize(2'000'000, 'x');
  server.enqueue(RawAnswer::ok(page));
  double longestMs = 0;
  {
    EventGapProbe probe;
    form.Button9Click();
    longestMs = probe.longestMs();
  }
  // EventGapProbe's longest gap between event-loop turns must stay under 100 ms while the 2 MB
  // refusal is cut and shown.
  EXPECT_LT(longestMs, 100.0);
  ASSERT_EQ(shown.size(), 2);
  // 11 characters in 16 bytes, then 989 more.
  EXPECT_EQ(shown[1], head + gbk::toQString(page.substr(0, 16 + 989)) + Q("…"));
  EXPECT_TRUE(form.Button9->isEnabled());
}

}  // namespace
