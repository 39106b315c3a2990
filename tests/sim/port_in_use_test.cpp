// A stand-in never shares its ports: a second one on a port in use ends at once.
#include <QProcess>
#include <gtest/gtest.h>

#include <string>

#include "sim/sim_server.h"
#include "support/built_programs.h"

namespace {

// The second server must throw, and its message must contain "port N " with the trailing space, so
// that a taken port 80 could not match text naming 8080.
TEST(SimPorts, ASecondServerOnAPortInUseFailsNamingThePort) {
  sim::SimServer first;
  const int taken = first.port(sim::Site::Platform);
  sim::Options options;
  options.platformPort = taken;
  try {
    sim::SimServer second(options);
    FAIL() << "a second server bound port " << taken;
  } catch (const std::runtime_error& failure) {
    EXPECT_NE(std::string(failure.what()).find("port " + std::to_string(taken) + " "), std::string::npos)
        << failure.what();
  }
}

TEST(SimPorts, TheProgramEndsAtOnceWithANonZeroExitWhenItsPortIsInUse) {
  sim::SimServer first;
  const QString taken = QString::number(first.port(sim::Site::WeChat));
  QProcess program;
  // Port 0 leaves the platform and announcement sites on any free port; only the wechat port
  // collides. The program must exit normally within 10 seconds with a non-zero code, and its
  // stderr must name the taken port.
  program.start(simProgram(), {"--platform-port", "0", "--wechat-port", taken, "--announcement-port", "0"});
  ASSERT_TRUE(program.waitForStarted(10000));
  ASSERT_TRUE(program.waitForFinished(10000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_NE(program.exitCode(), 0);
  EXPECT_TRUE(QString::fromUtf8(program.readAllStandardError()).contains("port " + taken + " "));
}

}  // namespace
