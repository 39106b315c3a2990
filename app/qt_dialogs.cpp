/*
 * Implements the Dialogs interface with Qt's message boxes, input dialog, URL opener and file
 * dialog. The message, error and question boxes set plain-text format, so their text is never read
 * as markup. execModal shows a window application-modal and spins a WindowWait until the window is
 * hidden, closed or destroyed. A HideWatcher event filter and the window's destroyed signal report
 * those events, and once the wait ends the filter and the modality are undone, but only if the
 * window still exists.
 */
#include "app/qt_dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include "net/wait.h"

namespace {

// Boxes show the platform's own words, which must never be read as markup.
void showBox(QMessageBox::Icon icon, const QString& caption, const QString& text) {
  QMessageBox box(icon, caption, text, QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace

void QtDialogs::showMessage(const QString& caption, const QString& text) {
  showBox(QMessageBox::Information, caption, text);
}

void QtDialogs::showError(const QString& text) {
  showBox(QMessageBox::Critical, QApplication::applicationName(), text);
}

QString QtDialogs::inputBox(const QString& caption, const QString& prompt, const QString& defaultText) {
  QInputDialog dialog;
  dialog.setWindowTitle(caption);
  dialog.setLabelText(prompt);
  dialog.setTextValue(defaultText);
  dialog.setInputMode(QInputDialog::TextInput);
  // Caps typed input at 255 characters by reaching the dialog's own line edit; if findChild finds
  // none, the cap is simply skipped.
  if (auto* field = dialog.findChild<QLineEdit*>()) field->setMaxLength(255);
  // Cancel or close gives back defaultText, so a caller cannot tell a cancel from accepting the
  // default unchanged.
  return dialog.exec() == QDialog::Accepted ? dialog.textValue() : defaultText;
}

void QtDialogs::openUrl(const QString& url) {
  const QUrl address(url);
  // Only web pages: an address from outside must not start a local program.
  if (address.scheme() == "http" || address.scheme() == "https") QDesktopServices::openUrl(address);
}

namespace {

// Wakes a wait when the window it watches is hidden or closed.
class HideWatcher : public QObject {
 public:
  explicit HideWatcher(WindowWait& wait) : wait_(wait) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Hide || event->type() == QEvent::Close) wait_.wake();
    // Returns false so the event still reaches the window; the filter only observes.
    return false;
  }

 private:
  WindowWait& wait_;
};

}  // namespace

void QtDialogs::execModal(QWidget& window) {
  QPointer<QWidget> guard(&window);
  // The predicate checks guard.isNull() first, so a window deleted during the wait counts as done
  // instead of being dereferenced.
  WindowWait wait([&] { return guard.isNull() || !guard->isVisible(); });
  HideWatcher watcher(wait);
  window.installEventFilter(&watcher);
  // A deleted window also wakes the wait; with watcher as the context object, the connection ends
  // when watcher leaves scope at the end of this method.
  QObject::connect(&window, &QObject::destroyed, &watcher, [&] { wait.wake(); });
  window.setWindowModality(Qt::ApplicationModal);
  window.show();
  wait.run();
  // Skipped when the window was destroyed during the wait, since guard is then null.
  if (guard) {
    guard->removeEventFilter(&watcher);
    guard->setWindowModality(Qt::NonModal);
  }
}

bool QtDialogs::confirm(const QString& caption, const QString& question) {
  QMessageBox box(QMessageBox::Question, caption, question, QMessageBox::Yes | QMessageBox::No);
  box.setTextFormat(Qt::PlainText);
  // No is the default button, so pressing Enter alone never confirms.
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

QString QtDialogs::saveFileName(const QString& caption, const QString& filter) {
  return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, QString(), filter);
}
