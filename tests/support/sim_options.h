#pragma once
// The stand-in as tests start it: its clock frozen, so that only
// SimServer::advance moves counts and times.
#include "sim/sim_server.h"

inline sim::Options frozenClock() {
  sim::Options options;
  options.speed = 0;
  return options;
}

// The same, seeded with the demo accounts, articles and polls.
inline sim::Options frozenDemo() {
  sim::Options options = frozenClock();
  options.seedDemo = true;
  return options;
}
