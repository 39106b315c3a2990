#include "cli/watch.h"

#include <QDateTime>
#include <QFile>
#include <chrono>
#include <csignal>
#include <cstdio>

#include "net/wait.h"
#include "cli/failure_report.h"
#include "cli/pass.h"

namespace cli {

namespace {

volatile std::sig_atomic_t interrupted = 0;

void onInterrupt(int) { interrupted = 1; }

// Checked every 100 ms, so that SIGINT ends the wait soon.
void waitInterval(int seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  waitUntil([end] { return interrupted || std::chrono::steady_clock::now() >= end; });
}

// What a pass found for the target: the group's top is the target's own count when it leads.
struct Standing {
  int32_t votes, rankOnPage, rankInGroup, groupTop;
  int64_t gap;  // counts may be any 32-bit values, their difference not
};

Standing standingOf(const analysis::TargetRanks& ranks) {
  const int32_t top = ranks.groupTop > 0 ? ranks.groupTop : ranks.votes;
  return {ranks.votes, ranks.rankOnPage, ranks.rankInGroup, top, int64_t{top} - ranks.votes};
}

QString lineOf(const QDateTime& time, const analysis::TargetRanks& ranks) {
  const QString when = time.toString("yyyy-MM-dd HH:mm:ss");
  if (!ranks.found) return when + "  target not on the page";
  const Standing s = standingOf(ranks);
  return QString("%1  votes %2  rank %3 on page, %4 in group  group top %5  gap %6")
      .arg(when)
      .arg(s.votes)
      .arg(s.rankOnPage)
      .arg(s.rankInGroup)
      .arg(s.groupTop)
      .arg(s.gap);
}

QString csvRowOf(const QDateTime& time, const analysis::TargetRanks& ranks) {
  const QString when = time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODate);
  if (!ranks.found) return when + ",,,,,\n";
  const Standing s = standingOf(ranks);
  return QString("%1,%2,%3,%4,%5,%6\n")
      .arg(when)
      .arg(s.votes)
      .arg(s.rankOnPage)
      .arg(s.rankInGroup)
      .arg(s.groupTop)
      .arg(s.gap);
}

}  // namespace

int watch(const std::string& link, const std::string& target, int intervalSeconds, const QString& csvPath,
          const Settings& settings) {
  QFile csv(csvPath);
  if (!csvPath.isEmpty()) {
    if (!csv.open(QIODevice::WriteOnly | QIODevice::Append)) {
      std::fprintf(stderr, "%s: %s\n", qPrintable(csvPath), qPrintable(csv.errorString()));
      return kUsage;
    }
    if (csv.size() == 0) csv.write("time,votes,rank_on_page,rank_in_group,group_top,gap\n");
  }
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);

  while (!interrupted) {
    const PassResult pass = analyseLink(link, target, settings);
    if (pass.exitCode != kParsed) {
      reportFailure(pass, settings);
      return pass.exitCode;
    }
    const QDateTime now = QDateTime::currentDateTime();
    std::printf("%s\n", qPrintable(lineOf(now, pass.ranks)));
    std::fflush(stdout);
    // Each row reaches the file at once: an interrupted watch loses none.
    if (csv.isOpen()) {
      csv.write(csvRowOf(now, pass.ranks).toUtf8());
      csv.flush();
    }
    waitInterval(intervalSeconds);
  }
  return kParsed;
}

}  // namespace cli
