// tolvaro-cli: the vote-link analysis without windows, for scripts and for checking.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <optional>

#include "cli/failure_report.h"
#include "cli/history.h"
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
    "                                  Ctrl-C or a failed pass (a failed fetch is retried 3 times);\n"
    "                                  each pass goes to the history file as well\n"
    "  history                         list the stored histories, one line each: title, target,\n"
    "                                  passes, first and last time, poll id (tab-separated)\n"
    "  history LINK --target TEXT [--csv FILE]\n"
    "                                  print the stored passes of that poll and target as the\n"
    "                                  trend CSV (LINK: a link it was followed by, or its poll id)\n"
    "  history LINK --target TEXT --forget\n"
    "                                  remove that history\n"
    "\n"
    "The window and watch share one history file, by default\n"
    "$XDG_DATA_HOME/tolvaro/history.sqlite; --history FILE names another.\n"
    "\n"
    "parse and analyse print one JSON object. Exit codes: 0 a poll was read; 1 usage;\n"
    "2 a refused link; 3 a failed fetch; 4 a link without an official poll; 5 vote counts\n"
    "that are not integers; 6 (watch, history) the CSV file could not be written; 7 (history)\n"
    "the history file could not be read. The message for a failure goes to stderr.";

int printed(const cli::PassResult& pass, const std::optional<std::string>& target, const Settings& settings) {
  if (pass.exitCode != cli::kParsed) {
    cli::reportFailure(pass, settings);
    return pass.exitCode;
  }
  std::printf("%s\n", cli::pollJson(pass, target).dump(2).c_str());
  return cli::kParsed;
}

int history(const QCommandLineParser& parser, const Settings& settings, const std::optional<std::string>& target) {
  const QStringList arguments = parser.positionalArguments();
  if (arguments.size() > 2) endWithUsageError("history takes at most one LINK.");
  if (parser.isSet("interval") || parser.isSet("notify")) endWithUsageError("--interval and --notify belong to watch.");
  cli::HistoryOptions options{settings.historyPath, std::nullopt, target.value_or(""), parser.value("csv"),
                              parser.isSet("forget")};
  if (arguments.size() == 2) {
    if (!target) endWithUsageError("history LINK needs --target TEXT.");
    options.linkOrId = gbk::fromQString(arguments[1]);
  } else if (target || parser.isSet("csv") || options.forget) {
    endWithUsageError("--target, --csv and --forget need a LINK.");
  }
  if (options.forget && parser.isSet("csv")) endWithUsageError("--forget takes no --csv.");
  return cli::history(options);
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
  parser.addOption({"csv", "watch: append one row per pass to FILE; history: write the CSV to FILE.", "FILE"});
  parser.addOption({"notify", "watch: also send each alert as a desktop notification."});
  parser.addOption({"forget", "history: remove the history of LINK and --target."});
  parser.addPositionalArgument("command", "parse, analyse, watch or history");
  parser.addPositionalArgument(
      "input", "The saved page (parse), the vote link (analyse, watch) or a link or poll id (history).", "FILE|LINK");
  const Settings settings = settingsFromCommandLine(parser, QCoreApplication::arguments());

  const QStringList arguments = parser.positionalArguments();
  const QString command = arguments.value(0);
  std::optional<std::string> target;
  if (parser.isSet("target")) target = gbk::fromQString(parser.value("target"));
  if (command == "history") return history(parser, settings, target);
  if (arguments.size() != 2 || !QStringList{"parse", "analyse", "watch"}.contains(command))
    endWithUsageError("Expected a command (parse, analyse, watch or history) and its FILE or LINK.");
  if (parser.isSet("forget")) endWithUsageError("--forget belongs to history.");
  if (command != "watch" && (parser.isSet("interval") || parser.isSet("csv") || parser.isSet("notify")))
    endWithUsageError("--interval, --csv and --notify belong to watch.");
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
  return cli::watch({input, *target, interval, parser.value("csv"), parser.isSet("notify"), settings.historyPath},
                    settings);
}
