#include "cli/poll_json.h"

#include "net/gbk.h"

namespace cli {

namespace {

using nlohmann::json;

json followRule(analysis::FollowRule rule) {
  switch (rule) {
    case analysis::FollowRule::NotFollowing:
      return "not_following";
    case analysis::FollowRule::MustFollow:
      return "must_follow";
    case analysis::FollowRule::None:
      break;
  }
  return nullptr;
}

json targetJson(const std::string& target, const analysis::TargetRanks& ranks) {
  json result = {{"text", gbk::toUtf8(target)}, {"found", ranks.found}};
  const auto shown = [&](auto value) { return ranks.found ? json(value) : json(nullptr); };
  result["index"] = shown(ranks.index);
  result["group"] = shown(ranks.group);
  result["votes"] = shown(ranks.votes);
  result["rank_on_page"] = shown(ranks.rankOnPage);
  result["rank_in_group"] = shown(ranks.rankInGroup);
  result["group_top"] = shown(ranks.groupTop);
  return result;
}

}  // namespace

json pollJson(const PassResult& pass, const std::optional<std::string>& target) {
  const analysis::PollInfo& poll = pass.poll;
  json groups = json::array();
  for (const analysis::PollGroup& group : poll.groups)
    groups.push_back({{"number", group.number},
                      {"title", gbk::toUtf8(group.title)},
                      {"first_option", group.firstOption},
                      {"option_count", group.optionCount}});
  json options = json::array();
  for (const analysis::PollOption& option : poll.options)
    options.push_back({{"index", option.index},
                       {"group", option.groupNumber},
                       {"number", option.number},
                       {"name", gbk::toUtf8(option.name)},
                       {"count_text", gbk::toUtf8(option.countText)},
                       {"caption", gbk::toUtf8(pass.captions[option.index])}});
  return {{"raw_page", poll.rawPage},
          {"title", gbk::toUtf8(poll.title)},
          {"follow_rule", followRule(poll.followRule)},
          {"closing_time", poll.closingTime ? json(*poll.closingTime) : json(nullptr)},
          {"voters", gbk::toUtf8(poll.voters)},
          {"groups", std::move(groups)},
          {"options", std::move(options)},
          {"target", target ? targetJson(*target, pass.ranks) : json(nullptr)}};
}

}  // namespace cli
