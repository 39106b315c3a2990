#pragma once
// The programs the tests start, found from the test program's own directory.
// The build gives their paths relative to it, which keeps where the tree lies
// out of the test objects: a clone elsewhere reuses the compiler cache.
#include <QCoreApplication>
#include <QString>

inline QString builtProgram(const char* pathFromTests) {
  return QCoreApplication::applicationDirPath() + '/' + QString::fromUtf8(pathFromTests);
}
inline QString appProgram() { return builtProgram(TOLVARO_APP_FROM_TESTS); }
inline QString simProgram() { return builtProgram(TOLVARO_SIM_FROM_TESTS); }
inline QString cliProgram() { return builtProgram(TOLVARO_CLI_FROM_TESTS); }
