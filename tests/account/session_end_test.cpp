// Log-out while a platform request is under way: its result, arriving in the
// next session, shows nothing and starts nothing further.
#include <QLabel>
#include <QListWidget>
#include <QTimer>

#include "account/platform_fixture.h"
#include "support/raw_wire_test.h"

namespace {

// Each test builds its own window pair from `settingsFor` pointed at the inherited `server`, and
// records every dialog in `dialogs`.
class SessionEndTest : public RawWireTest {
 protected:
  SessionEndTest() { form.show(); }

  // Sets the session fields directly and then calls ShowLoggedIn, so no request reaches the
  // server. The loop below calls it at the start of every case because the previous case ended
  // logged out.
  void logInAsBars() {
    form.UserName = "bars";
    form.Password = "tok";
    form.BalanceText = "12.50";
    form.Edit7->setText("Cookie: user=bars;pass=tok");
    form.ShowLoggedIn();
  }

  // The 1500 ms hold keeps the request open well past the log-out click at 300 ms. The answer
  // therefore arrives in the next session, about 1200 ms after the log-out.
  static RawAnswer held(const std::string& gbkBody) {
    RawAnswer answer = RawAnswer::ok(gbkBody);
    answer.delayMs = 1500;
    return answer;
  }

  // `dialogs` must be declared before `windows`, which is built from it, and `form` after
  // `windows`, because members are initialised in declaration order.
  DialogRecorder dialogs;
  Windows windows{settingsFor(server.url("")), dialogs};
  TForm1& form = *windows.form1;
};

// Each case starts one handler's request, logs out while the answer is held, and then checks that
// the late answer shows no box, restores no session and leads to no second request.
TEST_F(SessionEndTest, ResultOfARequestThatOutlivedItsSessionIsDropped) {
  struct Case {
    const char* what;
    // Called directly only when `button` is null.
    void (TForm1::*handler)();
    QPushButton* TForm1::*button;  // null: the window keeps it disabled, the handler runs alone
    RawAnswer answer;
    size_t inputBoxes;  // asked before the request
  };
  // The body both balance refreshes receive; each other case has its own body.
  const std::string balancePage = G("<p>余额为：155.00&</p>");
  const std::vector<Case> cases = {
      {"refresh balance", &TForm1::Button10Click, &TForm1::Button10, held(balancePage), 0},
      {"console refresh", &TForm1::Button11Click, &TForm1::Button11, held(balancePage), 0},
      {"add votes", &TForm1::Button8Click, &TForm1::Button8, held("1"), 1},
      {"stop task", &TForm1::Button9Click, &TForm1::Button9, held("1"), 0},
      {"speed limit page", &TForm1::Button18Click, &TForm1::Button18,
       held("name=\"xs\" type=\"text\" value=\"30\""), 0},
      {"publish vote task", &TForm1::Button17Click, &TForm1::Button17, held(G("成功哈哈")), 0},
      {"publish follower task", &TForm1::Button12Click, nullptr, held(G("成功哈哈")), 0},
  };
  form.ListBox1->addItem(Q("ID:12 状态 进行中"));
  form.Edit3->setText(Q("关注 城南社区，投 18号"));
  form.Edit5->setText("10");
  form.Edit10->setText("30");
  form.Edit14->setText("10");
  form.Edit12->setText("http://mp.weixin.qq.com/s/AbC");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case begins logged in, with row 0 selected and empty recordings. Any input box gets
    // the answer "5"; only "add votes" expects one (`inputBoxes` = 1).
    logInAsBars();
    form.ListBox1->setCurrentRow(0);
    dialogs.boxes.clear();
    dialogs.inputs.clear();
    dialogs.inputAnswers = {QString("5")};
    server.enqueue(c.answer);
    const size_t before = server.requestCount();
    // Reads the button out of the form through the pointer-to-member. It is null for "publish
    // follower task".
    QPushButton* button = c.button != nullptr ? form.*c.button : nullptr;
    bool requestUnderWay = false;
    TForm1& window = form;
    RawTestServer& platform = server;
    // Fires during the click below, while the handler waits for the held answer. It records that
    // exactly one new request reached the server and that the button was disabled meanwhile, then
    // clicks Button7 to log out.
    QTimer::singleShot(300, [&window, &platform, &requestUnderWay, before, button] {
      requestUnderWay = platform.requestCount() == before + 1 && (button == nullptr || !button->isEnabled());
      QTest::mouseClick(window.Button7, Qt::LeftButton);
    });
    // The expectations below rely on the handler keeping events running while it waits, so the 300
    // ms timer fires before this call returns.
    if (button != nullptr) {
      QTest::mouseClick(button, Qt::LeftButton);
    } else {
      // The handler is copied so the lambda captures a plain value, not the loop's `c`.
      const auto handler = c.handler;
      window.runGuarded([&window, handler] { (window.*handler)(); });
    }

    EXPECT_TRUE(requestUnderWay);
    EXPECT_EQ(dialogs.texts(), QStringList());
    EXPECT_EQ(dialogs.inputs.size(), c.inputBoxes);
    // The logged-in label is neither showing the logged-in text nor visible.
    EXPECT_FALSE(form.Label34->text().contains(Q("已经登陆")));
    EXPECT_TRUE(form.Label34->isHidden());
    EXPECT_EQ(form.UserName, "");
    EXPECT_EQ(form.BalanceText, "");
    if (button != nullptr) {
      // The button comes back enabled even though the answer was dropped.
      EXPECT_TRUE(button->isEnabled());
    }
    // No balance read, no list refresh with an empty user name.
    QTest::qWait(400);
    // The 400 ms more give any follow-up request time to arrive, yet the server still saw only the
    // one request.
    EXPECT_EQ(server.requestCount(), before + 1);
    EXPECT_EQ(form.ListBox1->count(), 1);
  }
}

}  // namespace
