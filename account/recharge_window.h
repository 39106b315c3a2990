#pragma once
#include <QWidget>

class TForm1;

// Tops up the prepaid balance with a payment's order number.
class TForm7 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm7(TForm1& main, QWidget* parent = nullptr);

 private:
  TForm1& main_;
};
