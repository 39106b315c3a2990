#pragma once
// Names for screen readers and the Tab order of a window, set in one place per window.
#include <QString>
#include <vector>

class QLabel;
class QWidget;

struct KeyboardStop {
  QWidget* control = nullptr;
  QLabel* caption = nullptr;  // the label beside an edit box names it
  QString name = {};          // what the control holds, where no caption names it
};

// Names each control (the name given, else its label's caption without the
// closing colon, else its own caption) and chains the controls for Tab in the
// order given: top to bottom, left to right, group by group. Hidden and
// disabled controls keep their place and are passed over until they are usable;
// a control that takes no focus is left out of the chain.
void setKeyboardStops(const std::vector<KeyboardStop>& stops);

// A label that acts as a link, reached with Tab and showing where the focus is.
void makeFocusableLink(QLabel* label);
