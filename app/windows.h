#pragma once
#include <memory>

#include "net/settings.h"

class Dialogs;
class TForm1;
class TForm3;
class TForm6;
class TForm7;

// The program's four windows, created once in their fixed order and kept.
struct Windows {
  Windows(const Settings& settings, Dialogs& dialogs);
  ~Windows();

  std::unique_ptr<TForm1> form1;
  std::unique_ptr<TForm3> form3;
  std::unique_ptr<TForm6> form6;
  std::unique_ptr<TForm7> form7;
};
