#include "analysis/poll.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "analysis/analysis_messages.h"
#include "analysis/utf8_to_ansi.h"
#include "net/gbk.h"
#include "net/text.h"

namespace analysis {

namespace {

constexpr std::string_view kStart = "voteInfo={\"title\":\"";  // 19 bytes
constexpr double kChinaOffsetSeconds = 28800;
constexpr double kMaxExpireSeconds = 9007199254740992.0;  // 2^53

// The first occurrence of a marker at or after an offset that only grows, as
// the walk's remaining text only loses bytes at its front. Each marker is
// searched again only once the walk has passed it, so the walk stays linear
// in the page whatever the number of options.
class NextMarker {
 public:
  NextMarker(std::string_view text, std::string_view marker) : text_(text), marker_(marker) {}

  size_t at(size_t from) {
    if (!searched_ || (at_ != std::string_view::npos && at_ < from)) {
      at_ = text_.find(marker_, from);
      searched_ = true;
    }
    return at_;
  }

  // The 1-based position within the text from `from` on, 0 when absent.
  size_t positionIn(size_t from) {
    const size_t found = at(from);
    return found == std::string_view::npos ? 0 : found - from + 1;
  }

 private:
  std::string_view text_;
  std::string_view marker_;
  size_t at_ = std::string_view::npos;
  bool searched_ = false;
};

// The poll's data: from the start marker up to the byte before the end marker.
std::string_view pollData(std::string_view page, bool rawPage) {
  static const std::string gbkEnd = gbk::fromUtf8("alert('参数错");
  const std::string_view end = rawPage ? std::string_view("alert('参数") : std::string_view(gbkEnd);
  const size_t start = text::positionOf(page, kStart) + kStart.size();  // 1-based
  const size_t endAt = text::positionOf(page, end);
  if (endAt == 0 || endAt <= start) return {};
  return page.substr(start - 1, endAt - start);
}

// A field of a raw page converted alone; `fallback` stands in for a failed conversion.
std::string fieldText(std::string_view field, bool rawPage, const std::string& fallback) {
  if (!rawPage) return std::string(field);
  std::string converted = utf8ToAnsi(field);
  return converted.empty() ? fallback : converted;
}

void walkGroupsAndOptions(std::string_view data, PollInfo& poll) {
  NextMarker type(data, "type"), name(data, "name"), title(data, "title\":\""), optionName(data, "name\":\""),
      count(data, "cnt\":"), countKey(data, "\"cnt\"");
  constexpr size_t npos = std::string_view::npos;
  size_t from = 0;  // the walk's remaining text is data.substr(from)
  int32_t optionNumber = 0;
  auto openGroup = [&](std::string groupTitle) {
    poll.groups.push_back({static_cast<int32_t>(poll.groups.size() + 1), std::move(groupTitle), poll.options.size(), 0});
    optionNumber = 0;
  };
  for (;;) {
    const size_t t = type.at(from);
    const size_t n = name.at(from);
    if (t == npos && n == npos) break;
    const std::string_view rest = data.substr(from);
    if (t != npos && n != npos && t < n) {
      if (poll.groups.size() == kMaxGroups) break;  // the board has no box for it, nor for what follows
      const std::string_view cut = text::cutBeforeView(text::sliceView(rest, title.positionIn(from), 8, 150), "\",\"options");
      openGroup(fieldText(cut, poll.rawPage, msg::ImplicitGroupTitle()));
      from = t + 4;
      continue;
    }
    if (poll.groups.empty()) openGroup(msg::ImplicitGroupTitle());
    ++optionNumber;
    if (poll.options.size() < kMaxOptions) {
      PollOption option;
      option.groupNumber = poll.groups.back().number;
      option.number = optionNumber;
      option.name = fieldText(text::cutBeforeView(text::sliceView(rest, optionName.positionIn(from), 7, 150), "\",\""),
                              poll.rawPage, msg::UndecodableName());
      option.countText = text::cutBeforeView(text::sliceView(rest, count.positionIn(from), 5, 10), ",");
      option.index = poll.options.size();
      poll.options.push_back(std::move(option));
      ++poll.groups.back().optionCount;
    }
    const size_t key = countKey.at(from);
    from = key == npos ? std::min(from + 4, data.size()) : key + 5;
  }
}

// The digits, point and exponent of a decimal floating-point number, one sign
// before each part: no hexadecimal, no "inf" or "nan", no second sign.
bool isDecimalNumber(std::string_view number) {
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  size_t i = 0;
  const auto skipSign = [&] {
    if (i < number.size() && (number[i] == '+' || number[i] == '-')) ++i;
  };
  const auto digits = [&] {
    const size_t from = i;
    while (i < number.size() && isDigit(number[i])) ++i;
    return i - from;
  };
  skipSign();
  size_t mantissa = digits();
  if (i < number.size() && number[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
    ++i;
    skipSign();
    if (digits() == 0) return false;
  }
  return i == number.size();
}

std::optional<double> expireSeconds(std::string_view text) {
  constexpr std::string_view blanks = " \t\r\n";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return std::nullopt;
  const std::string number(text.substr(first, text.find_last_not_of(blanks) - first + 1));
  if (!isDecimalNumber(number)) return std::nullopt;
  // strtod_l in the C locale: a process locale could want a decimal comma, and
  // unlike from_chars it tells a value too small (0) from one too large (infinite).
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
  const double seconds = strtod_l(number.c_str(), nullptr, cLocale);
  if (!std::isfinite(seconds)) return std::nullopt;
  return seconds;
}

}  // namespace

PollInfo parsePoll(std::string_view received) {
  PollInfo poll;
  const std::string converted = utf8ToAnsi(received);
  poll.rawPage = converted.empty();
  const std::string_view page = poll.rawPage ? received : std::string_view(converted);
  const std::string_view data = pollData(page, poll.rawPage);

  if (text::contains(data, "vote_permission\":1")) {
    poll.followRule = FollowRule::NotFollowing;
  } else if (text::contains(data, "vote_permission\":2")) {
    poll.followRule = FollowRule::MustFollow;
  }
  const std::string_view expireTime =
      text::cutBeforeView(text::sliceView(data, text::positionOf(data, "expire_time\":"), 13, 30), ",");
  poll.closingTime = closingTimeOf(expireTime);
  poll.expireTime = expireTimeOf(expireTime);
  poll.voters = text::cutBeforeView(text::sliceView(data, text::positionOf(data, "total_person\":"), 14, 30), ",");
  const std::string_view title = text::cutBeforeView(data, "\",\"v");
  poll.title = poll.rawPage ? utf8ToAnsi(title) : std::string(title);
  walkGroupsAndOptions(data, poll);
  return poll;
}

std::optional<int64_t> expireTimeOf(std::string_view expireTime) {
  const std::optional<double> seconds = expireSeconds(expireTime);
  // Far beyond any poll, and small enough that milliseconds still fit 64 bits.
  if (!seconds || std::abs(*seconds) >= kMaxExpireSeconds) return std::nullopt;
  return static_cast<int64_t>(*seconds);
}

std::optional<std::string> closingTimeOf(std::string_view expireTime) {
  const std::optional<double> seconds = expireSeconds(expireTime);
  if (!seconds) return std::nullopt;
  // Eight hours on, then broken down as UTC: China Standard Time on any machine.
  const double shifted = std::trunc(*seconds + kChinaOffsetSeconds);
  if (shifted < INT32_MIN || shifted > INT32_MAX) return std::nullopt;
  const std::time_t moment = static_cast<int32_t>(shifted);
  std::tm parts{};
  if (gmtime_r(&moment, &parts) == nullptr) return std::nullopt;
  char formatted[32];
  if (std::strftime(formatted, sizeof formatted, "%Y-%m-%d %H:%M:%S", &parts) == 0) return std::nullopt;
  return std::string(formatted);
}

}  // namespace analysis
