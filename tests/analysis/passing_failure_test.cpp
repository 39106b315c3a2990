// Which failed fetches a follow tries again: those of the network, not the answers that refuse.
#include <gtest/gtest.h>

#include "analysis/page_fetch.h"

namespace analysis {
namespace {

TEST(PassingFailureTest, NoAnswerATimeOutARefusalOfTheConnectionOrA5xxMayPass) {
  const struct {
    const char* failure;
    bool passing;
  } cases[] = {
      {"Couldn't connect to server", true},
      {"Timeout was reached", true},
      {"Server returned nothing (no headers, no status line)", true},
      {"Failure when receiving data from the peer", true},
      {"HTTP/1.1 500 Internal Server Error", true},
      {"HTTP/1.0 503 Service Unavailable", true},
      {"HTTP/1.1 404 Not Found", false},
      {"HTTP/1.1 403 Forbidden", false},
      {"HTTP/1.1 302 Found", false},
      {"HTTP/1.1 200 OK", false},  // an answer that points elsewhere
      {"HTTP/1.1 ", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failure);
    EXPECT_EQ(isPassingFailure(c.failure), c.passing);
  }
}

}  // namespace
}  // namespace analysis
