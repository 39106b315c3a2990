#pragma once
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TForm1;

// Tops up the prepaid balance with a payment's order number.
class TForm7 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm7(TForm1& main, QWidget* parent = nullptr);

  void Button1Click();
  void Button2Click();
  void Timer1Timer();

  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label7 = nullptr;
  QPushButton* Button2 = nullptr;
  QLabel* Label12 = nullptr;
  QLabel* Image2 = nullptr;  // the payment QR code
  QLabel* Image1 = nullptr;  // where the order number is found
  QLabel* Label3 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label11 = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* Label4 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QPushButton* Button1 = nullptr;
  QLabel* Label13 = nullptr;
  QLabel* Label14 = nullptr;
  QTimer* Timer1 = nullptr;

 private:
  void createControls();

  TForm1& main_;
};
