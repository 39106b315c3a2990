#pragma once
// How tolvaro-cli reports a pass that failed: on stderr, one line a message.
#include "cli/pass.h"
#include "net/settings.h"

namespace cli {

// The window's message on one line; after a failed fetch that a built-in
// --connect-to entry sent elsewhere, a line naming the entry and how to clear it.
void reportFailure(const PassResult& pass, const Settings& settings);

}  // namespace cli
