// The run-time address options: what they set, and the message for a bad value.
#include "net/settings_options.h"

#include <gtest/gtest.h>

#include <QCommandLineParser>
#include <QProcess>

namespace {

TEST(SettingsOptions, OverrideTheBuildsAddressesOrNameTheBadValue) {
  const Settings build = Settings::fromBuild();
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
       {"--platform-base", "http://h/"},
       "",
       "",
       {},
       "--platform-base http://h/: expected http://HOST or http://HOST:PORT, without a path"},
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
    ASSERT_TRUE(parser.parse(QStringList{"tolvaro"} + c.arguments)) << parser.errorText().toStdString();
    Settings settings = build;
    const std::optional<std::string> error = applySettingsOptions(parser, settings);
    if (c.error.empty()) {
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
    EXPECT_EQ(settings.officialHost, build.officialHost);
  }
}

TEST(SettingsOptions, BothProgramsEndABadValueWithUsageAndAnswerHelpAndVersion) {
  const struct {
    const char* program;
    const char* name;
  } programs[] = {{TOLVARO_APP_BINARY, "tolvaro"}, {TOLVARO_CLI_BINARY, "tolvaro-cli"}};
  for (const auto& p : programs) {
    SCOPED_TRACE(p.name);
    const auto run = [&](const QStringList& arguments) {
      QProcess program;
      program.start(p.program, arguments);
      EXPECT_TRUE(program.waitForFinished(30000));
      return std::tuple{program.exitCode(), QString::fromUtf8(program.readAllStandardOutput()),
                        QString::fromUtf8(program.readAllStandardError())};
    };
    const auto [badCode, badOut, badErr] = run({"--platform-base", "ftp://h"});
    EXPECT_EQ(badCode, 1);
    // Qt may warn about the environment first.
    EXPECT_TRUE(
        badErr.endsWith(QString("--platform-base ftp://h: expected http://HOST or http://HOST:PORT, without a path\n"
                                "Try '%1 --help'.\n")
                            .arg(p.name)))
        << badErr.toStdString();
    const auto [helpCode, help, helpErr] = run({"--help"});
    EXPECT_EQ(helpCode, 0);
    for (const char* option :
         {"--platform-base <URL>", "--announcement-url <URL>", "--connect-to <HOST:PORT:ADDR:PORT>", "--version"})
      EXPECT_TRUE(help.contains(option)) << option;
    const auto [versionCode, version, versionErr] = run({"--version"});
    EXPECT_EQ(versionCode, 0);
    EXPECT_TRUE(version.contains("0.1.0")) << version.toStdString();
  }
}

}  // namespace
