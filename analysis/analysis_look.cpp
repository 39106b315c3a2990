/*
 * Label styling for the analysis: colours taken from the application palette or fixed, and a
 * helper that decodes GBK text into a label, recolours and resizes its font, and shows it.
 */
#include "analysis/analysis_look.h"

#include <QApplication>
#include <QLabel>

#include "app/controls.h"
#include "net/gbk.h"

QColor windowTextColor() { return QApplication::palette().color(QPalette::WindowText); }

// Windows' own value for the active title bar.
QColor activeCaptionColor() { return QColor(153, 180, 209); }

void setPointSize(QLabel* label, int pointSize) {
  QFont font = label->font();
  font.setPointSize(pointSize);
  label->setFont(font);
}

void showLine(QLabel* label, const std::string& gbkText, const QColor& color, int pointSize) {
  label->setText(gbk::toQString(gbkText));
  setFontColor(label, color);
  setPointSize(label, pointSize);
  label->show();
}
