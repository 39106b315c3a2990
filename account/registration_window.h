#pragma once
#include <QWidget>

class TForm1;

// Creates an account and ends logged in.
class TForm6 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm6(TForm1& main, QWidget* parent = nullptr);

 private:
  TForm1& main_;
};
