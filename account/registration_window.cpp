#include "account/registration_window.h"

#include "app/main_window.h"

TForm6::TForm6(TForm1& main, QWidget* parent) : QWidget(parent, Qt::Dialog), main_(main) {
  setObjectName("TForm6");
  setWindowTitle(QString::fromUtf8("注册"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setFixedSize(228, 185);
  move(370, 148);
}
