/*
 * Builds the four windows and hands the main window pointers to the other three; teardown runs in
 * the reverse order.
 */
#include "app/windows.h"

#include "account/recharge_window.h"
#include "account/registration_window.h"
#include "analysis/target_dialog.h"
#include "app/main_window.h"

// Members are built in declaration order, so form1 exists before form6 and form7 take a reference
// to it.
Windows::Windows(const Settings& settings, Dialogs& dialogs)
    : form1(std::make_unique<TForm1>(settings, dialogs)),
      form3(std::make_unique<TForm3>()),
      form6(std::make_unique<TForm6>(*form1)),
      form7(std::make_unique<TForm7>(*form1)) {
  // These pointers cannot be passed to TForm1's constructor, because form1 is made before the
  // others exist.
  form1->Form3 = form3.get();
  form1->Form6 = form6.get();
  form1->Form7 = form7.get();
}

// The secondary windows refer to the main one: they go first.
Windows::~Windows() {
  form7.reset();
  form6.reset();
  form3.reset();
  form1.reset();
}
