// The publishing forms in the main window against the stand-in platform: the
// vote form's two modes, publications that cost the balance and show up in
// the task list, and the follower and read pages.
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "account/platform_fixture.h"

namespace {

// Fixture for the publishing forms. The balance checks below treat 1250 as the starting balance in
// fen and 10 as the fen charged per unit of quantity: 30 votes leave 1250 - 300 = 950, which the
// status label shows as 9.50.
class PublishingTest : public PlatformTest {
 protected:
  PublishingTest() { server.createAccount("bars", "pw", 1250, 10); }

  // Each of the five third-party controls must be hidden exactly when the mode is official. The
  // object name goes into the failure message, so a failing check names its control.
  void expectThirdPartyControls(bool shown) {
    for (QWidget* control :
         std::initializer_list<QWidget*>{form.Label41, form.Label45, form.Edit9, form.RadioButton1, form.RadioButton2})
      EXPECT_EQ(control->isHidden(), !shown) << control->objectName().toStdString();
    // Hidden and disabled are separate properties, so Edit9's enabled state is checked on its own.
    EXPECT_EQ(form.Edit9->isEnabled(), shown);
  }

  // Runs a publishing handler and waits for the list refresh it starts.
  void publish(const std::function<void()>& handler) {
    // Cleared before the handler runs, so the wait below can only be met by the refresh this
    // publication starts and not by an earlier one.
    form.TaskListDone = false;
    form.runGuarded(handler);
    ASSERT_TRUE(eventually([&] { return form.TaskListDone.load(); }));
  }

  // Collects ListBox1's rows as text, so tests can count list entries and search them.
  QStringList listLines() const {
    QStringList lines;
    for (int row = 0; row < form.ListBox1->count(); ++row) lines << form.ListBox1->item(row)->text();
    return lines;
  }
};

TEST_F(PublishingTest, ModeToggleFollowsTheCaption) {
  // The window starts in third-party mode. The caption names the mode that a click switches to.
  EXPECT_EQ(form.Button16->text(), ".To官方");
  expectThirdPartyControls(true);

  form.Edit9->setText(Q("城南社区"));
  form.RadioButton2->setChecked(true);
  // Leaving third-party mode hides its controls, empties Edit9, moves the choice back to
  // RadioButton1 and sets the speed limit in Edit10 to "0".
  QTest::mouseClick(form.Button16, Qt::LeftButton);
  EXPECT_EQ(form.Button16->text(), Q(".To三方"));
  expectThirdPartyControls(false);
  EXPECT_TRUE(form.Edit9->text().isEmpty());
  EXPECT_TRUE(form.RadioButton1->isChecked());
  EXPECT_EQ(form.Edit10->text(), "0");

  // Back to third-party mode the selection stays as it is.
  form.RadioButton2->setChecked(true);
  form.Edit9->setText("x");
  // Returning to third-party mode empties Edit9 again but leaves RadioButton2 checked, and sets
  // Edit10 to "30".
  QTest::mouseClick(form.Button16, Qt::LeftButton);
  EXPECT_EQ(form.Button16->text(), Q(".To官方"));
  expectThirdPartyControls(true);
  EXPECT_TRUE(form.Edit9->text().isEmpty());
  EXPECT_TRUE(form.RadioButton2->isChecked());
  EXPECT_EQ(form.Edit10->text(), "30");

  // Any caption but ".To官方" means official mode.
  form.Button16->setText(".To");
  // ".To" is not the exact third-party caption, so the click treats the form as official and
  // switches it to third-party mode.
  QTest::mouseClick(form.Button16, Qt::LeftButton);
  EXPECT_EQ(form.Button16->text(), Q(".To官方"));
}

TEST_F(PublishingTest, FormsStartAsTheWindowLeavesThem) {
  for (QWidget* hidden : std::initializer_list<QWidget*>{form.Label35, form.Label40, form.ComboBox3, form.Label30})
    EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
  // Below the client area, so never seen.
  const QWidget* label39 = form.findChild<QWidget*>("Label39");
  ASSERT_NE(label39, nullptr);
  // The label's top edge maps at or below the form's bottom edge, so it lies outside the visible
  // area.
  EXPECT_GE(label39->mapTo(&form, QPoint(0, 0)).y(), form.height());

  EXPECT_EQ(form.Edit10->palette().color(QPalette::Text), QColor(Qt::red));
  for (QLineEdit* price : {form.Edit6, form.Edit13, form.Edit19}) EXPECT_FALSE(price->isEnabled());
  EXPECT_FALSE(form.Button12->isEnabled());
  EXPECT_EQ(form.Button12->text(), Q("发布粉丝任务(暂不开放)"));
  EXPECT_FALSE(form.Button15->isEnabled());
  EXPECT_EQ(form.Button15->text(), Q("发布阅读量任务(暂不开放)"));
  // Splitting on '\n' and getting 8 parts means Memo7 starts with 7 line breaks.
  EXPECT_EQ(form.Memo7->toPlainText().split('\n').size(), 8);
  // Shown first so the pages can be switched to, and their pictures drawn, below.
  form.show();
  for (const char* name : {"Image5", "Image2", "Image6"}) {
    const auto* picture = form.findChild<QLabel*>(name);
    ASSERT_NE(picture, nullptr) << name;
    form.PageControl1->setCurrentWidget(picture->parentWidget());  // drawn when its page is first seen
    // Each picture is drawn at exactly its label's size.
    EXPECT_EQ(picture->pixmap().size(), picture->size()) << name;
  }
  EXPECT_NE(form.IdHTTP12, nullptr);
  EXPECT_NE(form.IdHTTP14, nullptr);
}

TEST_F(PublishingTest, PublishedVoteTasksCostTheBalanceAndJoinTheList) {
  logIn("bars", "pw");
  ASSERT_EQ(form.UserName, "bars");
  // The list starts empty, so the counts below come only from these publications.
  ASSERT_EQ(form.ListBox1->count(), 0);
  // Boxes left over from logging in are dropped, so dialogs.texts() holds only the publication's
  // messages.
  dialogs.boxes.clear();
  const QString published = Q("任务发布成功-任务进度在任务列表总控台显示");

  form.Edit3->setText(Q("关注公众号 城南社区，发送 投票 ，搜索 18 号"));
  form.Edit4->setText("http://vote.example.com/a?id=18&t=1");
  form.Edit9->setText(Q("城南社区"));
  form.RadioButton2->setChecked(true);
  form.Edit5->setText("30");
  publish([&] { QTest::mouseClick(form.Button17, Qt::LeftButton); });
  EXPECT_EQ(dialogs.texts(), QStringList{published});
  // 30 units at 10 fen each costs 300, leaving 950 fen, which the status line shows as 9.50.
  EXPECT_EQ(server.balanceFen("bars"), 1250 - 30 * 10);
  EXPECT_EQ(form.Label34->text(), Q("  bars  已经登陆  余额为: 9.50"));
  ASSERT_EQ(listLines().size(), 1);
  EXPECT_TRUE(listLines()[0].contains(Q("搜索 18 号"))) << listLines()[0].toStdString();

  // Official mode empties the follow account, unchecks the daily choice and sets the speed limit
  // to 0, as tasks[1] shows below.
  form.EnterOfficialMode();
  form.Edit3->setText(Q("   直接投  张三"));
  form.Edit4->setText("http://mp.weixin.qq.com/s/AbC");
  form.Edit5->setText("20");
  publish([&] { QTest::mouseClick(form.Button17, Qt::LeftButton); });
  // Another 20 units bring the total to 50, so 500 fen has been charged and 750 remains.
  EXPECT_EQ(server.balanceFen("bars"), 1250 - 50 * 10);
  EXPECT_EQ(listLines().size(), 2);

  const std::vector<sim::TaskInfo> tasks = server.tasks("bars");
  ASSERT_EQ(tasks.size(), 2u);
  EXPECT_EQ(tasks[0].steps, G("关注公众号 城南社区，发送 投票 ，搜索 18 号"));
  EXPECT_EQ(tasks[0].address, "http://vote.example.com/a?id=18&t=1");
  EXPECT_EQ(tasks[0].followAccount, G("城南社区"));
  EXPECT_TRUE(tasks[0].daily);
  // The test never sets Edit10, so this 30 comes from the text Edit10 starts with in third-party
  // mode.
  EXPECT_EQ(tasks[0].speedLimit, 30);
  EXPECT_EQ(tasks[0].quantity, 30);
  EXPECT_EQ(tasks[1].steps, G("   直接投  张三"));
  EXPECT_EQ(tasks[1].followAccount, "");
  EXPECT_FALSE(tasks[1].daily);
  EXPECT_EQ(tasks[1].speedLimit, 0);

  // The platform's refusal comes back as its alert text; nothing is charged.
  dialogs.boxes.clear();
  // 1000 units would cost 10000 fen against 750. A refusal starts no list refresh, so the click is
  // made directly instead of through publish().
  form.Edit5->setText("1000");
  QTest::mouseClick(form.Button17, Qt::LeftButton);
  EXPECT_EQ(dialogs.texts(), QStringList{Q("余额不足，请先充值")});
  EXPECT_EQ(server.balanceFen("bars"), 750);
  EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(PublishingTest, FollowerAndReadTasksCostTheBalanceAndJoinTheList) {
  logIn("bars", "pw");
  ASSERT_EQ(form.UserName, "bars");
  dialogs.boxes.clear();
  form.Edit12->setText("http://mp.weixin.qq.com/s/Follow");
  form.Edit14->setText("10");
  // Button12 and Button15 are disabled on the form, so their click handlers are called directly.
  publish([&] { form.Button12Click(); });
  form.Edit18->setText("http://news.example.com/read.html");
  // A leading space and a leading zero still give a quantity of 25, as tasks[1] shows.
  form.Edit20->setText(" 025");
  publish([&] { form.Button15Click(); });

  const QString published = Q("任务发布成功-任务进度在任务列表总控台显示");
  EXPECT_EQ(dialogs.texts(), (QStringList{published, published}));
  // 10 follower units plus 25 read units is 35 units, or 350 fen.
  EXPECT_EQ(server.balanceFen("bars"), 1250 - 35 * 10);
  EXPECT_EQ(listLines().size(), 2);
  const std::vector<sim::TaskInfo> tasks = server.tasks("bars");
  ASSERT_EQ(tasks.size(), 2u);
  EXPECT_EQ(tasks[0].kind, sim::TaskKind::Follow);
  EXPECT_EQ(tasks[0].address, "http://mp.weixin.qq.com/s/Follow");
  EXPECT_EQ(tasks[0].quantity, 10);
  EXPECT_EQ(tasks[1].kind, sim::TaskKind::Read);
  EXPECT_EQ(tasks[1].quantity, 25);
  // Read tasks carry fixed steps text and not anything the user typed.
  EXPECT_EQ(tasks[1].steps, G("[点击量/阅读量任务]  点击进入该网址 截图即可"));
}

}  // namespace
