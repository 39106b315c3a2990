// The task console against the stand-in platform: refresh, double-click, add
// votes, stop, speed limit and screenshots, through the main window.
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>

#include "account/platform_fixture.h"
#include "console/task_line.h"
#include "console/task_list_box.h"

namespace {

// Each test starts from one account, bars, with two published tasks whose ids are kept in first
// and second, in the order server.tasks returns them.
class ConsoleTest : public PlatformTest {
 protected:
  // Tasks are published with quantities 5 and 7. Adding 5 votes later costs 50 fen, a price of 10
  // fen a vote, and stopping second refunds 70 fen for its 7.
  ConsoleTest() {
    server.createAccount("bars", "pw", 1250, 10);
    publishTask("bars", G("关注公众号 城南社区，投 18 号"), 5);
    publishTask("bars", G("进入网址 投 张三"), 7);
    enterSession("bars");
    const std::vector<sim::TaskInfo> tasks = server.tasks("bars");
    // at() throws when fewer than two tasks are listed, so the fixture fails here instead of
    // leaving an id at 0.
    first = tasks.at(0).id;
    second = tasks.at(1).id;
  }

  // The console page on screen, as log-in leaves it.
  void showConsole() {
    form.show();
    // Tests that need real geometry (item rectangles, scroll bars, grabbed pixels) need the window
    // shown with the console tab current.
    form.PageControl1->setCurrentWidget(form.TabSheet6);
  }

  // Fills the list as log-in does, and waits for it.
  void loadList() {
    // The flag is reset first so that a value left by an earlier refresh cannot end the wait.
    form.TaskListDone = false;
    form.StartTaskListRefresh();
    // TaskListDone is atomic, which is why it is read through load() while the refresh sets it.
    waitUntil([this] { return form.TaskListDone.load(); });
  }

  // Linear scan from a task id to its row. Each line is parsed with task_line::SelectedTaskId, and
  // the result is -1 when no line carries the id.
  int rowOf(int64_t taskId) const {
    for (int row = 0; row < form.ListBox1->count(); ++row) {
      // The line is turned into GBK bytes before parsing, and ids are compared as decimal text, so
      // id 9 matches "9".
      if (task_line::SelectedTaskId(gbk::fromQString(form.ListBox1->item(row)->text())) == std::to_string(taskId))
        return row;
    }
    return -1;
  }

  QString lineOf(int64_t taskId) const {
    const int row = rowOf(taskId);
    // An unlisted task gives an empty string, so contains() checks on it fail instead of reading a
    // missing item.
    return row < 0 ? QString() : form.ListBox1->item(row)->text();
  }

  void select(int64_t taskId) {
    const int row = rowOf(taskId);
    // ASSERT_GE in a void helper returns only from this helper; the caller goes on with whatever
    // row was selected before.
    ASSERT_GE(row, 0) << "task " << taskId << " is not listed";
    form.ListBox1->setCurrentRow(row);
  }

  // A selected line that carries no task id.
  void selectLineWithoutId() {
    // This text parses to no id, so the operations reach their no-task-id branch rather than the
    // nothing-selected one.
    form.ListBox1->addItem(Q("任务列表加载中"));
    form.ListBox1->setCurrentRow(form.ListBox1->count() - 1);
  }

  sim::TaskInfo task(int64_t taskId) {
    // The task is read from the server on every call, so fields reflect the server after an
    // operation rather than what the list line shows.
    for (const sim::TaskInfo& info : server.tasks("bars"))
      if (info.id == taskId) return info;
    ADD_FAILURE() << "no task " << taskId;
    // A missing id records a failure and yields a default-constructed TaskInfo.
    return {};
  }

  // The balance as the status line shows it: the bare amount, though the
  // stand-in's balance page follows it with "&<br>".
  static std::string consoleBalance(int64_t fen) {
    // Fen to yuan with two decimals. For example, 1234 gives "12.34", and 1205 gives "12.05"
    // because 5 < 10 inserts the zero.
    return std::to_string(fen / 100) + "." + (fen % 100 < 10 ? "0" : "") + std::to_string(fen % 100);
  }

  QString id(int64_t taskId) const { return QString::number(taskId); }

  int64_t first = 0;
  int64_t second = 0;
};

TEST_F(ConsoleTest, RefreshReadsTheBalanceWaitsForTheListAndLetsAWideLineScroll) {
  // The extra 120 'x' characters make this line wider than the list's viewport, so horizontal
  // scrolling becomes possible.
  publishTask("bars", G("关注公众号 城南社区，发送 投票 ，搜索 18 号，投票，") + std::string(120, 'x'), 3);
  showConsole();
  loadList();
  auto* list = static_cast<TaskListBox*>(form.ListBox1);
  ASSERT_EQ(list->count(), 3);
  // The refresh of a log-in measures nothing: the wide line gets no scroll bar yet.
  EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);

  // Resetting the flag lets the check after the click prove that this refresh, not the earlier
  // load, finished.
  form.TaskListDone = false;
  QTest::mouseClick(form.Button11, Qt::LeftButton);

  EXPECT_TRUE(form.TaskListDone.load());  // the click returns once the list is in
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_TRUE(dialogs.errors.isEmpty());
  // The expected status text comes from the server's own balance in fen, formatted like the
  // console.
  const std::string balance = consoleBalance(*server.balanceFen("bars"));
  EXPECT_EQ(form.BalanceText, balance);
  EXPECT_EQ(form.Label34->text(), Q("  bars  已经登陆  余额为: ") + QString::fromStdString(balance));
  EXPECT_EQ(list->count(), 3);

  // The extent is the widest line's advance in the list's font plus 5. With a widest line of 900
  // pixels and an 800 pixel viewport, the extent is 905 and the scroll maximum 105.
  int widest = 0;
  for (int row = 0; row < list->count(); ++row)
    widest = std::max(widest, list->fontMetrics().horizontalAdvance(list->item(row)->text()));
  EXPECT_EQ(list->horizontalExtent(), widest + 5);
  // Scroll bar visibility follows layout, so it is polled rather than read at once.
  EXPECT_TRUE(eventually([&] { return list->horizontalScrollBar()->isVisible(); }));
  EXPECT_EQ(list->horizontalScrollBar()->maximum(), widest + 5 - list->viewport()->width());
  EXPECT_TRUE(form.Button11->isEnabled());
}

// Lines are drawn whole: scrolled to its end, the list shows the last character
// of its widest line, a solid square here. A line cut at the list's width shows
// nothing there, one ended with "…" three dots.
TEST_F(ConsoleTest, ScrolledToItsEndTheListShowsTheEndOfItsWidestLine) {
  const QString square = Q("■");
  // The wide task's address ends in four squares, so the widest line ends in a glyph whose ink can
  // be measured in pixels.
  publishTask("bars", G("关注公众号 城南社区，发送 投票 ，搜索 18 号，投票，") + std::string(120, 'x'), 3,
              "http://example.com/v" + gbk::fromQString(square.repeated(4)));
  publishTask("bars", G("第四个任务"), 2);  // a narrow line last: Qt sizes uniform items by the last
  showConsole();
  QTest::mouseClick(form.Button11, Qt::LeftButton);
  auto* list = static_cast<TaskListBox*>(form.ListBox1);
  ASSERT_EQ(list->count(), 4);
  // The fourth line ends in the plain address, so exactly one line ends in a square and the search
  // below finds the wide one.
  ASSERT_TRUE(list->item(3)->text().endsWith(Q("第四个任务 网址:http://example.com/v")));
  QListWidgetItem* widest = nullptr;
  for (int row = 0; row < list->count(); ++row)
    if (list->item(row)->text().endsWith(square)) widest = list->item(row);
  ASSERT_NE(widest, nullptr);
  ASSERT_EQ(list->horizontalExtent(), list->fontMetrics().horizontalAdvance(widest->text()) + 5);
  // With the extent past the viewport there is something to scroll; otherwise the end of the line
  // would be visible without scrolling.
  ASSERT_GT(list->horizontalExtent(), list->viewport()->width());

  // Without a selection the row is painted on the Base color, which the ink test compares against.
  list->clearSelection();
  list->horizontalScrollBar()->setValue(list->horizontalScrollBar()->maximum());
  const QImage shown = list->viewport()->grab().toImage();
  const QRect row = list->visualItemRect(widest);
  // The row's rectangle is clipped to the grabbed image, so the pixel reads below stay inside it.
  const QRect band = QRect(0, row.top(), shown.width(), row.height()) & shown.rect();  // the line's row, whole
  ASSERT_FALSE(band.isEmpty());
  const QColor background = list->palette().color(QPalette::Base);
  // Counts the pixels in column x of the band whose red, green and blue distances from the
  // background sum past 96. Black on white sums to 765 and counts; a faint anti-aliased edge may
  // not.
  const auto inkedHeight = [&](int x) {
    int inked = 0;
    for (int y = band.top(); y <= band.bottom(); ++y) {
      const QColor pixel = shown.pixelColor(x, y);
      inked += std::abs(pixel.red() - background.red()) + std::abs(pixel.green() - background.green()) +
                   std::abs(pixel.blue() - background.blue()) >
               96;
    }
    return inked;
  };
  // The line ends 5 pixels short of the extent, less the item's text margin.
  const int end = shown.width() - 2;
  const int squareWidth = list->fontMetrics().horizontalAdvance(square);
  int solidColumns = 0;
  // A column is solid when at least a third of the row is inked. In a 16 pixel row that means 5
  // pixels, since 16 / 3 is 5 in integer division.
  for (int x = end - squareWidth; x < end; ++x) solidColumns += inkedHeight(x) >= band.height() / 3;
  // At least half of the square's columns must be solid. Dots or blank space at the end leave far
  // fewer.
  EXPECT_GE(2 * solidColumns, squareWidth) << solidColumns << " of the last " << squareWidth << " columns solid";
}

TEST_F(ConsoleTest, RefreshGoesOnWhenTheBalanceFailsAndKeepsTheLinesWhenTheListFails) {
  loadList();
  const QString status = form.Label34->text();
  // This task appears only if the list fetch still runs after the balance read fails, which is
  // what the count of 3 checks.
  publishTask("bars", G("第三个任务"), 2);

  // With /user.php answering 500, a single refresh-failed box appears and the status label keeps
  // its earlier text.
  server.scriptFault(sim::Site::Platform, "/user.php", answer(500, ""));
  QTest::mouseClick(form.Button11, Qt::LeftButton);
  EXPECT_EQ(dialogs.texts(), QStringList{Q("刷新失败")});
  EXPECT_EQ(form.Label34->text(), status);
  EXPECT_EQ(form.ListBox1->count(), 3);  // the list was still refreshed
  EXPECT_TRUE(form.Button11->isEnabled());

  server.clearFaults();
  dialogs.boxes.clear();
  // With the list fetch failing, no box appears and the existing lines stay, the hand-added "kept"
  // included, so there are 4.
  server.scriptFault(sim::Site::Platform, "/getslist.php", answer(500, ""));
  form.ListBox1->addItem("kept");
  QTest::mouseClick(form.Button11, Qt::LeftButton);
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_EQ(form.ListBox1->count(), 4);
  EXPECT_TRUE(form.Button11->isEnabled());
}

TEST_F(ConsoleTest, DoubleClickCopiesTheTaskIntoTheVoteFormWithoutChangingItsMode) {
  showConsole();
  loadList();
  // The vote form is put in official mode first, so the checks below can show that a double-click
  // leaves its caption and speed limit alone.
  form.EnterOfficialMode();
  const QString modeCaption = form.Button16->text();
  const QString limit = form.Edit10->text();

  const int row = rowOf(first);
  ASSERT_GE(row, 0);
  QListWidgetItem* item = form.ListBox1->item(row);
  // A click, then the double-click on the same item, as a person does it.
  const QPoint at = form.ListBox1->visualItemRect(item).center();
  QTest::mouseClick(form.ListBox1->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(form.ListBox1->viewport(), Qt::LeftButton, {}, at);

  // Edit3 takes the steps up to the address marker, trailing space included. Edit4 takes the
  // address, and Memo5 takes both joined by a newline.
  const QString steps = Q("关注公众号 城南社区，投 18 号 ");  // up to the address marker
  EXPECT_EQ(form.Edit3->text(), steps);
  EXPECT_EQ(form.Edit4->text(), "http://example.com/v");
  EXPECT_EQ(form.Memo5->toPlainText(), steps + "\nhttp://example.com/v");
  EXPECT_EQ(form.Button16->text(), modeCaption);
  EXPECT_EQ(form.Edit10->text(), limit);
  EXPECT_TRUE(form.Edit9->isHidden());

  // A line without the address marker: no steps, the address from the fifth byte.
  form.ListBox1->addItem(Q("ID:9 状态 要求:只有步骤"));
  // rowOf finds the hand-added line because its text parses to id 9.
  form.ListBox1->setCurrentRow(rowOf(9));
  // The handler is called directly here; the mouse path was covered above.
  form.ListBox1DblClick();
  EXPECT_EQ(form.Edit3->text(), "");
  // "ID:9" is four bytes in GBK, so taking from the fifth byte starts the address at the space
  // after it.
  EXPECT_EQ(form.Edit4->text(), Q(" 状态 要求:只有步骤"));
  EXPECT_EQ(form.Button16->text(), modeCaption);

  // Nothing selected: nothing changes.
  form.ListBox1->clearSelection();
  form.ListBox1DblClick();
  // With nothing selected the handler returns early, so Edit4 keeps the previous case's text.
  EXPECT_EQ(form.Edit4->text(), Q(" 状态 要求:只有步骤"));
}

TEST_F(ConsoleTest, AddingVotesChargesTheBalanceAndRefreshesTheList) {
  loadList();
  select(first);
  const int64_t before = *server.balanceFen("bars");
  // The typed " 05 " is taken as 5. At 10 fen a vote that charges 50 fen and raises the quantity
  // from 5 to 10.
  dialogs.inputAnswers = {Q(" 05 ")};
  form.TaskListDone = false;
  QTest::mouseClick(form.Button8, Qt::LeftButton);

  ASSERT_EQ(dialogs.inputs.size(), 1u);
  EXPECT_EQ(dialogs.inputs[0].caption, Q("加票操作"));
  EXPECT_EQ(dialogs.inputs[0].text, Q("请输入要加的票数"));
  EXPECT_EQ(dialogs.texts(), QStringList{Q("任务编号: ") + id(first) + Q(" 加票成功")});
  EXPECT_EQ(task(first).quantity, 10);
  EXPECT_EQ(*server.balanceFen("bars"), before - 50);
  EXPECT_EQ(form.BalanceText, consoleBalance(before - 50));
  EXPECT_TRUE(form.Button8->isEnabled());

  // The refresh runs on after the handler; it lists the new count and clears the selection.
  ASSERT_TRUE(eventually([&] { return form.TaskListDone.load(); }));
  // The refreshed line must show the new quantity of 10.
  EXPECT_TRUE(lineOf(first).contains("0/10")) << lineOf(first).toStdString();
  EXPECT_TRUE(form.ListBox1->selectedItems().isEmpty());
}

TEST_F(ConsoleTest, RefusedOrFailedAddsStillReReadTheBalanceAndRefresh) {
  loadList();
  const QString site = QString::fromStdString(this->site());
  const QString refused = Q("任务编号：") + id(first) + Q(" 加票失败网络故障或者余额不足。\r\n请到平台网址尝试下单：") +
                          site + Q(" \r\n(手机登陆平台网址也可以操作下单)");
  const QString network = Q("网络错误-加票失败-网络不稳定或者平台维护。\r\n请尝试到平台网址尝试下单：") + site +
                          Q(" \r\n(手机登陆平台网址也可以操作下单)");
  // Each case gives the count typed, the paths answering 500, an optional 200 body for /add.php,
  // and the boxes expected in order.
  struct Case {
    const char* what;
    QString count;
    std::vector<std::string> failingPaths;
    std::string addAnswer;
    QStringList messages;
  };
  // A body of 1 followed by CRLF is still refused, so success needs more than the first character.
  // In the last case the balance re-read fails after the add fails, and its box comes second.
  const std::vector<Case> cases = {
      {"balance too low", "100000", {}, "", {refused}},
      {"zero is sent and refused by the platform", "0", {}, "", {refused}},
      {"a 1 followed by a line break", "5", {}, "1\r\n", {refused}},
      {"request fails", "5", {"/add.php"}, "", {network}},
      {"balance re-read fails too", "5", {"/add.php", "/user.php"}, "", {network, Q("刷新失败")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Faults and boxes are cleared on each pass so one case's setup cannot leak into the next.
    server.clearFaults();
    dialogs.boxes.clear();
    for (const std::string& path : c.failingPaths) server.scriptFault(sim::Site::Platform, path, answer(500, ""));
    if (!c.addAnswer.empty()) server.scriptFault(sim::Site::Platform, "/add.php", answer(200, c.addAnswer));
    select(first);
    dialogs.inputAnswers = {c.count};
    form.TaskListDone = false;
    QTest::mouseClick(form.Button8, Qt::LeftButton);

    EXPECT_EQ(dialogs.texts(), c.messages);
    // The quantity stays 5 in every case, yet a refresh still completes after each, as the wait on
    // TaskListDone shows.
    EXPECT_EQ(task(first).quantity, 5);
    EXPECT_TRUE(form.Button8->isEnabled());
    EXPECT_TRUE(eventually([&] { return form.TaskListDone.load(); }));
  }
}

TEST_F(ConsoleTest, CountsThatAreNotWholeNumbersSendNothing) {
  loadList();
  const int64_t before = *server.balanceFen("bars");
  // Refused inputs are an inner blank, empty text, Cancel (nullopt), a decimal, a full-width
  // digit, and eleven digits past 2147483647.
  const std::vector<std::optional<QString>> typed = {Q("5 0"), Q(""), std::nullopt, Q("1.5"), Q("５"), Q("99999999999")};
  for (const std::optional<QString>& count : typed) {
    SCOPED_TRACE(count.value_or("Cancel").toStdString());
    dialogs.boxes.clear();
    select(first);
    dialogs.inputAnswers = {count};
    form.TaskListDone = false;
    QTest::mouseClick(form.Button8, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(), QStringList{Q("加票失败－未填写加票数量，或加票数量不为整数或者有空格")});
    EXPECT_TRUE(form.Button8->isEnabled());
    // The flag stays false, so the refusal comes before any request or refresh.
    EXPECT_FALSE(form.TaskListDone.load());  // no refresh started
  }
  EXPECT_EQ(task(first).quantity, 5);
  EXPECT_EQ(*server.balanceFen("bars"), before);
}

TEST_F(ConsoleTest, StopTakesTheTaskDownAndTheRefundArrivesLater) {
  loadList();
  select(second);
  const int64_t before = *server.balanceFen("bars");
  form.TaskListDone = false;
  QTest::mouseClick(form.Button9, Qt::LeftButton);

  EXPECT_TRUE(dialogs.inputs.empty());  // no confirmation
  EXPECT_EQ(dialogs.texts(),
            QStringList{Q("任务编号：") + id(second) + Q("  终止成功，该任务已下架，约15分钟后退回余额")});
  EXPECT_EQ(task(second).state, sim::TaskState::Stopped);
  // The balance is unchanged right after the stop; the refund needs server time to pass.
  EXPECT_EQ(*server.balanceFen("bars"), before);
  EXPECT_FALSE(form.TaskListDone.load());  // a stop refreshes nothing
  EXPECT_TRUE(form.Button9->isEnabled());

  // After 15 minutes a refresh lists the task as stopped, and the balance has gained 70 fen, the 7
  // votes at 10 fen.
  server.advance(std::chrono::minutes(15));
  QTest::mouseClick(form.Button11, Qt::LeftButton);
  EXPECT_TRUE(lineOf(second).contains(Q("已终止"))) << lineOf(second).toStdString();
  EXPECT_EQ(*server.balanceFen("bars"), before + 70);

  // A second stop is refused; the platform's answer is shown as it came.
  dialogs.boxes.clear();
  select(second);
  QTest::mouseClick(form.Button9, Qt::LeftButton);
  // The platform refuses to stop a task that is already stopped, and its answer is shown as it
  // came.
  EXPECT_EQ(dialogs.texts(), QStringList{Q("任务编号：") + id(second) + Q("  终止失败或者网络故障任务已结束")});
  EXPECT_TRUE(form.Button9->isEnabled());

  dialogs.boxes.clear();
  // Faulting /add.php makes the stop report a network error, so the stop request goes to that same
  // path.
  server.scriptFault(sim::Site::Platform, "/add.php", answer(500, ""));
  QTest::mouseClick(form.Button9, Qt::LeftButton);
  EXPECT_EQ(dialogs.texts(), QStringList{Q("任务编号：") + id(second) + Q("  网络错误.终止失败")});
  EXPECT_TRUE(form.Button9->isEnabled());
}

TEST_F(ConsoleTest, SpeedLimitIsReadOfferedAndSet) {
  loadList();
  const QString prompt = Q("请输入每分钟的最大速度，0代表不限速。50代表1分钟限制50票");
  const QString set = Q("任务编号: ") + id(first) + Q(" 限速设置成功");
  const QString invalid = Q("限速失败－未填写数值，或数值不为整数或者有空格");
  const QString network = Q("网络错误-限速失败-网络不稳定或者平台维护。\r\n请尝试到平台网址尝试下单：") +
                          QString::fromStdString(site()) + Q(" \r\n(手机登陆平台网址也可以操作下单)");
  using sim::Fault;
  struct Case {
    const char* what;
    std::optional<Fault> fault;  // for /fbi.php, both the read and the POST
    std::optional<QString> typed;  // nullopt: Cancel
    QString caption;
    QString message;
    int64_t limitAfter;
  };
  // The field-less page answers only once, so the limit read gets it and the POST that follows
  // reaches the server, which is why a typed 20 is stored.
  Fault pageWithoutField = answer(200, "<html>no field here</html>");
  pageWithoutField.times = 1;
  // The caption shows the limit read, with empty brackets when nothing was read. Cancel posts the
  // value read, so after an empty read it is refused. The limit carries over between cases because
  // the server is not reset, which makes the cases order-dependent.
  const std::vector<Case> cases = {
      {"typed with blanks around it", std::nullopt, Q(" 50 "), Q("限速操作(当前速度限制为 [ 0 ])"), set, 50},
      {"Cancel posts the limit read", std::nullopt, std::nullopt, Q("限速操作(当前速度限制为 [ 50 ])"), set, 50},
      {"negative, refused by the platform", std::nullopt, Q("-5"), Q("限速操作(当前速度限制为 [ 50 ])"),
       Q("任务编号：") + id(first) + Q(" 限速设置失败-未知原因 请重新尝试。"), 50},
      {"not a number", std::nullopt, Q("5 0"), Q("限速操作(当前速度限制为 [ 50 ])"), invalid, 50},
      {"page without the field, Cancel", pageWithoutField, std::nullopt, Q("限速操作(当前速度限制为 [  ])"), invalid, 50},
      {"page without the field, typed", pageWithoutField, Q("20"), Q("限速操作(当前速度限制为 [  ])"), set, 20},
      {"both requests fail", answer(500, ""), Q("30"), Q("限速操作(当前速度限制为 [  ])"), network, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server.clearFaults();
    dialogs.boxes.clear();
    dialogs.inputs.clear();
    if (c.fault) server.scriptFault(sim::Site::Platform, "/fbi.php", *c.fault);
    select(first);
    dialogs.inputAnswers = {c.typed};
    QTest::mouseClick(form.Button18, Qt::LeftButton);

    ASSERT_EQ(dialogs.inputs.size(), 1u);
    EXPECT_EQ(dialogs.inputs[0].caption, c.caption);
    EXPECT_EQ(dialogs.inputs[0].text, prompt);
    EXPECT_EQ(dialogs.texts(), QStringList{c.message});
    // For the last case the limit stays at the 20 set by the case before, since both requests
    // fail.
    EXPECT_EQ(task(first).speedLimit, c.limitAfter);
    EXPECT_TRUE(form.Button18->isEnabled());
  }
}

TEST_F(ConsoleTest, ScreenshotsOpenTheTasksPageInTheBrowser) {
  loadList();
  select(first);
  QTest::mouseClick(form.Button3, Qt::LeftButton);

  // The expected address is built from the platform base, the user name, the form's Password and
  // the task id.
  const QString url = QString::fromStdString(server.platformBase() + "/ct.php?user=bars&pass=" + form.Password +
                                             "&id=" + std::to_string(first));
  EXPECT_EQ(dialogs.openedUrls, QStringList{url});
  EXPECT_TRUE(dialogs.boxes.empty());
  // A separate client fetches the opened address to confirm the page is about this task's
  // screenshots.
  HttpClient browser;
  EXPECT_NE(browser.get(url.toStdString()).find(G("任务") + std::to_string(first) + G(" 的投票截图")), std::string::npos);
}

TEST_F(ConsoleTest, OperationsRefuseWithoutASelectionOrATaskId) {
  loadList();
  struct Case {
    const char* what;
    QPushButton* button;
    QString noId;
    size_t inputBoxes;  // shown before an empty id is refused
  };
  // Adding votes and setting the speed limit show their input box before they find the id missing;
  // stop and screenshots check the id first. The two actions differ in the wording of their no-id
  // message.
  const std::vector<Case> cases = {
      {"add votes", form.Button8, Q("任务列表故障未加载，请切换到网址平台下单，帐号密码通用"), 1},
      {"stop", form.Button9, Q("任务列表故障未加载，请切换到网址平台操作，帐号密码通用"), 0},
      {"speed limit", form.Button18, Q("任务列表故障未加载，请切换到网址平台下单，帐号密码通用"), 1},
      {"screenshots", form.Button3, Q("任务列表故障未加载，请切换到网址平台操作，帐号密码通用"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs.boxes.clear();
    dialogs.inputs.clear();
    form.ListBox1->clearSelection();
    QTest::mouseClick(c.button, Qt::LeftButton);
    // With no selection every button refuses before any input box.
    EXPECT_EQ(dialogs.texts(), QStringList{Q("请选中列表任务")});
    EXPECT_TRUE(dialogs.inputs.empty());

    dialogs.boxes.clear();
    // Each pass appends another id-less line and selects the last one, so the rows added earlier
    // do not matter.
    selectLineWithoutId();
    dialogs.inputAnswers = {Q("5")};
    QTest::mouseClick(c.button, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(), QStringList{c.noId});
    EXPECT_EQ(dialogs.inputs.size(), c.inputBoxes);
    EXPECT_TRUE(c.button->isEnabled());
  }
  // No case opened a browser, added votes or stopped a task.
  EXPECT_TRUE(dialogs.openedUrls.isEmpty());
  EXPECT_EQ(task(first).quantity, 5);
  EXPECT_EQ(task(second).state, sim::TaskState::Running);
}

}  // namespace
