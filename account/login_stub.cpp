/*
 * Defines the strip's wiring and its five handlers with bodies that do nothing.
 */
#include "app/main_window.h"

void TForm1::connectLoginStrip() {}
void TForm1::Button4Click() {}
void TForm1::Button5Click() {}
void TForm1::Button7Click() {}
void TForm1::Button10Click() {}
void TForm1::Button13Click() {}
