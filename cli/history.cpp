/*
 * Runs the history command. With no link it lists every stored history, one tab-separated line
 * each. With a link it either forgets the target's passes in every poll the link names, or writes
 * that target's trend as CSV to a file or to stdout. A HistoryError raised while opening or
 * reading the file becomes the kHistoryUnreadable exit code.
 */
#include "cli/history.h"

#include <QDateTime>
#include <QSaveFile>
#include <cstdio>

#include "analysis/link_checks.h"
#include "analysis/poll_history.h"
#include "analysis/vote_trend.h"
#include "cli/pass.h"
#include "net/gbk.h"
#include "net/text.h"

namespace cli {

namespace {

std::string storedTime(int64_t ms) {
  // fromMSecsSinceEpoch gives local time, so listed times follow the machine's time zone.
  return QDateTime::fromMSecsSinceEpoch(ms).toString("yyyy-MM-dd HH:mm:ss").toStdString();
}

int listHistories(analysis::HistoryFile& file) {
  for (const analysis::StoredHistory& stored : file.histories())
    std::printf("%s\t%s\t%lld passes\t%s\t%s\t%s\n", gbk::toUtf8(stored.title).c_str(),
                gbk::toUtf8(stored.target).c_str(), static_cast<long long>(stored.passes),
                storedTime(stored.firstMs).c_str(), storedTime(stored.lastMs).c_str(), stored.pollKey.c_str());
  return kParsed;
}

bool writeCsv(const QString& path, const std::string& csv) {
  // An empty path means stdout, and success there is judged by the flush.
  if (path.isEmpty()) {
    std::fwrite(csv.data(), 1, csv.size(), stdout);
    return std::fflush(stdout) == 0;
  }
  // QSaveFile writes to a temporary file and replaces the path only on commit, so a failed write
  // leaves any earlier file untouched.
  QSaveFile file(path);
  if (file.open(QIODevice::WriteOnly) && file.write(csv.data(), qint64(csv.size())) == qint64(csv.size()) &&
      file.commit())
    return true;
  std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(file.errorString()));
  return false;
}

}  // namespace

int history(const HistoryOptions& options) {
  try {
    analysis::HistoryFile file(options.path, analysis::HistoryFile::Mode::Existing);
    if (!options.linkOrId) return listHistories(file);
    const std::string target = text::trimmed(options.target);
    const std::vector<std::string> polls = file.pollsNamed(analysis::pastedLink(*options.linkOrId));
    if (options.forget) {
      int64_t forgotten = 0;
      // Adds up the counts that forget returns across every poll the link names.
      for (const std::string& poll : polls) forgotten += file.forget(poll, target);
      std::printf("%lld passes forgotten\n", static_cast<long long>(forgotten));
      return kParsed;
    }
    analysis::VoteTrend trend;
    // A link names one poll; should it name several, the first that holds passes of the target.
    for (const std::string& poll : polls) {
      trend.restore(poll, target, file.load(poll, target));
      // If no poll holds passes, the trend restored from the last poll, which is empty, is still
      // written out as CSV.
      if (!trend.samples().empty()) break;
    }
    return writeCsv(options.csvPath, analysis::trendCsv(trend)) ? kParsed : kCsvUnwritable;
  } catch (const analysis::HistoryError& failure) {
    std::fprintf(stderr, "%s\n", failure.what());
    return kHistoryUnreadable;
  }
}

}  // namespace cli
