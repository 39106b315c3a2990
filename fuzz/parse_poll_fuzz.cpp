// ParsePoll over any page: the board's limits hold and every cut keeps its window.
#include <cstdint>
#include <string_view>

#include "analysis/poll.h"
#include "fuzz/check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const analysis::PollInfo poll = analysis::parsePoll(std::string_view(reinterpret_cast<const char*>(data), size));
  // The counts stay within the analysis limits, the voters text under 30 bytes, and a closing time
  // when present has exactly 19 characters.
  FUZZ_CHECK(poll.groups.size() <= analysis::kMaxGroups);
  FUZZ_CHECK(poll.options.size() <= analysis::kMaxOptions);
  FUZZ_CHECK(poll.voters.size() < 30);
  FUZZ_CHECK(!poll.closingTime || poll.closingTime->size() == 19);
  // Groups are numbered from 1 in order and lay their options out back to back: option counts 2
  // and 3 give firstOption 0 and 2, ending at 5.
  size_t nextOption = 0;
  for (size_t g = 0; g < poll.groups.size(); ++g) {
    const analysis::PollGroup& group = poll.groups[g];
    FUZZ_CHECK(group.number == static_cast<int32_t>(g + 1));
    FUZZ_CHECK(group.firstOption == nextOption);
    nextOption += group.optionCount;
    FUZZ_CHECK(nextOption <= poll.options.size());
    for (size_t i = 0; i < group.optionCount; ++i) {
      const analysis::PollOption& option = poll.options[group.firstOption + i];
      FUZZ_CHECK(option.groupNumber == group.number);
      FUZZ_CHECK(option.number == static_cast<int32_t>(i + 1));
    }
  }
  // Every option belongs to some group; none lies past the last group's range.
  FUZZ_CHECK(nextOption == poll.options.size());
  for (size_t i = 0; i < poll.options.size(); ++i) {
    // Each option's index matches its position, and its count text stays under 10 bytes.
    FUZZ_CHECK(poll.options[i].index == i);
    FUZZ_CHECK(poll.options[i].countText.size() < 10);
  }
  return 0;
}
