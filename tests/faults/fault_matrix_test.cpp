// Every kind of request the program makes against every fault the stand-in
// can stage. Each cell checks what the customer is told, that the handler's
// button works again, that the window kept answering, and that no worker
// thread is left behind.
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <optional>

#include "account/account_messages.h"
#include "account/platform_fixture.h"
#include "analysis/analysis_messages.h"
#include "app/announcement.h"
#include "console/console_messages.h"
#include "console/task_lines.h"
#include "publishing/publish_answer.h"
#include "publishing/publishing_messages.h"

namespace {

enum Column { Refused, ResetMidBody, HeldPastStall, Moved301, Found302, NotFound404, Error500, Empty200, OverCap,
              NotGbk, NotUtf8, kColumns };
constexpr const char* kColumnNames[kColumns] = {"Refused", "ResetMidBody", "HeldPastStall", "Moved301", "Found302",
                                                "NotFound404", "Error500", "Empty200", "OverCap", "NotGbk", "NotUtf8"};

// Bytes no GBK decoder accepts whole (a lead byte before a control byte, 0x80, 0xFF).
const std::string kNotGbk = "\x81\x0a\x80\xff<p>x</p>\xfe";
// Bytes no UTF-8 decoder accepts (an overlong form, a lone continuation, 0xFF).
const std::string kNotUtf8 = "<html>\xc0\xaf\x80\xff\xe4\xb8</html>";

const std::string& overCapBody() {
  static const std::string body(32u * 1024 * 1024 + 1, 'x');
  return body;
}

constexpr int kStallMs = 1000;
// Past the stall time-out for a POST too: curl averages the speed over a few
// seconds, and the request's own upload counts until it leaves that window.
constexpr int kHoldMs = kStallMs + 7000;

// What the expected messages are built from: the site name, the selected task
// and the body the fault answered with.
struct Ctx {
  std::string site;
  std::string taskId;
  std::string body;
};
using Msg = std::string (*)(const Ctx&);
// The message boxes a cell must show, in order; nullopt: the fault cannot be
// staged for this request (the note in the table says why).
using Expect = std::optional<std::vector<Msg>>;
const Expect kSilence = std::vector<Msg>{};
const Expect kNotStaged = std::nullopt;

// Messages, named for their table entries.
const Msg loginNet = [](const Ctx& c) { return msg::LoginNetworkFailure(c.site); };
const Msg loginData = [](const Ctx& c) { return msg::LoginDataError(c.site); };
const Msg loggedIn = [](const Ctx&) { return msg::LoggedIn(); };
const Msg refreshFailed = [](const Ctx&) { return msg::RefreshFailed(); };
const Msg regNet = [](const Ctx& c) { return msg::RegistrationNetworkFailure(c.site); };
const Msg regFailed = [](const Ctx& c) { return msg::RegistrationFailed(c.site); };
const Msg rechargeNet = [](const Ctx&) { return msg::RechargeNetworkFailure(); };
const Msg rechargeFailed = [](const Ctx&) { return msg::RechargeFailed(); };
const Msg publishNet = [](const Ctx& c) { return msg::PublishNetworkFailure(c.site); };
const Msg publishEmpty = [](const Ctx& c) { return msg::PublishEmptyAnswer(c.site); };
const Msg platformReason = [](const Ctx& c) { return publishing::platformReason(c.body); };
const Msg answerItself = [](const Ctx& c) { return c.body; };
const Msg addNet = [](const Ctx& c) { return msg::AddVotesNetworkFailure(c.site); };
const Msg addRefused = [](const Ctx& c) { return msg::AddVotesRefused(c.taskId, c.site); };
const Msg stopNet = [](const Ctx& c) { return msg::StopNetworkFailure(c.taskId); };
const Msg stopRefused = [](const Ctx& c) { return msg::StopRefused(c.taskId, c.body); };
const Msg limitSet = [](const Ctx& c) { return msg::LimitSet(c.taskId); };
const Msg limitNet = [](const Ctx& c) { return msg::LimitNetworkFailure(c.site); };
const Msg limitRefused = [](const Ctx& c) { return msg::LimitRefused(c.taskId); };
const Msg articleFailed = [](const Ctx&) { return msg::ArticleFetchFailed(); };
const Msg articleWithoutPoll = [](const Ctx&) { return msg::ArticleWithoutPoll(); };
const Msg thirdParty = [](const Ctx&) { return msg::ThirdPartyPoll(); };
const Msg pollFailed = [](const Ctx&) { return msg::PollFetchFailed(); };
const Msg handedOver = [](const Ctx&) { return msg::HandedOver(); };

Expect say(std::initializer_list<Msg> messages) { return std::vector<Msg>(messages); }

class FaultCell;

// One kind of request. Five transport-level faults (reset mid-body, held
// past the stall time-out, 404, 500, a body over the cap) share the `network`
// column: every handler sees them as one failure. A refusing site refuses
// every request of the handler, not just this one (`refused`).
struct Row {
  const char* request;
  sim::Site site;
  const char* path;  // as the stand-in matches it, without the query
  int after;         // requests to the same path earlier in the same handler
  void (*prepare)(FaultCell&);  // before the fault is staged
  void (*press)(FaultCell&);
  QPushButton* (*button)(FaultCell&);  // re-enabled afterwards; nullptr where the handler has none
  Expect network, refused, moved301, found302, empty, notGbk, notUtf8;
};

class FaultCell : public ::testing::TestWithParam<std::tuple<size_t, int>> {
 protected:
  FaultCell() { QStandardPaths::setTestModeEnabled(true); }

  Settings settings() const {
    Settings settings = settingsFor(server.platformBase());
    settings.announcementUrl = server.announcementUrl();
    settings.connectTo = server.connectTo();
    settings.httpLimits.connectSeconds = 1;
    settings.httpLimits.stallSeconds = kStallMs / 1000;
    return settings;
  }

 public:
  void enterSession() {
    form().UserName = "bars";
    form().Password = server.openSession("bars");
    form().Edit7->setText(QString::fromStdString("Cookie: user=bars;pass=" + form().Password));
  }

  // Logged in with the list filled and the first task selected. The list is
  // put in directly: the worker would add its second's pause to every cell.
  void selectTask() {
    enterSession();
    HttpClient client;
    form().ReplaceTaskList(client.get(task_list::url(server.platformBase(), "bars", form().Password)));
    ASSERT_GT(form().ListBox1->count(), 0);
    form().ListBox1->setCurrentRow(0);
  }

  // A second run of the announcement worker, as the window starts one.
  void startAnnouncement() {
    announcement.emplace(settings(), form().Memo3);
    announcement->start();
  }

  void analyse(const char* link) {
    form().Memo1->setPlainText(link);
    QTest::mouseClick(form().Button1, Qt::LeftButton);
  }

  TForm1& form() { return *windows->form1; }

  sim::SimServer server{frozenDemo()};
  DialogRecorder dialogs;
  std::optional<Windows> windows;
  std::optional<getgg> announcement;
  int64_t taskId = 0;
};

void clickOn(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

void nothing(FaultCell&) {}
void enterSession(FaultCell& c) { c.enterSession(); }
void selectTask(FaultCell& c) { c.selectTask(); }

void fillLogIn(FaultCell& c) {
  c.form().Edit1->setText("bars");
  c.form().Edit2->setText("pw");
}

// A name of its own per cell: a registration that got through keeps its name.
void fillRegistration(FaultCell& c) {
  static int serial = 0;
  TForm6& form6 = *c.windows->form6;
  form6.Edit1->setText(QString("newbie%1").arg(++serial));
  form6.Edit2->setText("secret7");
  form6.Edit3->setText("123");
}

void fillPageTask(FaultCell& c, QLineEdit* quantity, QLineEdit* address) {
  c.enterSession();
  quantity->setText("10");
  address->setText("http://mp.weixin.qq.com/s/AbC");
}

// The window's own fetch at start has landed; Memo3 then stands until the cell's fetch replaces it.
void awaitAnnouncement(FaultCell& c) {
  ASSERT_TRUE(eventually([&c] { return c.form().Memo3->toPlainText().contains(Q("欢迎使用")); }));
  c.form().Memo3->setPlainText("-");
}

QPushButton* logInButton(FaultCell& c) { return c.form().Button4; }
QPushButton* limitButton(FaultCell& c) { return c.form().Button18; }
QPushButton* analyseButton(FaultCell& c) { return c.form().Button1; }

const Row kRows[] = {
    // request, site, path, after, prepare, press, button,
    //   network, refused, 301, 302, empty 200, not GBK, not UTF-8
    // A redirect is the log-in's success; one to a page without the session is a data error.
    {"log-in", sim::Site::Platform, "/dl.php", 0, fillLogIn, [](FaultCell& c) { clickOn(c.form().Button4); }, logInButton,
     say({loginNet, loginData}), say({loginNet, loginData}), say({loginData}), say({loginData}), say({loginData}),
     say({loginData}), say({loginData})},
    // A failed GET behind the redirect counts as a failed log-in; so does a second redirect.
    {"log-in redirect GET", sim::Site::Platform, "/user.php", 0, fillLogIn,
     [](FaultCell& c) { clickOn(c.form().Button4); }, logInButton, say({loginNet, loginData}), kNotStaged,
     say({loginNet, loginData}), say({loginNet, loginData}), say({loginData}), say({loginData}), say({loginData})},
    // The picture never speaks: every column is the log-in's own success.
    {"payment picture", sim::Site::Platform, "/zfb.bmp", 0, fillLogIn, [](FaultCell& c) { clickOn(c.form().Button4); },
     logInButton, say({loggedIn}), kNotStaged, say({loggedIn}), say({loggedIn}), say({loggedIn}), say({loggedIn}),
     say({loggedIn})},
    // The registration button is never disabled.
    {"registration", sim::Site::Platform, "/zc.php", 0, fillRegistration,
     [](FaultCell& c) { clickOn(c.windows->form6->Button1); }, nullptr, say({regNet, regFailed}),
     say({regNet, regFailed}), say({regFailed}), say({regFailed}), say({regFailed}), say({regFailed}), say({regFailed})},
    {"account page (registration redirect GET)", sim::Site::Platform, "/user.php", 0, fillRegistration,
     [](FaultCell& c) { clickOn(c.windows->form6->Button1); }, nullptr, say({regNet, regFailed}), kNotStaged,
     say({regNet, regFailed}), say({regNet, regFailed}), say({regFailed}), say({regFailed}), say({regFailed})},
    // A page without the balance marker is silent.
    {"balance", sim::Site::Platform, "/user.php", 0, enterSession, [](FaultCell& c) { clickOn(c.form().Button10); },
     [](FaultCell& c) { return c.form().Button10; }, say({refreshFailed}), say({refreshFailed}), say({refreshFailed}),
     say({refreshFailed}), kSilence, kSilence, kSilence},
    {"recharge", sim::Site::Platform, "/user.php", 0,
     [](FaultCell& c) {
       enterSession(c);
       c.windows->form7->Edit1->setText("2026121722001400000000000001");
     },
     [](FaultCell& c) { clickOn(c.windows->form7->Button1); }, [](FaultCell& c) { return c.windows->form7->Button1; },
     say({rechargeNet, rechargeFailed}), say({rechargeNet, rechargeFailed}), say({rechargeFailed}),
     say({rechargeFailed}), say({rechargeFailed}), say({rechargeFailed}), say({rechargeFailed})},
    // Only a 302 is the platform's success; a 301 is a network failure.
    {"vote task", sim::Site::Platform, "/user.php", 0,
     [](FaultCell& c) {
       enterSession(c);
       c.form().Edit3->setText(Q("进入网址 投 张三"));
       c.form().Edit4->setText("http://vote.example.com/a?id=18");
       c.form().Edit5->setText("10");
     },
     [](FaultCell& c) { clickOn(c.form().Button17); }, [](FaultCell& c) { return c.form().Button17; },
     say({publishNet}), say({publishNet}), say({publishNet}), kNotStaged, say({publishEmpty}), say({platformReason}),
     say({platformReason})},
    // The window keeps both page-task buttons disabled; a busy flag guards each handler.
    {"follower task", sim::Site::Platform, "/api.php", 0,
     [](FaultCell& c) { fillPageTask(c, c.form().Edit14, c.form().Edit12); },
     [](FaultCell& c) { c.form().Button12Click(); }, nullptr, say({publishNet, publishEmpty}),
     say({publishNet, publishEmpty}), say({publishNet, publishEmpty}), say({publishNet, publishEmpty}),
     say({publishEmpty}), say({answerItself}), say({answerItself})},
    {"read task", sim::Site::Platform, "/api.php", 0,
     [](FaultCell& c) { fillPageTask(c, c.form().Edit20, c.form().Edit18); },
     [](FaultCell& c) { c.form().Button15Click(); }, nullptr, say({publishNet, publishEmpty}),
     say({publishNet, publishEmpty}), say({publishNet, publishEmpty}), say({publishNet, publishEmpty}),
     say({publishEmpty}), say({answerItself}), say({answerItself})},
    // The list never speaks: it keeps its lines and the wait ends. With the
    // site down, the balance re-read before it fails too.
    {"task list", sim::Site::Platform, "/getslist.php", 0, enterSession,
     [](FaultCell& c) { clickOn(c.form().Button11); }, [](FaultCell& c) { return c.form().Button11; }, kSilence,
     say({refreshFailed}), kSilence, kSilence, kSilence, kSilence, kSilence},
    // With the site down, the balance re-read after it fails too.
    {"add votes", sim::Site::Platform, "/add.php", 0, selectTask,
     [](FaultCell& c) {
       c.dialogs.inputAnswers = {QString("5")};
       clickOn(c.form().Button8);
     },
     [](FaultCell& c) { return c.form().Button8; }, say({addNet}), say({addNet, refreshFailed}), say({addNet}),
     say({addNet}), say({addRefused}), say({addRefused}), say({addRefused})},
    {"stop", sim::Site::Platform, "/add.php", 0, selectTask, [](FaultCell& c) { clickOn(c.form().Button9); },
     [](FaultCell& c) { return c.form().Button9; }, say({stopNet}), say({stopNet}), say({stopNet}), say({stopNet}),
     say({stopRefused}), say({stopRefused}), say({stopRefused})},
    // An unread limit is silent and the typed one is still set; with the site down, setting it fails.
    {"limit read", sim::Site::Platform, "/fbi.php", 0, selectTask,
     [](FaultCell& c) {
       c.dialogs.inputAnswers = {QString("20")};
       clickOn(c.form().Button18);
     },
     limitButton, say({limitSet}), say({limitNet}), say({limitSet}), say({limitSet}), say({limitSet}), say({limitSet}),
     say({limitSet})},
    {"limit set", sim::Site::Platform, "/fbi.php", 1, selectTask,
     [](FaultCell& c) {
       c.dialogs.inputAnswers = {QString("20")};
       clickOn(c.form().Button18);
     },
     limitButton, say({limitNet}), kNotStaged, say({limitNet}), say({limitNet}), say({limitRefused}),
     say({limitRefused}), say({limitRefused})},
    {"article", sim::Site::WeChat, "/s/vote-teacher", 0, nothing,
     [](FaultCell& c) { c.analyse("http://mp.weixin.qq.com/s/vote-teacher"); }, analyseButton, say({articleFailed}),
     say({articleFailed}), say({articleFailed}), say({articleFailed}), say({articleWithoutPoll}),
     say({articleWithoutPoll}), say({articleWithoutPoll})},
    // A short link's 302 is its success; a page it answers itself is no WeChat article.
    {"short link", sim::Site::WeChat, "/teach5", 0, nothing, [](FaultCell& c) { c.analyse("http://url.cn/teach5"); },
     analyseButton, say({articleFailed}), say({articleFailed}), say({articleFailed}), kNotStaged, say({thirdParty}),
     say({thirdParty}), say({thirdParty})},
    // A page without poll data is no failure: the pass ends with its hand-over.
    {"poll page", sim::Site::WeChat, "/mp/newappmsgvote", 0, nothing,
     [](FaultCell& c) { c.analyse("http://mp.weixin.qq.com/s/vote-teacher"); }, analyseButton, say({pollFailed}),
     kNotStaged, say({pollFailed}), say({pollFailed}), say({handedOver}), say({handedOver}), say({handedOver})},
    // Never a word; a failure is retried (the check on Memo3).
    {"announcement", sim::Site::Announcement, "/gg1.txt", 0, awaitAnnouncement,
     [](FaultCell& c) { c.startAnnouncement(); }, nullptr, kSilence, kSilence, kSilence, kSilence, kSilence, kSilence,
     kSilence},
};

Expect expected(const Row& row, Column column) {
  switch (column) {
    case Refused:
      return row.refused;
    case Moved301:
      return row.moved301;
    case Found302:
      return row.found302;
    case Empty200:
      return row.empty;
    case NotGbk:
      return row.notGbk;
    case NotUtf8:
      return row.notUtf8;
    default:
      return row.network;
  }
}

// The answer body a column stages, where it has one.
std::string bodyOf(Column column) {
  switch (column) {
    case NotGbk:
      return kNotGbk;
    case NotUtf8:
      return kNotUtf8;
    case OverCap:
      return overCapBody();
    default:
      return {};
  }
}

sim::Fault faultFor(Column column, int after) {
  sim::Fault fault;
  fault.times = 1;
  fault.after = after;
  fault.body = bodyOf(column);
  switch (column) {
    case ResetMidBody:
      fault.kind = sim::Fault::Kind::CutBody;
      fault.body = std::string(4096, 'x');
      fault.cutAfter = 100;
      break;
    case HeldPastStall:
      fault.kind = sim::Fault::Kind::Hold;
      fault.holdMs = kHoldMs;
      break;
    case Moved301:
    case Found302:
      fault.status = column == Moved301 ? 301 : 302;
      fault.headers = {{"Location", "/index.php"}};
      break;
    case NotFound404:
      fault.status = 404;
      break;
    case Error500:
      fault.status = 500;
      break;
    default:
      fault.status = 200;
      break;
  }
  return fault;
}

// Threads of the program's three workers, by the names they give themselves.
int workerThreads() {
  int count = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name == "getgg" || name == "xiancheng" || name == "xiancheng1") ++count;
  }
  return count;
}

TEST_P(FaultCell, EndsAsSpecified) {
  const Row& row = kRows[std::get<0>(GetParam())];
  const auto column = static_cast<Column>(std::get<1>(GetParam()));
  const Expect expect = expected(row, column);
  if (!expect) GTEST_SKIP() << "not stageable for this request";

  server.createAccount("bars", "pw", 100000, 10);
  {  // one task to select
    HttpClient client;
    client.addHeaderLine("Cookie: user=bars;pass=" + server.openSession("bars"));
    client.setFieldEncoding(false);
    client.postForm(server.platformBase() + "/user.php",
                    {"yq=" + G("进入网址 投 张三") + "&wz=http://example.com/v&drjs=3&dj=3&xs=0&dq=&is=0&sl=50&gzh=&1=+"});
  }
  const std::vector<sim::TaskInfo> tasks = server.tasks("bars");
  ASSERT_FALSE(tasks.empty());
  taskId = tasks.front().id;

  windows.emplace(settings(), dialogs);
  form().show();
  row.prepare(*this);
  if (column == Refused) {
    server.setRefusing(row.site, true);
  } else {
    server.scriptFault(row.site, row.path, faultFor(column, row.after));
  }

  // A timer that keeps firing while the handler runs shows the window answering.
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
  ticker.start(20);
  QElapsedTimer clock;
  clock.start();
  row.press(*this);
  const qint64 pressMs = clock.elapsed();
  ticker.stop();
  if (pressMs > 300) {
    EXPECT_GT(ticks, 0) << "the window stopped answering for " << pressMs << " ms";
  }
  bool zeroTimerFired = false;
  QTimer::singleShot(0, [&zeroTimerFired] { zeroTimerFired = true; });
  EXPECT_TRUE(eventually([&] { return zeroTimerFired; }));

  if (column == Refused) server.setRefusing(row.site, false);

  const Ctx ctx{server.platformBase().substr(std::string("http://").size()), std::to_string(taskId), bodyOf(column)};
  QStringList want;
  for (Msg message : *expect) want << gbk::toQString(message(ctx));
  EXPECT_EQ(dialogs.texts(), want);
  EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("\n").toStdString();
  if (row.button != nullptr) {
    EXPECT_TRUE(row.button(*this)->isEnabled());
  }
  if (row.site == sim::Site::Announcement) {
    // A failure is retried; an answer, whatever its bytes, is shown as it came.
    const bool answered = column == Empty200 || column == NotGbk || column == NotUtf8;
    const QString shown = gbk::toQString(bodyOf(column));
    EXPECT_TRUE(eventually(
        [&] { return answered ? form().Memo3->toPlainText() == shown : form().Memo3->toPlainText().contains(Q("欢迎使用")); },
        std::chrono::milliseconds(8000)))
        << form().Memo3->toPlainText().toStdString();
  }

  if (announcement) {
    announcement->requestInterruption();
    announcement->wait();
  }
  announcement.reset();
  windows.reset();
  EXPECT_TRUE(eventually([] { return workerThreads() == 0; }, std::chrono::milliseconds(8000)))
      << workerThreads() << " worker threads left";
}

std::string cellName(const ::testing::TestParamInfo<std::tuple<size_t, int>>& info) {
  std::string name = kRows[std::get<0>(info.param)].request;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name + "__" + kColumnNames[std::get<1>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Matrix, FaultCell,
                         ::testing::Combine(::testing::Range<size_t>(0, std::size(kRows)),
                                            ::testing::Range(0, static_cast<int>(kColumns))),
                         cellName);

}  // namespace
