/*
 * Turns the command line into the Settings the rest of the program reads. addConnectToOptions or
 * addSettingsOptions define the options on a QCommandLineParser. settingsFromCommandLine parses
 * the arguments, prints and exits for --help and --version, and hands the rest to
 * applySettingsOptions, which checks each value before anything changes. A rejected value ends the
 * program through endWithUsageError with status 1. connectToEntryFor later matches a request URL
 * against the resulting HOST:PORT:ADDR:PORT list, using the same pattern that checked it.
 */
#include "net/settings_options.h"

#include <QRegularExpression>
#include <QUrl>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "analysis/poll_history.h"
#include "build_settings.h"

namespace {

const QString kPlatformBase = "platform-base";
const QString kAnnouncementUrl = "announcement-url";
const QString kConnectTo = "connect-to";
const QString kHistory = "history";

// Printable ASCII only: the value goes on the wire as it stands.
bool plainAscii(const QString& value) {
  for (QChar c : value)
    if (c.unicode() <= 0x20 || c.unicode() >= 0x7f) return false;
  return !value.isEmpty();
}

std::optional<QUrl> httpUrl(const QString& value) {
  if (!plainAscii(value)) return std::nullopt;
  QUrl url(value, QUrl::StrictMode);
  if (!url.isValid() || url.scheme() != "http" || url.host().isEmpty() || !url.userInfo().isEmpty() ||
      url.hasFragment())
    return std::nullopt;
  return url;
}

bool validPort(const QString& digits) {
  bool ok = false;
  const int port = digits.toInt(&ok);
  return ok && port >= 1 && port <= 65535;
}

const QRegularExpression& connectToForm() {
  // Groups 1 and 2 are the requested host and port, 3 and 4 the address and its port. The address
  // may be a name, dotted numbers or a bracketed IPv6 literal such as [::1]. The pattern only
  // limits ports to five digits; validPort checks the range, so "0" and "65536" fail.
  static const QRegularExpression form(
      R"(^([A-Za-z0-9.-]+):([0-9]{1,5}):([A-Za-z0-9.-]+|\[[0-9A-Fa-f:.]+\]):([0-9]{1,5})$)");
  return form;
}

bool validConnectTo(const QString& entry) {
  const QRegularExpressionMatch match = connectToForm().match(entry);
  return match.hasMatch() && validPort(match.captured(2)) && validPort(match.captured(4));
}

// Options the parser does not define are never given; asking isSet about them would warn.
bool given(const QCommandLineParser& parser, const QString& option) { return parser.optionNames().contains(option); }

QString builtInConnectTo() {
  // Read from the build when the option is added, so the help lists the compiled-in entries even
  // when --connect-to is given.
  const std::vector<std::string> entries = Settings::fromBuild().connectTo;
  if (entries.empty()) return "none";
  QStringList list;
  for (const std::string& entry : entries) list << QString::fromStdString(entry);
  return list.join(", ");
}

// Qt names the program in its usage line, as it was invoked, only through the application object.
QString helpText(const QCommandLineParser& parser) {
  QString help = parser.helpText();
  // Without an application object Qt leaves this placeholder in the usage line;
  // program_invocation_name is GNU libc's copy of argv[0] as typed.
  help.replace("<executable_name>", QString::fromLocal8Bit(program_invocation_name));
  return help;
}

std::string badValue(const QString& option, const QString& value, const char* expected) {
  return QString("--%1 %2: %3").arg(option, value, QString::fromUtf8(expected)).toStdString();
}

}  // namespace

void addConnectToOptions(QCommandLineParser& parser) {
  // Not addHelpOption: its --help-all lists the GUI toolkit's own options, which are not read.
  parser.addOption({{"h", "help"}, "Displays help on commandline options."});
  parser.addVersionOption();
  parser.addOption({kConnectTo,
                    "Send requests for HOST:PORT to ADDR:PORT instead; repeatable, replaces the built-in list "
                    "(an empty value leaves none). Built in: " +
                        builtInConnectTo() + ".",
                    "HOST:PORT:ADDR:PORT"});
  parser.addOption({kHistory,
                    "The followed polls' history file (default " + QString::fromStdString(analysis::defaultHistoryPath()) + ").",
                    "FILE"});
}

void addSettingsOptions(QCommandLineParser& parser) {
  addConnectToOptions(parser);
  parser.addOption(
      {kPlatformBase,
       "The platform's server, http://HOST[:PORT] (default " + QString::fromUtf8(build_settings::platformBase) + ").",
       "URL"});
  parser.addOption({kAnnouncementUrl,
                    "The announcement file, an http:// address (default " +
                        QString::fromUtf8(build_settings::announcementUrl) + ").",
                    "URL"});
}

std::optional<std::string> applySettingsOptions(const QCommandLineParser& parser, Settings& settings) {
  // Changes go into a copy and reach the caller only at the final move, so a bad later value
  // leaves earlier ones unapplied.
  Settings result = settings;
  if (given(parser, kPlatformBase)) {
    const QString value = parser.value(kPlatformBase);
    const std::optional<QUrl> url = httpUrl(value);
    // Every platform path is appended to it, so it ends with the host or port; a slash typed after them goes.
    if (!url || (!url->path().isEmpty() && url->path() != "/") || url->hasQuery())
      return badValue(kPlatformBase, value, "expected http://HOST or http://HOST:PORT, without a path");
    result.platformBase = (value.endsWith('/') ? value.chopped(1) : value).toStdString();
  }
  if (given(parser, kAnnouncementUrl)) {
    const QString value = parser.value(kAnnouncementUrl);
    if (!httpUrl(value))
      return badValue(kAnnouncementUrl, value, "expected an http:// address such as http://HOST/gg1.txt");
    result.announcementUrl = value.toStdString();
  }
  if (given(parser, kHistory)) {
    const QString value = parser.value(kHistory);
    if (value.isEmpty()) return badValue(kHistory, value, "expected a file name");
    result.historyPath = value.toStdString();
  }
  if (given(parser, kConnectTo)) {
    // Cleared first so the given entries replace the built-in list; when every value is empty, the
    // list stays empty.
    result.connectTo.clear();
    for (const QString& entry : parser.values(kConnectTo)) {
      if (entry.isEmpty()) continue;
      if (!validConnectTo(entry)) return badValue(kConnectTo, entry, "expected HOST:PORT:ADDR:PORT, ports 1 to 65535");
      result.connectTo.push_back(entry.toStdString());
    }
  }
  settings = std::move(result);
  return std::nullopt;
}

void endWithUsageError(const std::string& message) {
  std::fprintf(stderr, "%s\nTry '%s --help'.\n", message.c_str(), program_invocation_short_name);
  std::exit(1);
}

Settings settingsFromCommandLine(QCommandLineParser& parser, const QStringList& arguments) {
  // parse, unlike process, neither prints nor exits by itself; an unknown option or one missing
  // its value ends here with Qt's error text.
  if (!parser.parse(arguments)) endWithUsageError(parser.errorText().toStdString());
  if (parser.isSet("help")) {
    std::fputs(qPrintable(helpText(parser)), stdout);
    std::exit(0);
  }
  if (parser.isSet("version")) {
    std::printf("%s %s\n", program_invocation_short_name, build_settings::version);
    std::exit(0);
  }
  // Set before the options are applied, so --history overrides it.
  Settings settings = Settings::fromBuild();
  settings.historyPath = analysis::defaultHistoryPath();
  if (const std::optional<std::string> bad = applySettingsOptions(parser, settings)) endWithUsageError(*bad);
  return settings;
}

QStringList commandLineArguments(int argc, char** argv) {
  QStringList arguments;
  // argv[0] is kept because QCommandLineParser::parse takes the first element as the program name
  // and skips it.
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

std::optional<std::string> connectToEntryFor(const std::string& url, const std::vector<std::string>& connectTo) {
  const QUrl address(QString::fromStdString(url));
  const QString host = address.host();
  // Without an explicit port, https takes 443 and any other scheme 80; the first entry matching
  // both fields wins, and entries that do not fit the pattern are passed over.
  const int port = address.port(address.scheme() == "https" ? 443 : 80);
  for (const std::string& entry : connectTo) {
    const QRegularExpressionMatch match = connectToForm().match(QString::fromStdString(entry));
    if (match.hasMatch() && match.captured(1).compare(host, Qt::CaseInsensitive) == 0 &&
        match.captured(2).toInt() == port)
      return entry;
  }
  return std::nullopt;
}
