// The task operations' addresses and forms, and what the client reads back.
#include "console/task_requests.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "net/gbk.h"

namespace {

TEST(TaskRequests, AddressesQueryEncodeEveryValue) {
  // Account carries the base address, user and password. The encoding replaces the space with %20,
  // & with %26 and # with %23.
  const task_request::Account account{"http://h:81", "a b&c", "t#k"};
  EXPECT_EQ(task_request::addVotesUrl(account, "12", "-5"), "http://h:81/add.php?user=a%20b%26c&pass=t%23k&id=12&add=-5");
  // The stop address names the task twice, as id and p, both encoded: 1&2 becomes 1%262.
  EXPECT_EQ(task_request::stopUrl(account, "1&2"), "http://h:81/add.php?user=a%20b%26c&pass=t%23k&id=1%262&p=1%262");
  EXPECT_EQ(task_request::screenshotsUrl(account, "12"), "http://h:81/ct.php?user=a%20b%26c&pass=t%23k&id=12");
  // The limit addresses take only the base address, no account. An empty id still yields a bare
  // "id=".
  EXPECT_EQ(task_request::limitPageUrl("http://h:81", "12"), "http://h:81/fbi.php?id=12");
  EXPECT_EQ(task_request::limitPageUrl("http://h:81", ""), "http://h:81/fbi.php?id=");
  EXPECT_EQ(task_request::limitPostUrl("http://h:81", "1 2"), "http://h:81/fbi.php?id=1%202&xs1=1%202");
  // Only the value is spliced in; the rest of the form is the same bytes every time.
  EXPECT_EQ(task_request::limitForm("50"), "xs=50&1=%CC%E1%BD%BB");
}

// The value runs from after value=" to the next quote, looked for within 100 bytes. 100 nines
// before the quote therefore give "", as does a page shorter than 29 bytes when the field is
// missing.
TEST(TaskRequests, CurrentLimitIsTheFieldValueUpToItsQuote) {
  struct Case {
    const char* what;
    std::string page;
    std::string limit;
  };
  const std::string field = "<input name=\"xs\" type=\"text\" value=\"";
  const std::vector<Case> cases = {
      {"field holding 30", "<form>" + field + "30\"> x", "30"},
      {"empty field", field + "\">", ""},
      {"no quote within 100 bytes", field + std::string(100, '9') + "\"", ""},
      // Without the field the value is read from the page's 29th byte.
      {"no field", std::string(28, 'a') + "12\" b", "12"},
      {"no field, no quote", std::string(60, 'a'), ""},
      {"page shorter than 29 bytes", "short\"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(task_request::currentLimit(c.page), c.limit);
  }
  // The caption puts the limit between "[ " and " ]", so an empty limit leaves two spaces.
  EXPECT_EQ(task_request::limitCaption("30"), gbk::fromUtf8("限速操作(当前速度限制为 [ 30 ])"));
  EXPECT_EQ(task_request::limitCaption(""), gbk::fromUtf8("限速操作(当前速度限制为 [  ])"));
}

TEST(TaskRequests, OnlyABareOneIsAccepted) {
  // isAccepted takes only the exact one-byte "1"; a trailing CR LF, padding, "11" or "" are
  // refused.
  EXPECT_TRUE(task_request::isAccepted("1"));
  for (const char* answer : {"1\r\n", " 1", "1 ", "11", "", "0"}) {
    SCOPED_TRACE(answer);
    EXPECT_FALSE(task_request::isAccepted(answer));
  }
  // The limit answer is judged on the page text: the logged-in paragraph counts as success, and
  // the alert script does not.
  EXPECT_TRUE(task_request::isLimitAccepted(gbk::fromUtf8("<p>已经登录</p>")));
  EXPECT_FALSE(task_request::isLimitAccepted(gbk::fromUtf8("<script>alert(\"限速不能为负数\");</script>")));
}

// Surrounding blanks, tabs and CR LF are trimmed. A leading + or - is taken, and $, 0x or x mark
// hex, so "$1F" becomes 31. Values must fit in 32 bits signed: "$FFFFFFFF" wraps to -1, while
// "2147483648" is rejected. Inner blanks, decimals, trailing letters or a bare sign or prefix give
// nullopt.
TEST(TaskRequests, TypedNumbersGoInPlainDecimal) {
  struct Case {
    std::string typed;
    std::optional<std::string> sent;
  };
  const std::vector<Case> cases = {
      {" 050 ", "50"},  {"+7", "7"},         {"-3", "-3"},          {"0", "0"},
      {"$1F", "31"},    {"0x10", "16"},      {"x10", "16"},         {"$FFFFFFFF", "-1"},
      {"\t12\r\n", "12"}, {"2147483647", "2147483647"}, {"-2147483648", "-2147483648"},
      {"5 0", std::nullopt}, {"", std::nullopt}, {"   ", std::nullopt}, {"1.5", std::nullopt},
      {"12abc", std::nullopt}, {"2147483648", std::nullopt}, {"+", std::nullopt}, {"$", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(task_request::typedNumber(c.typed), c.sent);
  }
}

}  // namespace
