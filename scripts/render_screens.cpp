// Renders every window, and every page of the main window, to PNG files offscreen:
//   tolvaro-screens OUTPUT_DIR
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QPixmap>
#include <QTabWidget>
#include <cstdio>
#include <cstdlib>

#include "account/recharge_window.h"
#include "account/registration_window.h"
#include "analysis/poll.h"
#include "analysis/target_dialog.h"
#include "app/application_font.h"
#include "app/main_window.h"
#include "app/qt_dialogs.h"
#include "app/windows.h"

namespace {

bool save(QWidget& window, const QDir& dir, const QString& name) {
  window.show();
  QApplication::processEvents();
  const QString path = dir.filePath(name + ".png");
  const bool saved = window.grab().save(path);
  std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(path));
  return saved;
}

// A poll page as WeChat serves it, of three groups, for the board's picture.
const char* const kDemoPollPage =
    "<script>var voteInfo={\"title\":\"第三届校园歌手大赛网络人气投票\",\"vote_permission\":2,"
    "\"expire_time\":1893456000,\"total_person\":8455,\"vote_subject\":["
    "{\"type\":1,\"title\":\"男生组\",\"options\":[{\"name\":\"周子轩\",\"cnt\":1204,\"id\":1},"
    "{\"name\":\"吴昊\",\"cnt\":998,\"id\":2},{\"name\":\"郑凯\",\"cnt\":1530,\"id\":3}]},"
    "{\"type\":1,\"title\":\"女生组\",\"options\":[{\"name\":\"林小雨\",\"cnt\":2210,\"id\":1},"
    "{\"name\":\"何雪\",\"cnt\":1876,\"id\":2}]}]};if(!voteInfo){alert('参数错误');}</script>";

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
  for (int page = 0; page < main.PageControl1->count(); ++page) {
    main.PageControl1->setCurrentIndex(page);
    ok &= save(main, dir, "TForm1-" + main.PageControl1->widget(page)->objectName());
  }
  // The first page again, with the board of an analysed poll and a target ranked.
  main.PageControl1->setCurrentIndex(0);
  main.Memo1->setPlainText("http://mp.weixin.qq.com/s/vote-singers");
  main.ShowPoll(analysis::parsePoll(kDemoPollPage));
  main.ComboBox1->setEditText(QString::fromUtf8("[第1分组,第2项] 吴昊"));
  main.RankTarget();
  ok &= save(main, dir, "TForm1-TabSheet1-board");
  ok &= save(*windows.form3, dir, "TForm3");
  ok &= save(*windows.form6, dir, "TForm6");
  ok &= save(*windows.form7, dir, "TForm7");
  std::fflush(stdout);
  // The announcement worker may still be waiting on the network; don't wait for it.
  std::_Exit(ok ? 0 : 1);
}
