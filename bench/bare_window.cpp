// The yardstick of the client's start-up: a Qt main window of the same size
// showing one label in the same CJK font, and nothing else.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QMainWindow>

#include "app/first_paint_report.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QFont font("Noto Sans CJK SC");
  font.setPixelSize(12);
  app.setFont(font);
  QMainWindow window;
  window.setFixedSize(661, 585);
  window.setCentralWidget(new QLabel(QString::fromUtf8("微信投票")));
  exitAtFirstPaintIfAsked(window);
  window.show();
  return app.exec();
}
