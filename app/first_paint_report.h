#pragma once
class QWidget;

// For the start-up benchmark (scripts/bench.sh): when TOLVARO_EXIT_AT_FIRST_PAINT
// is set, the first paint of `window` prints the wall-clock time of that moment
// and the peak resident memory, and ends the program.
void exitAtFirstPaintIfAsked(QWidget& window);
