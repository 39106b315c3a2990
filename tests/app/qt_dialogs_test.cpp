// The real message boxes show what they are given as it stands.
#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "app/qt_dialogs.h"

namespace {

// Each message is passed as a page of HTML, which Qt's automatic format detection would take as
// rich text. So both showMessage and showError must set the box's text unchanged and set its
// format to Qt::PlainText explicitly.
TEST(QtDialogsTest, MessagesAreNeverReadAsMarkup) {
  QtDialogs dialogs;
  const QString page = "<html><b>busy</b><img src=\"/etc/x.png\"></html>";
  std::vector<std::pair<QString, Qt::TextFormat>> shown;
  // Closes the box once it is open, noting what it shows.
  QTimer closer;
  // showMessage blocks inside the box's own event loop, and the timer fires from within that loop,
  // so a 10 ms tick catches each box while it is open.
  closer.setInterval(10);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // Between the two calls no modal widget is up, so that tick does nothing.
    if (box == nullptr) return;
    // Each box is accepted on the tick that records it, so it appears in `shown` only once.
    shown.emplace_back(box->text(), box->textFormat());
    box->accept();
  });
  closer.start();
  dialogs.showMessage("caption", page);
  dialogs.showError(page);
  EXPECT_EQ(shown, (std::vector<std::pair<QString, Qt::TextFormat>>{{page, Qt::PlainText}, {page, Qt::PlainText}}));
}

// The first call is accepted with a chosen file and must return that path; the second is rejected
// and must return an empty QString.
TEST(QtDialogsTest, SaveDialogGivesTheChosenPathOrNothing) {
  QtDialogs dialogs;
  QTemporaryDir dir;
  const QString path = dir.filePath("trend.csv");
  QStringList captions;
  bool accept = true;
  QTimer chooser;
  chooser.setInterval(10);
  QObject::connect(&chooser, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    captions << dialog->windowTitle();
    // Rejecting stands for the user cancelling the dialog.
    if (!accept) return dialog->reject();
    dialog->selectFile(path);
    QMetaObject::invokeMethod(dialog, "accept");
  });
  chooser.start();
  EXPECT_EQ(dialogs.saveFileName("Save CSV", "CSV (*.csv)"), path);
  accept = false;
  EXPECT_EQ(dialogs.saveFileName("Save PNG", "PNG (*.png)"), QString());
  // The captions show that each call passed its own caption as the dialog's window title, in call
  // order.
  EXPECT_EQ(captions, (QStringList{"Save CSV", "Save PNG"}));
}

}  // namespace
