// The run-time address options: what they set, and the message for a bad value.
#include "net/settings_options.h"

#include <gtest/gtest.h>

#include <QCommandLineParser>
#include <QProcess>

#include "build_settings.h"
#include "support/built_programs.h"

namespace {

// Each case starts from the built-in settings. A trailing single slash on the platform base is
// dropped, but a path, a second slash, a query, https, a user or a blank is rejected. Error
// messages are compared by their start, so a case can give only the first words.
TEST(SettingsOptions, OverrideTheBuildsAddressesOrNameTheBadValue) {
  const Settings build = Settings::fromBuild();
  // The two entries cover an IPv4 address and a bracketed IPv6 address, with the target ports at
  // the ends of the range, 1 and 65535.
  const std::vector<std::string> loopback{"mp.weixin.qq.com:80:127.0.0.1:1", "url.cn:80:[::1]:65535"};
  const struct Case {
    const char* what;
    QStringList arguments;
    std::string platformBase, announcementUrl;
    std::vector<std::string> connectTo;
    std::string error;  // empty: accepted
  } cases[] = {
      {"none", {}, build.platformBase, build.announcementUrl, build.connectTo, ""},
      {"platform with a port",
       {"--platform-base", "http://127.0.0.1:9000"},
       "http://127.0.0.1:9000",
       build.announcementUrl,
       build.connectTo,
       ""},
      {"platform by name",
       {"--platform-base", "http://platform.example"},
       "http://platform.example",
       build.announcementUrl,
       build.connectTo,
       ""},
      {"platform with a slash after it",
       {"--platform-base", "http://h/"},
       "http://h",
       build.announcementUrl,
       build.connectTo,
       ""},
      {"platform with a port and a slash",
       {"--platform-base", "http://127.0.0.1:18080/"},
       "http://127.0.0.1:18080",
       build.announcementUrl,
       build.connectTo,
       ""},
      {"announcement",
       {"--announcement-url", "http://h:8/a/gg1.txt"},
       build.platformBase,
       "http://h:8/a/gg1.txt",
       build.connectTo,
       ""},
      {"connect-to replaces the list",
       {"--connect-to", QString::fromStdString(loopback[0]), "--connect-to", QString::fromStdString(loopback[1])},
       build.platformBase,
       build.announcementUrl,
       loopback,
       ""},
      {"an empty connect-to empties it", {"--connect-to", ""}, build.platformBase, build.announcementUrl, {}, ""},
      {"platform with a path",
       {"--platform-base", "http://h/a"},
       "",
       "",
       {},
       "--platform-base http://h/a: expected http://HOST or http://HOST:PORT, without a path"},
      {"platform with two slashes",
       {"--platform-base", "http://h//"},
       "",
       "",
       {},
       "--platform-base http://h//: expected"},
      {"platform with a slash and a query",
       {"--platform-base", "http://h/?a=1"},
       "",
       "",
       {},
       "--platform-base http://h/?a=1: expected"},
      {"platform over https", {"--platform-base", "https://h"}, "", "", {}, "--platform-base https://h: expected"},
      {"platform without a scheme", {"--platform-base", "h:80"}, "", "", {}, "--platform-base h:80: expected"},
      {"platform with a user",
       {"--platform-base", "http://u:p@h"},
       "",
       "",
       {},
       "--platform-base http://u:p@h: expected"},
      {"platform with a blank", {"--platform-base", "http://h x"}, "", "", {}, "--platform-base http://h x: expected"},
      {"platform with a query",
       {"--platform-base", "http://h?a=1"},
       "",
       "",
       {},
       "--platform-base http://h?a=1: expected"},
      {"announcement over ftp",
       {"--announcement-url", "ftp://h/gg1.txt"},
       "",
       "",
       {},
       "--announcement-url ftp://h/gg1.txt: expected an http:// address"},
      {"announcement empty", {"--announcement-url", ""}, "", "", {}, "--announcement-url : expected"},
      {"connect-to of three parts",
       {"--connect-to", "h:80:127.0.0.1"},
       "",
       "",
       {},
       "--connect-to h:80:127.0.0.1: expected HOST:PORT:ADDR:PORT, ports 1 to 65535"},
      {"connect-to to port 0",
       {"--connect-to", "h:80:127.0.0.1:0"},
       "",
       "",
       {},
       "--connect-to h:80:127.0.0.1:0: expected"},
      {"connect-to from port 70000", {"--connect-to", "h:70000:127.0.0.1:1"}, "", "", {}, "--connect-to h:70000:"},
      {"a bad one among good ones",
       {"--connect-to", QString::fromStdString(loopback[0]), "--connect-to", "h;rm:1:a:1"},
       "",
       "",
       {},
       "--connect-to h;rm:1:a:1: expected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QCommandLineParser parser;
    addSettingsOptions(parser);
    // The first element plays the program name. parse() only checks the option syntax; the values
    // themselves are checked by applySettingsOptions.
    ASSERT_TRUE(parser.parse(QStringList{"tolvaro"} + c.arguments)) << parser.errorText().toStdString();
    // A copy of the built-in settings, so that a rejected case can be checked for having changed
    // nothing.
    Settings settings = build;
    const std::optional<std::string> error = applySettingsOptions(parser, settings);
    if (c.error.empty()) {
      // *error is only streamed when the assertion fails, which is exactly when error holds a
      // value.
      ASSERT_FALSE(error) << *error;
      EXPECT_EQ(settings.platformBase, c.platformBase);
      EXPECT_EQ(settings.announcementUrl, c.announcementUrl);
      EXPECT_EQ(settings.connectTo, c.connectTo);
    } else {
      ASSERT_TRUE(error);
      EXPECT_TRUE(error->starts_with(c.error)) << *error;
      // Nothing of a rejected command line is taken.
      EXPECT_EQ(settings.platformBase, build.platformBase);
      EXPECT_EQ(settings.connectTo, build.connectTo);
    }
    // No option touches officialHost, whether the command line is accepted or rejected.
    EXPECT_EQ(settings.officialHost, build.officialHost);
  }
}

// A program run as on a machine without a display.
struct ProgramRun {
  // The exit code is -1 when the process did not end normally, for example after a crash.
  int exitCode;
  QString out, err;
};

ProgramRun runWithoutDisplay(const QString& program, const QStringList& arguments) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Without these variables the programs have no display to reach, so --help, --version and bad
  // options must be handled before any window is needed.
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(variable);
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(program, arguments);
  EXPECT_TRUE(process.waitForFinished(30000));
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

TEST(SettingsOptions, BothProgramsAnswerHelpVersionAndBadOptionsWithoutADisplay) {
  QStringList builtIn;
  for (const std::string& entry : Settings::fromBuild().connectTo) builtIn << QString::fromStdString(entry);
  // With an empty list this reads "Built in: none.". Otherwise the entries are joined with ", ".
  // It is checked against the simplified help text, so line wrapping in the help does not matter.
  const QString builtInHelp = "Built in: " + (builtIn.isEmpty() ? QString("none") : builtIn.join(", ")) + ".";
  const struct {
    QString binary;
    QString name;
    QStringList listed, unlisted;
  } programs[] = {
      {appProgram(),
       "tolvaro",
       {"--platform-base <URL>", "--announcement-url <URL>", "--connect-to <HOST:PORT:ADDR:PORT>", "--history <FILE>",
        "--version"},
       {"--help-all", "--target"}},
      // The command line reaches WeChat's hosts only.
      {cliProgram(),
       "tolvaro-cli",
       {"--connect-to <HOST:PORT:ADDR:PORT>", "--target <TEXT>", "--interval <SECONDS>", "--csv <FILE>",
        "--history <FILE>", "--forget", "--version"},
       {"--platform-base", "--announcement-url", "--help-all"}},
  };
  for (const auto& p : programs) {
    SCOPED_TRACE(p.name.toStdString());
    const ProgramRun help = runWithoutDisplay(p.binary, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // The usage line names the binary exactly as it was started, full path included.
    EXPECT_TRUE(help.out.startsWith(QString("Usage: %1 [options]").arg(p.binary))) << help.out.toStdString();
    EXPECT_TRUE(help.out.simplified().contains(builtInHelp)) << help.out.toStdString();
    for (const QString& option : p.listed) EXPECT_TRUE(help.out.contains(option)) << option.toStdString();
    for (const QString& option : p.unlisted) EXPECT_FALSE(help.out.contains(option)) << option.toStdString();
    EXPECT_EQ(help.err, "");

    const ProgramRun version = runWithoutDisplay(p.binary, {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // The output is the name, a space, the build's version and a newline, with nothing else.
    EXPECT_EQ(version.out, p.name + " " + build_settings::version + "\n");

    const struct {
      QStringList arguments;
      QString message;
    } bad[] = {
        {{"--bogus"}, "Unknown option 'bogus'."},
        {{"--connect-to", "h:80"}, "--connect-to h:80: expected HOST:PORT:ADDR:PORT, ports 1 to 65535"},
    };
    // A bad option exits with 1, prints its message and a hint to use --help on stderr, and prints
    // nothing on stdout. The --connect-to message is the same one applySettingsOptions gives.
    for (const auto& b : bad) {
      const ProgramRun run = runWithoutDisplay(p.binary, b.arguments);
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_EQ(run.err, b.message + "\nTry '" + p.name + " --help'.\n");
      EXPECT_EQ(run.out, "");
    }
  }
  // The command-line program does not know --platform-base at all, so the parser rejects it as
  // unknown instead of checking its value.
  const ProgramRun platformOfTheCli = runWithoutDisplay(cliProgram(), {"--platform-base", "http://h"});
  EXPECT_EQ(platformOfTheCli.exitCode, 1);
  EXPECT_TRUE(platformOfTheCli.err.startsWith("Unknown option 'platform-base'.")) << platformOfTheCli.err.toStdString();
}

TEST(SettingsOptions, TheWindowStartsWithASlashTypedAfterThePlatformBase) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The offscreen platform lets the window open without a display. The second variable makes the
  // program exit after its first paint and print a peak_rss_kib line, which the final check looks
  // for.
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("TOLVARO_EXIT_AT_FIRST_PAINT", "1");
  QProcess window;
  window.setProcessEnvironment(environment);
  // This is the slash-terminated base accepted above. Starting with it must lead to a first paint
  // and exit code 0.
  window.start(appProgram(), {"--platform-base", "http://127.0.0.1:18080/"});
  ASSERT_TRUE(window.waitForFinished(60000));
  EXPECT_EQ(window.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(window.exitCode(), 0) << window.readAllStandardError().toStdString();
  EXPECT_TRUE(window.readAllStandardOutput().contains("\npeak_rss_kib ")) << "no first paint";
}

TEST(SettingsOptions, ARequestGoesThroughTheFirstEntryNamingItsHostAndPort) {
  const std::vector<std::string> list = {"mp.weixin.qq.com:80:127.0.0.1:18081", "url.cn:80:[::1]:18081",
                                         "url.cn:80:127.0.0.2:1", "secure.example:443:127.0.0.1:8443"};
  // Host names match without regard to case, and ports must match, with 80 for http and 443 for
  // https. A host only matches exactly, so weixin.qq.com misses its subdomain's entry. Where two
  // entries fit, the first wins.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"http://mp.weixin.qq.com/s/x", list[0]},
      {"http://MP.Weixin.QQ.com/s/x", list[0]},  // host names ignore case
      {"http://mp.weixin.qq.com:80/mp/newappmsgvote?a=1", list[0]},
      {"http://url.cn/abc", list[1]},            // the first of two
      {"http://mp.weixin.qq.com:8080/s/x", std::nullopt},
      {"https://mp.weixin.qq.com/s/x", std::nullopt},
      {"https://secure.example/a", list[3]},
      {"http://weixin.qq.com/s/x", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [url, entry] : cases) EXPECT_EQ(connectToEntryFor(url, list), entry) << url;
  // With an empty list, no URL finds an entry.
  EXPECT_EQ(connectToEntryFor("http://url.cn/abc", {}), std::nullopt);
}

}  // namespace
