/*
 * Builds the GBK captions of poll options. contestantEntry makes the bracketed place and the name,
 * optionCaption adds the count, and optionCaptions applies one several-groups choice to every
 * option of a poll.
 */
#include "analysis/option_caption.h"

#include "net/gbk.h"

namespace analysis {

std::string contestantEntry(const PollOption& option, bool severalGroups) {
  // Converted to GBK once, on the first call, then reused.
  static const std::string open = gbk::fromUtf8("[第");
  static const std::string group = gbk::fromUtf8("分组,第");
  static const std::string close = gbk::fromUtf8("项] ");
  std::string entry = open;
  // Example: option 3 of group 2 with several groups gives "[第2分组,第3项] " before the name.
  if (severalGroups) entry += std::to_string(option.groupNumber) + group;
  return entry + std::to_string(option.number) + close + option.name;
}

std::string optionCaption(const PollOption& option, bool severalGroups) {
  static const std::string votes = gbk::fromUtf8("票");
  return contestantEntry(option, severalGroups) + "-->" + option.countText + votes;
}

std::vector<std::string> optionCaptions(const PollInfo& poll) {
  // A poll with one group, even an implicit one, drops the group number from every caption.
  const bool severalGroups = poll.groups.size() > 1;
  std::vector<std::string> captions;
  captions.reserve(poll.options.size());
  for (const PollOption& option : poll.options) captions.push_back(optionCaption(option, severalGroups));
  return captions;
}

}  // namespace analysis
