#pragma once
// The main window pointed at an in-process stand-in that serves the demo's
// WeChat articles, short links and polls, with every dialog recorded.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "account/platform_fixture.h"
#include "analysis/analysis_look.h"
#include "analysis/target_dialog.h"

// The tip a pass shows when it hands the vote-task form over.
inline const QString kHandedOver = Q("已自动生成任务要求，只需要填写票数即可");

class AnalysisTest : public ::testing::Test {
 protected:
  static Settings settingsOf(const sim::SimServer& server) {
    Settings settings = settingsFor(server.platformBase());
    settings.connectTo = server.connectTo();
    return settings;
  }

  void analyse(const QString& link) {
    form.Memo1->setPlainText(link);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
  }

  static QString article(const char* key) { return Q("http://mp.weixin.qq.com/s/") + key; }

  static QColor textColor(QWidget* control) { return control->palette().color(QPalette::Text); }
  static QColor labelColor(QWidget* control) { return control->palette().color(QPalette::WindowText); }

  // Captions of the recorded boxes that carry "提示".
  QStringList tips() const {
    QStringList list;
    for (const RecordedBox& box : dialogs.boxes)
      if (box.caption == Q("提示")) list << box.text;
    return list;
  }

  size_t groupBoxes() const {
    return std::count_if(form.GroupBoxTable.begin(), form.GroupBoxTable.end(), [](auto* box) { return box != nullptr; });
  }

  // Runs `step` once in each wait between two passes, with the pass's number.
  void onEachWait(const std::function<void(int pass)>& step) {
    waitWatcher.setInterval(50);
    QObject::connect(&waitWatcher, &QTimer::timeout, [this, step] {
      const int pass = form.Label18->text().toInt();
      if (pass == waitsSeen || !form.Button1->isEnabled() || groupBoxes() == 0) return;
      waitsSeen = pass;
      step(pass);
    });
    waitWatcher.start();
  }

  sim::SimServer server{frozenDemo()};
  DialogRecorder dialogs;
  Windows windows{settingsOf(server), dialogs};
  TForm1& form = *windows.form1;
  TForm3& form3 = *windows.form3;
  QTimer waitWatcher;
  int waitsSeen = 0;
};
