#pragma once
// The options with which both programs override the build's addresses at run
// time, so that one installed program serves the stand-in and a real platform.
#include <QCommandLineParser>
#include <QStringList>
#include <optional>
#include <string>

#include "net/settings.h"

// --help, --version, --platform-base, --announcement-url and --connect-to.
void addSettingsOptions(QCommandLineParser& parser);

// Applies the parsed options to `settings`; the message naming the first bad
// value, settings untouched, when there is one. Given --connect-to options
// replace the whole list; one empty value leaves it empty.
std::optional<std::string> applySettingsOptions(const QCommandLineParser& parser, Settings& settings);

// Prints the message and how to get help on stderr, and ends the program with 1.
[[noreturn]] void endWithUsageError(const std::string& message);

// The build's settings with the options applied. --help and --version print and
// end the program with 0; a bad option or value prints its message and ends it with 1.
Settings settingsFromCommandLine(QCommandLineParser& parser, const QStringList& arguments);
