#pragma once
// One analysis pass without a window: the window's checks, fetches, parse and
// ranks in the window's order, ending where the window would end with the
// window's message and an exit code that tells the cases apart.
#include <string>
#include <string_view>
#include <vector>

#include "analysis/page_fetch.h"
#include "analysis/poll.h"
#include "analysis/poll_id.h"
#include "analysis/ranking.h"
#include "net/settings.h"

namespace cli {

enum ExitCode {
  kParsed = 0,
  kUsage = 1,
  kLinkRefused = 2,
  kFetchFailed = 3,
  kNoOfficialPoll = 4,
  kCountsUnreadable = 5,
  kCsvUnwritable = 6,  // watch only
  kHistoryUnreadable = 7,  // history only
};

struct PassResult {
  int exitCode = kParsed;
  std::string message;  // GBK; the window's message when the pass failed
  std::string failedUrl;  // the address whose fetch failed
  bool passing = false;   // a failed fetch that may pass (see isPassingFailure): worth another try
  analysis::PollInfo poll;
  std::vector<std::string> captions;  // of poll.options
  analysis::TargetRanks ranks;
  analysis::PollId pollId;  // of a fetched poll: the key of its history
};

// From a pasted link (GBK; blanks at either end dropped) to the ranks of `target`
// (GBK; empty names none). `shortLinkFailure` says what a short link's target
// failing means (a watch takes it as a failed fetch).
PassResult analyseLink(const std::string& pasted, const std::string& target, const Settings& settings,
                       analysis::ShortLinkFailure shortLinkFailure = analysis::ShortLinkFailure::NoPoll);

// The parse and the ranks of a poll page as fetched.
PassResult rankPage(std::string_view page, const std::string& target);

}  // namespace cli
