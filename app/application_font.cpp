#include "app/application_font.h"

#include <QApplication>
#include <QFont>

void setUpApplication(QApplication& app) {
  QApplication::setApplicationName("Tolvaro");
  // Wayland and the task bar match the window to its desktop entry by this id.
  QGuiApplication::setDesktopFileName("org.tolvaro.Tolvaro");
  QFont font("Noto Sans CJK SC");
  font.setPixelSize(12);
  app.setFont(font);
}
