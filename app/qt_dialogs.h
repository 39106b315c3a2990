/*
 * Declares QtDialogs, the Dialogs implementation backed by real Qt windows, where every override
 * except openUrl blocks until the user answers.
 */
#pragma once
#include "app/dialogs.h"

// The real dialogs: QMessageBox, QInputDialog, QDesktopServices, QFileDialog.
class QtDialogs : public Dialogs {
 public:
  void showMessage(const QString& caption, const QString& text) override;
  void showError(const QString& text) override;
  QString inputBox(const QString& caption, const QString& prompt, const QString& defaultText) override;
  void openUrl(const QString& url) override;
  // Returns only once the window is hidden, closed or destroyed.
  void execModal(QWidget& window) override;
  bool confirm(const QString& caption, const QString& question) override;
  QString saveFileName(const QString& caption, const QString& filter) override;
};
