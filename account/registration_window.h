/*
 * Declares a widget with three line edits, five labels and one button. The constructor binds it to
 * a TForm1 that it holds by reference, so that form must outlive it.
 */
#pragma once
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class TForm1;

// Creates an account and ends logged in.
class TForm6 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm6(TForm1& main, QWidget* parent = nullptr);

  void Button1Click();

  QLabel* Label1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QLabel* Label4 = nullptr;
  QLineEdit* Edit3 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label3 = nullptr;
  QPushButton* Button1 = nullptr;

 private:
  TForm1& main_;
};
