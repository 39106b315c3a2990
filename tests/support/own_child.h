#pragma once
// Signals a process the test started, only while it is a live child of the
// test: once a QProcess has ended its processId() is 0, and kill(0, …) would
// reach the whole process group, the test runner and every test beside it.
#include <gtest/gtest.h>

#include <QProcess>
#include <csignal>

#include <sys/wait.h>

inline ::testing::AssertionResult signalOwnChild(const QProcess& process, int signal) {
  const auto pid = static_cast<pid_t>(process.processId());
  if (pid <= 0) return ::testing::AssertionFailure() << "no process to signal: it has ended or never started";
  // WNOWAIT leaves an ended child to its QProcess; an error means it is no child of ours (any more).
  siginfo_t info{};
  if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
    return ::testing::AssertionFailure() << "pid " << pid << " is not a child of this test";
  if (info.si_pid != 0) return ::testing::AssertionFailure() << "pid " << pid << " has already ended";
  if (::kill(pid, signal) != 0) return ::testing::AssertionFailure() << "pid " << pid << " could not be signalled";
  return ::testing::AssertionSuccess();
}
