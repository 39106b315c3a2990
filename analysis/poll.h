#pragma once
// The poll a vote page carries, read by the marker scanner that WeChat's
// "voteInfo={…}" script value has always been read with: not a JSON parser.
// Every field is the first occurrence of its marker in the text that remains,
// cut by fixed byte windows. Texts are GBK (UTF-8 for fields a raw page could
// not convert).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace analysis {

// The board has room for this many group boxes and option buttons.
inline constexpr size_t kMaxGroups = 254;
inline constexpr size_t kMaxOptions = 255;

enum class FollowRule { None, NotFollowing, MustFollow };

struct PollGroup {
  int32_t number = 0;  // 1 for the page's first group
  std::string title;   // at most 150 bytes
  size_t firstOption = 0;  // index into PollInfo::options
  size_t optionCount = 0;
};

struct PollOption {
  int32_t groupNumber = 0;
  int32_t number = 0;     // 1 for the first option of its group
  std::string name;       // at most 150 bytes
  std::string countText;  // at most 10 bytes, as cut from the page
  size_t index = 0;       // place in PollInfo::options and slot on the board
};

struct PollInfo {
  std::string title;
  FollowRule followRule = FollowRule::None;
  std::optional<std::string> closingTime;  // "%Y-%m-%d %H:%M:%S", China Standard Time
  std::optional<int64_t> expireTime;       // the same moment in seconds since 1970, UTC
  std::string voters;                      // at most 30 bytes, not a number
  std::vector<PollGroup> groups;           // at most kMaxGroups
  std::vector<PollOption> options;         // at most kMaxOptions
  bool rawPage = false;  // the page did not convert as a whole; fields were converted one by one
};

// Never fails: missing markers give empty or shifted fields. An option before
// the first group head opens an implicit group "分组"; groups beyond
// kMaxGroups and options beyond kMaxOptions are left off.
PollInfo parsePoll(std::string_view page);

// An expire_time value: a decimal floating-point number with blanks (space,
// tab, CR, LF) around it, truncated to whole seconds since 1970, UTC; none when
// it is no such number or lies 2^53 seconds or more from 1970. Too small a
// fraction reads as 0.
std::optional<int64_t> expireTimeOf(std::string_view expireTime);

// An expire_time value as China Standard Time, whatever the machine's zone;
// none when it is no number or leaves 32 bits.
std::optional<std::string> closingTimeOf(std::string_view expireTime);

}  // namespace analysis
