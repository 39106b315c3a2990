// Renders every window, and every page of the main window, to PNG files offscreen:
//   tolvaro-screens OUTPUT_DIR
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QPlainTextEdit>
#include <QPixmap>
#include <QTabWidget>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "account/recharge_window.h"
#include "account/registration_window.h"
#include "analysis/poll.h"
#include "analysis/target_dialog.h"
#include "analysis/trend_window.h"
#include "app/application_font.h"
#include "app/main_window.h"
#include "app/qt_dialogs.h"
#include "app/windows.h"
#include "console/task_list_box.h"
#include "net/gbk.h"

namespace {

bool save(QWidget& window, const QDir& dir, const QString& name) {
  window.show();
  QApplication::processEvents();
  const QString path = dir.filePath(name + ".png");
  const bool saved = window.grab().save(path);
  std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(path));
  return saved;
}

// A poll page as WeChat serves it, of three groups, for the board's picture;
// it closes two days and a few hours from now, so the countdown shows days.
std::string demoPollPage() {
  const int64_t closes = QDateTime::currentSecsSinceEpoch() + 2 * 86400 + 5 * 3600 + 17 * 60;
  return "<script>var voteInfo={\"title\":\"第三届校园歌手大赛网络人气投票\",\"vote_permission\":2,"
         "\"expire_time\":" + std::to_string(closes) + ",\"total_person\":8455,\"vote_subject\":["
         "{\"type\":1,\"title\":\"男生组\",\"options\":[{\"name\":\"周子轩\",\"cnt\":1204,\"id\":1},"
         "{\"name\":\"吴昊\",\"cnt\":998,\"id\":2},{\"name\":\"郑凯\",\"cnt\":1530,\"id\":3}]},"
         "{\"type\":1,\"title\":\"女生组\",\"options\":[{\"name\":\"林小雨\",\"cnt\":2210,\"id\":1},"
         "{\"name\":\"何雪\",\"cnt\":1876,\"id\":2}]}]};if(!voteInfo){alert('参数错误');}</script>";
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  setUpApplication(app);
  const QDir dir(argc > 1 ? argv[1] : "screens");
  QDir().mkpath(dir.path());

  QtDialogs dialogs;
  Windows windows(Settings::fromBuild(), dialogs);
  bool ok = true;
  TForm1& main = *windows.form1;
  // The console shows best with tasks listed, one selected and one wider than the list.
  main.ReplaceTaskList(gbk::fromUtf8(
      "ID:1001 状态:进行中 进度:120/500 限速:30 要求:关注公众号 城南社区，发送 投票 ，搜索 18 号，投票 "
      "网址:http://mp.weixin.qq.com/s/demo1\r\n"
      "ID:1002 状态:已完成 进度:300/300 限速:0 要求:进入网址 投 张三 网址:http://vote.example.com/p/7\r\n"
      "ID:1003 状态:已终止 进度:40/200 限速:50 要求:关注公众号 青年之声，回复 投票 获取链接，搜索 编号 7 ，点击投票，"
      "每个微信号只投一次 网址:http://mp.weixin.qq.com/s/demo3\r\n"));
  static_cast<TaskListBox*>(main.ListBox1)->fitHorizontalExtent();
  main.ListBox1->setCurrentRow(0);
  for (int page = 0; page < main.PageControl1->count(); ++page) {
    main.PageControl1->setCurrentIndex(page);
    ok &= save(main, dir, "TForm1-" + main.PageControl1->widget(page)->objectName());
  }
  // The vote form in official mode, with the third-party controls hidden.
  main.PageControl1->setCurrentIndex(0);
  main.EnterOfficialMode();
  ok &= save(main, dir, "TForm1-TabSheet1-official");
  main.EnterThirdPartyMode();
  // The first page again, with the board of an analysed poll and a target ranked.
  main.PageControl1->setCurrentIndex(0);
  main.Memo1->setPlainText("http://mp.weixin.qq.com/s/vote-singers");
  main.ShowPoll(analysis::parsePoll(demoPollPage()));
  main.ComboBox1->setEditText(QString::fromUtf8("[第1分组,第2项] 吴昊"));
  main.RankTarget();
  main.FollowCheck->setChecked(true);
  main.ShowCloseCountdown();
  ok &= save(main, dir, "TForm1-TabSheet1-board");
  main.FollowCheck->setChecked(false);
  // The trend window before any pass: the hint in place of empty axes.
  main.Trend.clear();
  main.TrendButtonClick();
  ok &= save(*main.TrendForm, dir, "TrendWindow-empty");
  // A target that overtakes its group's leader in the night, one pass a minute
  // from 23:00 to 01:00, and leads after it: the leader, then the runner-up.
  const QDateTime eleven(QDate::currentDate(), QTime(23, 0));
  const int64_t closes = QDateTime::currentSecsSinceEpoch() + 2 * 86400 + 5 * 3600;
  main.Trend.clear();
  for (int pass = 0; pass < 120; ++pass) {
    analysis::TrendSample sample;
    sample.timeMs = eleven.toMSecsSinceEpoch() + pass * 60000;
    sample.votes = 998 + pass * 6 + (pass % 3) * 2;
    const int32_t leader = 1204 + pass * 3;  // the runner-up once overtaken
    sample.rankInGroup = sample.votes > leader ? 1 : 2;
    sample.rankOnPage = sample.rankInGroup + 1;
    sample.groupTop = sample.rankInGroup == 1 ? sample.votes : leader;
    if (sample.rankInGroup == 1) sample.runnerUp = leader;
    sample.voters = 8455 + pass * 11;
    sample.closingTime = closes;
    main.Trend.record("http://mp.weixin.qq.com/s/vote-singers", gbk::fromUtf8("[第1分组,第2项] 吴昊"), sample);
  }
  main.TrendButtonClick();
  ok &= save(*main.TrendForm, dir, "TrendWindow");
  ok &= save(*windows.form3, dir, "TForm3");
  ok &= save(*windows.form6, dir, "TForm6");
  ok &= save(*windows.form7, dir, "TForm7");
  std::fflush(stdout);
  // The announcement worker may still be waiting on the network; don't wait for it.
  std::_Exit(ok ? 0 : 1);
}
