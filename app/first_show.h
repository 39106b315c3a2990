#pragma once
// Runs a step the first time a control is shown. Pictures and font fitting on
// pages and windows that start hidden load large CJK faces (bold, serif); done
// at start they only delay the main window and swell its memory.
#include <functional>

class QWidget;

void whenFirstShown(QWidget* control, std::function<void()> step);
