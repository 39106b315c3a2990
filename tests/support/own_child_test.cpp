// A test signals only a live child of its own: never pid 0 (the whole process
// group), never a process that has ended.
#include <gtest/gtest.h>

#include <QProcess>

#include "support/own_child.h"

namespace {

TEST(OwnChild, OnlyALiveChildIsSignalled) {
  QProcess never;
  EXPECT_FALSE(signalOwnChild(never, SIGINT));

  QProcess ended;
  ended.start("true", {});
  ASSERT_TRUE(ended.waitForFinished(10000));
  const ::testing::AssertionResult afterEnd = signalOwnChild(ended, SIGINT);
  EXPECT_FALSE(afterEnd);
  EXPECT_STREQ(afterEnd.message(), "no process to signal: it has ended or never started");

  QProcess running;
  running.start("sleep", {"30"});
  ASSERT_TRUE(running.waitForStarted(10000));
  EXPECT_TRUE(signalOwnChild(running, SIGTERM));
  ASSERT_TRUE(running.waitForFinished(10000));
  EXPECT_EQ(running.exitStatus(), QProcess::CrashExit);  // ended by the signal, not by its 30 s
}

}  // namespace
