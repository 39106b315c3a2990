// Renders every window, and every page of the main window, to PNG files offscreen:
//   tolvaro-screens OUTPUT_DIR
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTabWidget>
#include <cstdio>
#include <cstdlib>

#include "account/recharge_window.h"
#include "account/registration_window.h"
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
  // The vote form in official mode, with the third-party controls hidden.
  main.PageControl1->setCurrentIndex(0);
  main.EnterOfficialMode();
  ok &= save(main, dir, "TForm1-TabSheet1-official");
  main.EnterThirdPartyMode();
  ok &= save(*windows.form3, dir, "TForm3");
  ok &= save(*windows.form6, dir, "TForm6");
  ok &= save(*windows.form7, dir, "TForm7");
  std::fflush(stdout);
  // The announcement worker may still be waiting on the network; don't wait for it.
  std::_Exit(ok ? 0 : 1);
}
