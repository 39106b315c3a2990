#include "app/keyboard_access.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>

namespace {

QString captionName(QString caption) {
  caption.remove(QLatin1Char('&'));
  caption = caption.trimmed();
  while (caption.endsWith(QChar(0xFF1A)) || caption.endsWith(QLatin1Char(':'))) caption.chop(1);
  return caption.trimmed();
}

QString nameOf(const KeyboardStop& stop) {
  if (!stop.name.isEmpty()) return stop.name;
  if (stop.caption) return captionName(stop.caption->text());
  if (auto* button = qobject_cast<QAbstractButton*>(stop.control)) return captionName(button->text());
  if (auto* label = qobject_cast<QLabel*>(stop.control)) return captionName(label->text());
  if (auto* box = qobject_cast<QGroupBox*>(stop.control)) return captionName(box->title());
  return QString();
}

}  // namespace

void setKeyboardStops(const std::vector<KeyboardStop>& stops) {
  QWidget* previous = nullptr;
  for (const KeyboardStop& stop : stops) {
    stop.control->setAccessibleName(nameOf(stop));
    // A page control takes the focus on its tab bar.
    if (auto* pages = qobject_cast<QTabWidget*>(stop.control)) pages->tabBar()->setAccessibleName(nameOf(stop));
    if (stop.caption) stop.caption->setBuddy(stop.control);
    // In a memo Tab moves on, as in every other box; it would otherwise trap the keyboard.
    if (auto* memo = qobject_cast<QPlainTextEdit*>(stop.control)) memo->setTabChangesFocus(true);
    // Qt's setTabOrder ignores a control that takes no focus; chain the others past it.
    if (stop.control->focusPolicy() == Qt::NoFocus) continue;
    if (previous) QWidget::setTabOrder(previous, stop.control);
    previous = stop.control;
  }
}

void makeFocusableLink(QLabel* label) {
  label->setFocusPolicy(Qt::TabFocus);
  label->setStyleSheet("QLabel:focus { border: 1px dotted palette(window-text); }");
}
