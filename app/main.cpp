#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/application_font.h"
#include "app/first_paint_report.h"
#include "app/main_window.h"
#include "app/qt_dialogs.h"
#include "app/windows.h"
#include "net/settings_options.h"

int main(int argc, char** argv) {
  // Read before the application object, which needs a display: --help and a bad option need none.
  QCommandLineParser parser;
  parser.setApplicationDescription("Tolvaro: the task platform's desktop client and WeChat poll-link analyser.");
  addSettingsOptions(parser);
  const Settings settings = settingsFromCommandLine(parser, commandLineArguments(argc, argv));
  QApplication app(argc, argv);
  setUpApplication(app);
  QtDialogs dialogs;
  std::unique_ptr<Windows> windows;
  try {
    windows = std::make_unique<Windows>(settings, dialogs);
  } catch (const std::exception& failure) {
    QMessageBox::critical(nullptr, QApplication::applicationName(), QString::fromLocal8Bit(failure.what()));
    return 1;
  }
  // Closing the main window ends the program at once, whatever workers still run.
  QObject::connect(windows->form1.get(), &TForm1::closed, [] {
    std::fflush(nullptr);
    std::_Exit(0);
  });
  exitAtFirstPaintIfAsked(*windows->form1);
  windows->form1->show();
  try {
    return app.exec();
  } catch (const std::exception& failure) {
    QMessageBox::critical(nullptr, QApplication::applicationName(), QString::fromLocal8Bit(failure.what()));
    return 1;
  }
}
