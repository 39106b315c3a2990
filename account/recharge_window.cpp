#include "account/recharge_window.h"

#include "app/main_window.h"

TForm7::TForm7(TForm1& main, QWidget* parent) : QWidget(parent, Qt::Window), main_(main) {
  setObjectName("TForm7");
  setWindowTitle(QString::fromUtf8("充值"));
  setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setFixedSize(580, 509);
  move(327, 40);
}
