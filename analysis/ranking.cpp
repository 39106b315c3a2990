/*
 * Reads every option's count from its caption and marks the options naming the target. It then
 * counts the options with strictly more votes to get the target's rank on the page and in its
 * group, and the group's top count. When the target leads its group, it also finds the greatest
 * count among the group's other options.
 */
#include "analysis/ranking.h"

#include <algorithm>

#include "net/gbk.h"
#include "net/text.h"

namespace analysis {

namespace {

// The count as the caption shows it: up to 20 bytes after "-->", cut before "票".
std::optional<int32_t> captionCount(std::string_view caption) {
  // Captions are GBK, so the cut marker is converted once and kept.
  static const std::string votes = gbk::fromUtf8("票");
  return text::parseDecimal(
      text::trimmed(text::cutBeforeView(text::sliceView(caption, text::positionOf(caption, "-->"), 3, 20), votes)));
}

}  // namespace

std::optional<TargetRanks> rankTarget(const PollInfo& poll, const std::vector<std::string>& captions,
                                      std::string_view target) {
  const std::string trimmedTarget = text::trimmed(target);
  const std::string named = trimmedTarget + "-->";
  std::vector<int32_t> votes;
  votes.reserve(captions.size());
  TargetRanks ranks;
  for (size_t i = 0; i < captions.size(); ++i) {
    const std::optional<int32_t> count = captionCount(captions[i]);
    // One unreadable count fails the whole ranking, even when the target is found.
    if (!count) return std::nullopt;
    votes.push_back(*count);
    // Each later match overwrites the fields, so they describe the last marked option.
    if (!trimmedTarget.empty() && text::contains(captions[i], named)) {
      ranks.marked.push_back(i);
      ranks.found = true;
      ranks.index = i;
      ranks.group = poll.options[i].groupNumber;
      ranks.votes = *count;
    }
  }
  if (!ranks.found) return ranks;

  // Only strictly greater counts rank above, so ties share a rank. For example, counts 5, 8, 8, 3
  // with the target at 5 give rankOnPage 3.
  const auto above = [&](size_t i) { return votes[i] > ranks.votes; };
  ranks.rankOnPage = 1;
  ranks.rankInGroup = 1;
  for (size_t i = 0; i < votes.size(); ++i) {
    if (!above(i)) continue;
    ++ranks.rankOnPage;
    if (poll.options[i].groupNumber == ranks.group) {
      // The first higher option in the group sets groupTop; later ones raise it.
      ranks.groupTop = ranks.rankInGroup == 1 ? votes[i] : std::max(ranks.groupTop, votes[i]);
      ++ranks.rankInGroup;
    }
  }
  if (ranks.rankInGroup == 1) {
    for (size_t i = 0; i < votes.size(); ++i) {
      // Only the target's own index is skipped, so another option naming the target, or one tied
      // with it, can be the runner-up.
      if (i == ranks.index || poll.options[i].groupNumber != ranks.group) continue;
      ranks.runnerUp = std::max(ranks.runnerUp.value_or(votes[i]), votes[i]);
    }
  }
  return ranks;
}

}  // namespace analysis
