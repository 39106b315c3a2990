// The real message boxes show what they are given as it stands.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "app/qt_dialogs.h"

namespace {

TEST(QtDialogsTest, MessagesAreNeverReadAsMarkup) {
  QtDialogs dialogs;
  const QString page = "<html><b>busy</b><img src=\"/etc/x.png\"></html>";
  std::vector<std::pair<QString, Qt::TextFormat>> shown;
  // Closes the box once it is open, noting what it shows.
  QTimer closer;
  closer.setInterval(10);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    shown.emplace_back(box->text(), box->textFormat());
    box->accept();
  });
  closer.start();
  dialogs.showMessage("caption", page);
  dialogs.showError(page);
  EXPECT_EQ(shown, (std::vector<std::pair<QString, Qt::TextFormat>>{{page, Qt::PlainText}, {page, Qt::PlainText}}));
}

}  // namespace
