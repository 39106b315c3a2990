#pragma once
// The options with which both programs override the build's addresses at run
// time, so that one installed program serves the stand-in and a real platform.
#include <QCommandLineParser>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "net/settings.h"

// --help, --version, --history and --connect-to, whose help names the built-in
// list: what tolvaro-cli takes, as it reaches WeChat's hosts only.
void addConnectToOptions(QCommandLineParser& parser);
// The same with --platform-base and --announcement-url: what tolvaro takes.
void addSettingsOptions(QCommandLineParser& parser);

// Applies the parsed options to `settings`; the message naming the first bad
// value, settings untouched, when there is one. Given --connect-to options
// replace the whole list; one empty value leaves it empty.
std::optional<std::string> applySettingsOptions(const QCommandLineParser& parser, Settings& settings);

// Prints the message and how to get help on stderr, and ends the program with 1.
[[noreturn]] void endWithUsageError(const std::string& message);

// The build's settings with the options applied, the history file at its
// default place unless --history names another. --help and --version print and
// end the program with 0; a bad option or value prints its message and ends it with 1.
// Needs no application object, so it serves before a display is needed.
Settings settingsFromCommandLine(QCommandLineParser& parser, const QStringList& arguments);

// The command line as Qt's application object would read it.
QStringList commandLineArguments(int argc, char** argv);

// The entry of `connectTo` that a request for `url` goes through: the first whose
// HOST:PORT names the address's host and port (80 for http, 443 for https).
std::optional<std::string> connectToEntryFor(const std::string& url, const std::vector<std::string>& connectTo);
