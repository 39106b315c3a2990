#pragma once
// tolvaro-cli run as a program against an in-process stand-in.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include "sim/sim_server.h"
#include "support/built_programs.h"
#include "support/sim_options.h"

struct CliRun {
  int exitCode = -1;
  QByteArray out;
  QString err;
};

inline CliRun runCli(const QStringList& arguments) {
  QProcess program;
  program.start(cliProgram(), arguments);
  EXPECT_TRUE(program.waitForStarted(10000));
  // The stand-in answers on its own threads, so this thread may block.
  EXPECT_TRUE(program.waitForFinished(60000));
  return {program.exitCode(), program.readAllStandardOutput(), QString::fromUtf8(program.readAllStandardError())};
}

inline QString U(const char* utf8) { return QString::fromUtf8(utf8); }

class CliTest : public ::testing::Test {
 protected:
  // The stand-in's WeChat hosts in place of the build's list.
  QStringList connectTo() const {
    QStringList options;
    for (const std::string& entry : server.connectTo()) options << "--connect-to" << QString::fromStdString(entry);
    return options;
  }

  QStringList withLink(const QString& command, const QString& link, const QStringList& more = {}) const {
    return QStringList{command, link} + connectTo() + more;
  }

  static QString article(const char* key) { return QString("http://mp.weixin.qq.com/s/") + key; }

  static sim::Fault answer(int status, std::string body) {
    sim::Fault fault;
    fault.status = status;
    fault.body = std::move(body);
    return fault;
  }

  sim::SimServer server{frozenDemo()};
};
