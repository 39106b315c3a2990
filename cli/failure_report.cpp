/*
 * Writes a failed pass's message to stderr as one UTF-8 line. After a failed fetch, it adds a
 * second line when a built-in --connect-to entry sent that fetch elsewhere.
 */
#include "cli/failure_report.h"

#include <algorithm>
#include <cstdio>

#include "net/gbk.h"
#include "net/settings_options.h"
#include "net/text.h"

namespace cli {

namespace {

// The window's boxes break a message into lines, some blank or indented; stderr gets one line.
std::string oneLine(std::string_view message) {
  std::string line;
  while (!message.empty()) {
    // For example, "a\r\n  b" yields "a", then an empty piece between \r and \n that is dropped,
    // then "b", giving "a b".
    const size_t end = std::min(message.find_first_of("\r\n"), message.size());
    const std::string piece = text::trimmed(message.substr(0, end));
    if (!piece.empty()) line += (line.empty() ? "" : " ") + piece;
    // The min keeps the last piece, which has no line end after it, from stepping past the end of
    // the view.
    message.remove_prefix(std::min(end + 1, message.size()));
  }
  return line;
}

bool builtIn(const std::string& entry) {
  // Checks against the build's own list, so an entry the user added that is not in that list draws
  // no hint.
  const std::vector<std::string> list = Settings::fromBuild().connectTo;
  return std::find(list.begin(), list.end(), entry) != list.end();
}

}  // namespace

void reportFailure(const PassResult& pass, const Settings& settings) {
  std::fprintf(stderr, "%s\n", gbk::toUtf8(oneLine(pass.message)).c_str());
  if (pass.exitCode != kFetchFailed) return;
  const std::optional<std::string> entry = connectToEntryFor(pass.failedUrl, settings.connectTo);
  if (entry && builtIn(*entry))
    std::fprintf(stderr, "The fetch went through the built-in --connect-to %s; --connect-to \"\" clears it.\n",
                 entry->c_str());
}

}  // namespace cli
