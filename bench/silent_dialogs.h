#pragma once
// Dialogs that answer at once and show nothing: a benchmark has no one to click.
#include "app/dialogs.h"

class SilentDialogs : public Dialogs {
 public:
  void showMessage(const QString&, const QString&) override {}
  void showError(const QString&) override {}
  QString inputBox(const QString&, const QString&, const QString& defaultText) override { return defaultText; }
  void openUrl(const QString&) override {}
  void execModal(QWidget&) override {}
  bool confirm(const QString&, const QString&) override { return false; }
  QString saveFileName(const QString&, const QString&) override { return QString(); }
};
