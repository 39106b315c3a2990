#pragma once
// Where an article's poll lives: the account id (Biz) and the poll id
// (SupervoteId) cut from the article, and the poll page's address built of them.
#include <string>
#include <string_view>

namespace analysis {

// The vote widget's attribute, or any mention of a poll id.
bool carriesOfficialPoll(std::string_view articlePage);

struct PollId {
  std::string biz;          // up to 14 bytes
  std::string supervoteId;  // up to 29 decimal digits, possibly none
};

PollId pollIdOf(std::string_view articlePage);

// "http://" + host + "/mp/newappmsgvote?action=show&__biz=" + Biz + "==&supervoteid=" + id + "#wechat_redirect"
std::string votePageUrl(std::string_view officialHost, const PollId& id);

}  // namespace analysis
