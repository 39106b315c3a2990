#include "net/settings_options.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <cstdio>
#include <cstdlib>

#include "build_settings.h"

namespace {

const QString kPlatformBase = "platform-base";
const QString kAnnouncementUrl = "announcement-url";
const QString kConnectTo = "connect-to";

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

bool validConnectTo(const QString& entry) {
  static const QRegularExpression form(
      R"(^([A-Za-z0-9.-]+):([0-9]{1,5}):([A-Za-z0-9.-]+|\[[0-9A-Fa-f:.]+\]):([0-9]{1,5})$)");
  const QRegularExpressionMatch match = form.match(entry);
  return match.hasMatch() && validPort(match.captured(2)) && validPort(match.captured(4));
}

std::string badValue(const QString& option, const QString& value, const char* expected) {
  return QString("--%1 %2: %3").arg(option, value, QString::fromUtf8(expected)).toStdString();
}

}  // namespace

void addSettingsOptions(QCommandLineParser& parser) {
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addOption(
      {kPlatformBase,
       "The platform's server, http://HOST[:PORT] (default " + QString::fromUtf8(build_settings::platformBase) + ").",
       "URL"});
  parser.addOption({kAnnouncementUrl,
                    "The announcement file, an http:// address (default " +
                        QString::fromUtf8(build_settings::announcementUrl) + ").",
                    "URL"});
  parser.addOption({kConnectTo,
                    "Send requests for HOST:PORT to ADDR:PORT instead; repeatable, replaces the built-in list "
                    "(an empty value leaves none).",
                    "HOST:PORT:ADDR:PORT"});
}

std::optional<std::string> applySettingsOptions(const QCommandLineParser& parser, Settings& settings) {
  Settings result = settings;
  if (parser.isSet(kPlatformBase)) {
    const QString value = parser.value(kPlatformBase);
    const std::optional<QUrl> url = httpUrl(value);
    // Every platform path is appended to it, so it ends with the host or port.
    if (!url || !url->path().isEmpty() || url->hasQuery())
      return badValue(kPlatformBase, value, "expected http://HOST or http://HOST:PORT, without a path");
    result.platformBase = value.toStdString();
  }
  if (parser.isSet(kAnnouncementUrl)) {
    const QString value = parser.value(kAnnouncementUrl);
    if (!httpUrl(value))
      return badValue(kAnnouncementUrl, value, "expected an http:// address such as http://HOST/gg1.txt");
    result.announcementUrl = value.toStdString();
  }
  if (parser.isSet(kConnectTo)) {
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
  const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  std::fprintf(stderr, "%s\nTry '%s --help'.\n", message.c_str(), qPrintable(program));
  std::exit(1);
}

Settings settingsFromCommandLine(QCommandLineParser& parser, const QStringList& arguments) {
  QCoreApplication::setApplicationVersion(QString::fromUtf8(build_settings::version));
  if (!parser.parse(arguments)) endWithUsageError(parser.errorText().toStdString());
  if (parser.isSet("help")) parser.showHelp(0);
  if (parser.isSet("version")) parser.showVersion();
  Settings settings = Settings::fromBuild();
  if (const std::optional<std::string> bad = applySettingsOptions(parser, settings)) endWithUsageError(*bad);
  return settings;
}
