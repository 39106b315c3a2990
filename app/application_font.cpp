#include "app/application_font.h"

#include <QApplication>
#include <QFont>

void setUpApplication(QApplication& app) {
  QApplication::setApplicationName("Tolvaro");
  QFont font("Noto Sans CJK SC");
  font.setPixelSize(12);
  app.setFont(font);
}
