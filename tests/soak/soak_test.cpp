// Long runs of the two repeated jobs of the window, the analysis pass and the
// task-list refresh, against the stand-in: the resident memory must settle
// once the first passes have filled the caches, and nothing may leak (the
// sanitizer build checks leaks at exit). An analysis pass waits on the
// window's 100 ms re-check and the list worker rests 1 s after each fetch, so
// a run lasts about 20 minutes: it runs only when TOLVARO_SOAK is set
// (scripts/soak.sh).
#include <QListWidget>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "analysis/analysis_fixture.h"

namespace {

constexpr int kPasses = 1000;
constexpr int kWarmUpPasses = 100;
// The window's own state is the same after every pass; what may still move
// is the allocator's arenas and Qt's glyph and style caches, a few hundred
// KiB on this machine. 4 MiB stays clear of that noise while a leak of even
// 5 KiB per pass (900 passes after the warm-up) crosses it.
constexpr double kGrowthBoundMiB = 4.0;

double residentMiB() {
  long size = 0;
  long resident = 0;
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  const int read = std::fscanf(statm, "%ld %ld", &size, &resident);
  std::fclose(statm);
  if (read != 2) return 0;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer holds freed blocks in its quarantine (256 MiB), so the
// resident figure grows with every free; the leak check at exit judges there.
constexpr bool kResidentMeaningful = false;
#else
constexpr bool kResidentMeaningful = true;
#endif

class SoakTest : public AnalysisTest {
 protected:
  void SetUp() override {
    if (std::getenv("TOLVARO_SOAK") == nullptr) GTEST_SKIP() << "set TOLVARO_SOAK=1 (scripts/soak.sh)";
  }

  // Runs `pass` kPasses times; the resident memory after the warm-up and at the end.
  void soak(const char* what, const std::function<void()>& pass) {
    double afterWarmUp = 0;
    for (int k = 1; k <= kPasses; ++k) {
      pass();
      if (HasFatalFailure()) return;
      if (k == kWarmUpPasses) afterWarmUp = residentMiB();
    }
    const double atEnd = residentMiB();
    std::printf("%s: resident %.1f MiB after %d passes, %.1f MiB after %d (growth %.2f MiB, bound %.1f)\n", what,
                afterWarmUp, kWarmUpPasses, atEnd, kPasses, atEnd - afterWarmUp, kGrowthBoundMiB);
    if (kResidentMeaningful) {
      EXPECT_LE(atEnd - afterWarmUp, kGrowthBoundMiB) << what;
    }
  }
};

TEST_F(SoakTest, AnalysisPassesKeepMemoryFlat) {
  dialogs.modalActions.push_back([this](QWidget&) { form3.ComboBox1->setEditText(Q("林小雨")); });
  form.show();
  soak("analysis", [this] {
    analyse(article("vote-singers"));
    // Every pass ends in the hand-over to the vote form and nothing else.
    ASSERT_EQ(dialogs.texts(), QStringList{Q("已自动生成任务要求，只需要填写票数即可")});
    ASSERT_EQ(groupBoxes(), 3u);
    ASSERT_EQ(form.OptionButtonTable[4]->text(), Q("[第2分组,第1项] 林小雨-->2210票"));
    dialogs.boxes.clear();
    dialogs.modalWindows.clear();
  });
}

TEST_F(SoakTest, TaskListRefreshesKeepMemoryFlat) {
  server.createAccount("soak", "pw", 100000, 10);
  form.UserName = "soak";
  form.Password = server.openSession("soak");
  form.Edit7->setText(QString::fromStdString("Cookie: user=soak;pass=" + form.Password));
  for (int task = 0; task < 20; ++task) {
    HttpClient client;
    client.addHeaderLine(form.Edit7->text().toStdString());
    client.setFieldEncoding(false);
    client.postForm(server.platformBase() + "/user.php",
                    {"yq=" + G("投 林小雨") + "&wz=http://example.com/v&drjs=3&dj=3&xs=0&dq=&is=0&sl=" +
                     std::to_string(10 + task) + "&gzh=&1=+"});
  }
  ASSERT_EQ(server.tasks("soak").size(), 20u);
  form.show();
  soak("task list", [this] {
    form.TaskListDone = false;
    form.StartTaskListRefresh();
    waitUntil([this] { return form.TaskListDone.load(); });
    ASSERT_EQ(form.ListBox1->count(), 20);
  });
  EXPECT_TRUE(dialogs.boxes.empty());
}

}  // namespace
