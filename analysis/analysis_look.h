#pragma once
// The colours and fonts the analysis shows its state in.
#include <QColor>
#include <string>

class QLabel;

QColor windowTextColor();     // the system's window-text colour
QColor activeCaptionColor();  // the system's active-caption colour

inline const QColor kMaroon(128, 0, 0);

// Sets the label's text (GBK), colour and point size, and shows it.
void showLine(QLabel* label, const std::string& gbkText, const QColor& color, int pointSize);
void setPointSize(QLabel* label, int pointSize);
