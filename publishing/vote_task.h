#pragma once
// The vote task as the platform takes it: the checks its steps text must pass
// and the one body line of its POST. GBK byte strings throughout.
#include <string>
#include <string_view>

namespace publishing {

struct VoteTask {
  std::string steps;                 // yq
  std::string link;                  // wz
  bool multiAccountTakeover = true;  // drjs "3", else "4"
  std::string speedLimit;            // xs, already in plain decimal
  bool oncePerAccount = true;        // is "0", else "1"
  std::string quantity;              // sl, as typed
  std::string followAccount;         // gzh
};

// Whether the steps box still holds the hint it starts with, or a part of it.
bool stepsNeedWriting(std::string_view steps);

// The form line, steps, link and account FormEncoded, sent with field encoding off.
std::string voteTaskBody(const VoteTask& task);

}  // namespace publishing
