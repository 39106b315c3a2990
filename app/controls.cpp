/*
 * Helpers that recolour a control's text and turn a widget into a titled window of fixed size and
 * place.
 */
#include "app/controls.h"

void setFontColor(QWidget* control, const QColor& color) {
  QPalette palette = control->palette();
  palette.setColor(QPalette::WindowText, color);
  palette.setColor(QPalette::Text, color);
  // All three roles are set because labels, edits and buttons each draw their text with a
  // different one.
  palette.setColor(QPalette::ButtonText, color);
  control->setPalette(palette);
}

void makeFixedWindow(QWidget* window, Qt::WindowType kind, const char* name, const char* caption,
                     const QRect& geometry) {
  window->setObjectName(name);
  window->setWindowTitle(QString::fromUtf8(caption));
  // This replaces every flag; no maximise hint is listed, so none is shown.
  window->setWindowFlags(kind | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  window->setFixedSize(geometry.size());
  window->move(geometry.topLeft());
}
