#pragma once
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

// Asks for the target contestant when none is set.
class TForm3 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm3(QWidget* parent = nullptr);

  void Button1Click();

  QLabel* Label1 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QPushButton* Button1 = nullptr;
};
