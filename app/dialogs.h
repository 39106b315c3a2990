#pragma once
// Every message box, input box, browser hand-over and modal window goes through
// this seam, so tests can record what the program tells the customer.
#include <QString>

class QWidget;

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // A modal box with an OK button.
  virtual void showMessage(const QString& caption, const QString& text) = 0;
  // The general error box for a failure that no handler caught.
  virtual void showError(const QString& text) = 0;
  // OK gives the field's text; Cancel, Escape and closing give defaultText.
  virtual QString inputBox(const QString& caption, const QString& prompt, const QString& defaultText) = 0;
  // Hands an http or https address to the desktop's browser.
  virtual void openUrl(const QString& url) = 0;
  // Shows `window` modally and returns when it is closed.
  virtual void execModal(QWidget& window) = 0;
  // A question with Yes and No; true for Yes.
  virtual bool confirm(const QString& caption, const QString& question) = 0;
  // Asks where to save a file; empty when the customer cancels.
  virtual QString saveFileName(const QString& caption, const QString& filter) = 0;
};
