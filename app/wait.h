#pragma once
#include <functional>

// Sleeps 100 ms at a time and lets the window process its events between
// sleeps, until `done` holds. No time-out of its own.
void waitUntil(const std::function<bool()>& done);
