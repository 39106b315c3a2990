#pragma once
class QWidget;

// For the start-up benchmark (scripts/bench.sh): when TOLVARO_EXIT_AT_FIRST_PAINT
// is set, the first paint of `window` prints the peak resident memory and ends
// the program, so that the time to a shown window can be taken from outside.
void exitAtFirstPaintIfAsked(QWidget& window);
