#include "analysis/poll_id.h"

#include "net/text.h"

namespace analysis {

namespace {

constexpr std::string_view kWidget = "data-src=\"/mp/newappmsgvote";  // 27 bytes
constexpr std::string_view kPollIdKey = "supervoteid";
constexpr size_t kMaxIdDigits = 29;

// The widget's attribute value: the 1000 bytes after the marker, kept up to
// and including the first double quote, empty when they hold none.
std::string_view widgetAttribute(std::string_view articlePage) {
  const std::string_view following =
      text::sliceView(articlePage, text::positionOf(articlePage, kWidget), static_cast<long long>(kWidget.size()), 1000);
  const size_t quote = following.find('"');
  return quote == std::string_view::npos ? std::string_view() : following.substr(0, quote + 1);
}

std::string leadingDigits(std::string_view rawId) {
  std::string digits;
  for (size_t i = 0; i < rawId.size() && i < kMaxIdDigits && rawId[i] >= '0' && rawId[i] <= '9'; ++i)
    digits += rawId[i];
  return digits;
}

}  // namespace

bool carriesOfficialPoll(std::string_view articlePage) {
  return text::contains(articlePage, kWidget) || text::contains(articlePage, kPollIdKey);
}

PollId pollIdOf(std::string_view articlePage) {
  PollId id;
  std::string_view s;
  if (text::contains(articlePage, kWidget)) {
    s = widgetAttribute(articlePage);
    id.biz = text::sliceAt(s, "biz=", 4, 14);
  } else {
    // The first "biz=" may name the account alone; the poll's is the one whose
    // 80-byte window also names a poll id.
    s = articlePage;
    while (const size_t at = text::positionOf(s, "biz=")) {
      const std::string_view window = text::sliceView(s, at, 0, 80);
      if (text::contains(window, kPollIdKey)) {
        id.biz = text::sliceAt(window, "biz=", 4, 14);
        break;
      }
      s.remove_prefix(at - 1 + 4);
    }
  }
  id.supervoteId = leadingDigits(text::sliceView(s, text::positionOf(s, "supervoteid="), 12, 30));
  return id;
}

std::string votePageUrl(std::string_view officialHost, const PollId& id) {
  return "http://" + std::string(officialHost) + "/mp/newappmsgvote?action=show&__biz=" + id.biz +
         "==&supervoteid=" + id.supervoteId + "#wechat_redirect";
}

}  // namespace analysis
