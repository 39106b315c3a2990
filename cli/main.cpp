// tolvaro-cli: the vote-link analysis without windows, for scripts and for checking.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <optional>

#include "cli/failure_report.h"
#include "cli/pass.h"
#include "cli/poll_json.h"
#include "cli/watch.h"
#include "net/gbk.h"
#include "net/settings_options.h"

namespace {

const char* const kDescription =
    "The WeChat poll-link analysis of Tolvaro, without windows.\n"
    "\n"
    "Commands:\n"
    "  parse FILE [--target TEXT]      read a saved poll page (the bytes as fetched)\n"
    "  analyse LINK [--target TEXT]    check the link, fetch the article and its poll, read the poll\n"
    "  watch LINK --target TEXT [--interval SECONDS] [--csv FILE] [--notify]\n"
    "                                  analyse again and again, one line (and CSV row) per pass,\n"
    "                                  with the countdown, the advice and alert lines, until\n"
    "                                  Ctrl-C or a failed pass (a failed fetch is retried 3 times)\n"
    "\n"
    "parse and analyse print one JSON object. Exit codes: 0 a poll was read; 1 usage;\n"
    "2 a refused link; 3 a failed fetch; 4 a link without an official poll; 5 vote counts\n"
    "that are not integers; 6 (watch) the CSV file could not be written. The message for a\n"
    "failure goes to stderr.";

int printed(const cli::PassResult& pass, const std::optional<std::string>& target, const Settings& settings) {
  if (pass.exitCode != cli::kParsed) {
    cli::reportFailure(pass, settings);
    return pass.exitCode;
  }
  std::printf("%s\n", cli::pollJson(pass, target).dump(2).c_str());
  return cli::kParsed;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName("tolvaro-cli");
  QCommandLineParser parser;
  parser.setApplicationDescription(kDescription);
  addConnectToOptions(parser);
  parser.addOption({"target", "The contestant to rank, as named on the board.", "TEXT"});
  parser.addOption({"interval", "watch: seconds between passes (default 10).", "SECONDS"});
  parser.addOption({"csv", "watch: append one row per pass to FILE.", "FILE"});
  parser.addOption({"notify", "watch: also send each alert as a desktop notification."});
  parser.addPositionalArgument("command", "parse, analyse or watch");
  parser.addPositionalArgument("input", "The saved page (parse) or the vote link (analyse, watch).", "FILE|LINK");
  const Settings settings = settingsFromCommandLine(parser, QCoreApplication::arguments());

  const QStringList arguments = parser.positionalArguments();
  const QString command = arguments.value(0);
  if (arguments.size() != 2 || !QStringList{"parse", "analyse", "watch"}.contains(command))
    endWithUsageError("Expected a command (parse, analyse or watch) and its FILE or LINK.");
  if (command != "watch" && (parser.isSet("interval") || parser.isSet("csv") || parser.isSet("notify")))
    endWithUsageError("--interval, --csv and --notify belong to watch.");
  std::optional<std::string> target;
  if (parser.isSet("target")) target = gbk::fromQString(parser.value("target"));
  const std::string input = gbk::fromQString(arguments[1]);

  if (command == "parse") {
    QFile file(arguments[1]);
    if (!file.open(QIODevice::ReadOnly))
      endWithUsageError(arguments[1].toStdString() + ": " + file.errorString().toStdString());
    const QByteArray page = file.readAll();
    return printed(cli::rankPage(std::string_view(page.constData(), page.size()), target.value_or("")), target,
                   settings);
  }
  if (command == "analyse")
    return printed(cli::analyseLink(input, target.value_or(""), settings), target, settings);

  if (!target) endWithUsageError("watch needs --target TEXT.");
  bool valid = true;
  const int interval = parser.isSet("interval") ? parser.value("interval").toInt(&valid) : 10;
  if (!valid || interval < 1) endWithUsageError("--interval expects a whole number of seconds, 1 or more.");
  return cli::watch({input, *target, interval, parser.value("csv"), parser.isSet("notify")}, settings);
}
