// The task-list worker: fetch, replacement on the window's thread, the flags.
#include <QListWidget>

#include "account/platform_fixture.h"
#include "support/raw_test_server.h"

namespace {

// Reads every row's text in order, so a whole list compares in one EXPECT.
QStringList listLines(const QListWidget& list) {
  QStringList lines;
  for (int row = 0; row < list.count(); ++row) lines << list.item(row)->text();
  return lines;
}

// The server is declared first and so destroyed last. The destructor's wait runs before any member
// is destroyed, while the server and form still serve the worker.
class TaskListTest : public ::testing::Test {
 protected:
  // Waits for the last worker this test started.
  ~TaskListTest() override {
    if (started) eventually([this] { return form.TaskListDone.load(); }, std::chrono::milliseconds(10000));
  }

  // Sets started so the destructor waits. The returned flag belongs to this refresh alone, unlike
  // the form's shared TaskListDone.
  std::shared_ptr<const std::atomic<bool>> startAs(const std::string& userName, const std::string& password) {
    started = true;
    form.UserName = userName;
    form.Password = password;
    return form.StartTaskListRefresh();
  }

  RawTestServer server;
  DialogRecorder dialogs;
  Windows windows{settingsFor(server.url("")), dialogs};
  TForm1& form = *windows.form1;
  bool started = false;
};

// The answer's empty line stays and its final CR LF adds nothing. The sort ignores case, giving
// "", a, b, C, and the old selection is cleared to row -1. LoginListDone is set along with
// TaskListDone.
TEST_F(TaskListTest, AnswerReplacesTheLinesSortedAndClearsTheSelection) {
  form.ListBox1->addItems({"old 1", "old 2"});
  form.ListBox1->setCurrentRow(1);
  server.enqueue(RawAnswer::ok("b\r\n\r\na\r\nC\r\n"));
  startAs("a b&c", "t#k");
  waitUntil([&] { return form.TaskListDone.load(); });

  EXPECT_EQ(server.request(0).line, "GET /getslist.php?user=a%20b%26c&pass=t%23k HTTP/1.1");
  EXPECT_EQ(listLines(*form.ListBox1), (QStringList{"", "a", "b", "C"}));
  EXPECT_EQ(form.ListBox1->currentRow(), -1);
  EXPECT_TRUE(form.ListBox1->selectedItems().isEmpty());
  EXPECT_TRUE(form.LoginListDone.load());
}

TEST_F(TaskListTest, FailedFetchKeepsTheLinesAndStillSetsBothFlags) {
  form.ListBox1->addItems({"kept"});
  for (RawAnswer failure : {RawAnswer::http("HTTP/1.1 500 Internal Server Error"),
                            RawAnswer::http("HTTP/1.1 302 Found", {"Location: /x"}), RawAnswer{"", 0, true}}) {
    // Both flags are reset per failure, so each wait sees this run's worker and not the previous
    // one.
    form.TaskListDone = false;
    form.LoginListDone = false;
    server.enqueue(failure);
    startAs("bars", "tok");
    waitUntil([&] { return form.TaskListDone.load() && form.LoginListDone.load(); });
    EXPECT_EQ(listLines(*form.ListBox1), QStringList{"kept"});
  }
  // Every failure is silent: no box is shown for any of the three answers.
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(TaskListTest, TwoWorkersAtOnceEachEndsItsOwnWaitAndAnOlderListNeverReplacesANewerOne) {
  // The 3000 given with the slow answer makes it arrive after the fast one.
  server.enqueue(RawAnswer{RawAnswer::ok("slow").bytes, 3000});
  server.enqueue(RawAnswer::ok("fast"));
  const auto slowDone = startAs("slow", "1");
  // Waiting for the first request fixes the order on the wire, so request(1) is the fast worker's.
  ASSERT_TRUE(eventually([&] { return server.requestCount() == 1; }));
  const auto fastDone = startAs("fast", "2");

  waitUntil([&] { return form.TaskListDone.load(); });
  // The shared flag tells of whichever worker ended first; each refresh's own flag of its own worker.
  EXPECT_TRUE(fastDone->load());
  EXPECT_FALSE(slowDone->load());
  EXPECT_EQ(listLines(*form.ListBox1), QStringList{"fast"});
  EXPECT_EQ(server.request(1).line, "GET /getslist.php?user=fast&pass=2 HTTP/1.1");

  // The slow list, started first, arrives last and is dropped.
  waitUntil([&] { return slowDone->load(); });
  EXPECT_EQ(listLines(*form.ListBox1), QStringList{"fast"});
}

TEST_F(TaskListTest, ListOfASessionThatEndedIsDropped) {
  form.ListBox1->addItems({"kept"});
  server.enqueue(RawAnswer{RawAnswer::ok("late").bytes, 500});
  const auto done = startAs("bars", "tok");
  ASSERT_TRUE(eventually([&] { return server.requestCount() == 1; }));
  // Button7Click ends the session while the late answer is still held back; once it lands, the
  // list keeps "kept".
  form.Button7Click();
  waitUntil([&] { return done->load(); });
  EXPECT_EQ(listLines(*form.ListBox1), QStringList{"kept"});
}

TEST_F(TaskListTest, WorkerOutlivingItsWindowTouchesNothing) {
  auto window = std::make_unique<Windows>(settingsFor(server.url("")), dialogs);
  // The test holds its own share of the flags, so they outlive the form and stay readable after
  // window.reset().
  const std::shared_ptr<TaskListFlags> flags = window->form1->taskListFlags;
  server.enqueue(RawAnswer{RawAnswer::ok("late").bytes, 300});
  window->form1->StartTaskListRefresh();
  ASSERT_TRUE(eventually([&] { return server.requestCount() == 1; }));
  window.reset();
  // The answer arrives with no window to take it; the flags still come.
  EXPECT_TRUE(eventually([&] { return flags->TaskListDone.load() && flags->LoginListDone.load(); }));
}

}  // namespace
