// tolvaro-sim's command line: what it accepts, and that asking for help
// leaves no trace on disk.
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "support/built_programs.h"

namespace {

// A folder of its own under the temporary folder, removed with its contents.
class ProgramFolder {
 public:
  ProgramFolder() {
    // mkdtemp rewrites the trailing XXXXXX of the pattern in place, so a writable string buffer is
    // passed.
    std::string pattern = (std::filesystem::temp_directory_path() / "tolvaro-sim-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  // Removes the folder with whatever the test left inside it.
  ~ProgramFolder() { std::filesystem::remove_all(path_); }
  QString path() const { return QString::fromStdString(path_.string()); }
  bool empty() const { return std::filesystem::is_empty(path_); }

 private:
  std::filesystem::path path_;
};

struct Finished {
  // Stays -1 when the program did not start, timed out or did not exit normally.
  int code = -1;
  QString out;
  QString err;
};

Finished runSim(const QStringList& arguments, const QProcessEnvironment& environment, const QString& folder) {
  QProcess program;
  program.setProcessEnvironment(environment);
  program.setWorkingDirectory(folder);
  program.start(simProgram(), arguments);
  Finished finished;
  // Each wait is capped at 10 s; on a timeout the process is killed and waited for, and the result
  // keeps code -1 with empty output.
  if (!program.waitForStarted(10000) || !program.waitForFinished(10000)) {
    program.kill();
    program.waitForFinished(5000);
    return finished;
  }
  finished.code = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
  finished.out = QString::fromUtf8(program.readAllStandardOutput());
  finished.err = QString::fromUtf8(program.readAllStandardError());
  return finished;
}

TEST(SimProgram, HelpNamesTheDatabaseAndCreatesNothing) {
  ProgramFolder home;
  ProgramFolder workingFolder;
  struct Case {
    const char* what;
    QString xdgDataHome;  // empty: unset
    QString expected;
  };
  const Case cases[] = {
      {"under HOME", "", home.path() + "/.local/share/tolvaro/sim.db"},
      {"under XDG_DATA_HOME", home.path() + "/data", home.path() + "/data/tolvaro/sim.db"},
      {"a relative XDG_DATA_HOME is ignored", "relative/data", home.path() + "/.local/share/tolvaro/sim.db"},
  };
  for (const Case& item : cases) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    // Removed on every pass before the case sets it, so neither the test's own environment nor the
    // previous case leaks into this one.
    environment.remove("XDG_DATA_HOME");
    if (!item.xdgDataHome.isEmpty()) environment.insert("XDG_DATA_HOME", item.xdgDataHome);
    const Finished help = runSim({"--help"}, environment, workingFolder.path());
    EXPECT_EQ(help.code, 0) << item.what;
    // Help must name the database path this case expects, in the form "(default <path>;".
    EXPECT_TRUE(help.out.contains("(default " + item.expected + ";")) << item.what << ": " << help.out.toStdString();
    // Both folders staying empty shows that printing help creates no database and no folder.
    EXPECT_TRUE(home.empty()) << item.what;
    EXPECT_TRUE(workingFolder.empty()) << item.what;
  }
}

TEST(SimProgram, SpeedIsAFinitePositiveNumber) {
  ProgramFolder folder;
  const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* speed : {"inf", "-inf", "nan", "0", "-1", "2x", "", "1e7", "1e400"}) {
    // ":memory:" keeps any database off disk; each listed value, the empty one included, must be
    // refused with exit code 2 and the message on standard error.
    const Finished refused = runSim({"--db", ":memory:", "--speed", speed}, environment, folder.path());
    EXPECT_EQ(refused.code, 2) << speed;
    EXPECT_TRUE(refused.err.contains("bad argument --speed")) << speed;
  }
  EXPECT_TRUE(folder.empty());
}

}  // namespace
