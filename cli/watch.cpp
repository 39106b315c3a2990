#include "cli/watch.h"

#include <QCoreApplication>
#include <QDateTime>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <optional>
#include <thread>

#include "analysis/countdown.h"
#include "analysis/link_checks.h"
#include "analysis/poll_history.h"
#include "analysis/projection.h"
#include "analysis/rank_alerts.h"
#include "analysis/vote_trend.h"
#include "cli/csv_appender.h"
#include "cli/failure_report.h"
#include "cli/pass.h"
#include "net/gbk.h"
#include "net/text.h"
#include "net/wait.h"
#include "notify/desktop_notification.h"

namespace cli {

namespace {

// A fetch that failed in a way that may pass is tried again after each of
// these waits before the watch gives up, as the window's follow does.
constexpr int kRetryWaitSeconds[] = {2, 4, 8};

// Set by the signal handler, read by the pass's waits: lock-free, so the handler may write it.
std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void onInterrupt(int) { interrupted = true; }

void endOnInterrupt() {
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

// Checked every 100 ms, so that an interrupt ends the wait soon.
void waitSeconds(int seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  waitUntil([end] { return interrupted || std::chrono::steady_clock::now() >= end; });
}

void printLine(const std::string& utf8) {
  std::printf("%s\n", utf8.c_str());
  std::fflush(stdout);
}

// The pass runs on a thread of its own, so an interrupt need not wait for a
// held fetch; none when interrupted first.
std::optional<PassResult> passUnlessInterrupted(const WatchOptions& options, const Settings& settings) {
  // A watch follows: a short link's article that fails is a failed fetch, retried like any other.
  std::packaged_task<PassResult()> task([link = options.link, target = options.target, settings] {
    return analyseLink(link, target, settings, analysis::ShortLinkFailure::Fails);
  });
  std::future<PassResult> result = task.get_future();
  std::thread worker(std::move(task));
  while (result.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
    // A desktop alert's answer comes through this thread's events, also while a fetch is held.
    QCoreApplication::processEvents();
    if (interrupted) {
      // A held fetch cannot be stopped: the caller ends the process without it.
      worker.detach();
      return std::nullopt;
    }
  }
  // The thread still unwinds after its result is set; a watch that returned
  // beside it would tear down the statics it is using.
  worker.join();
  return result.get();
}

// None when interrupted, during a fetch or a wait before a retry.
std::optional<PassResult> passWithRetries(const WatchOptions& options, const Settings& settings) {
  for (size_t retry = 0;; ++retry) {
    std::optional<PassResult> pass = passUnlessInterrupted(options, settings);
    if (!pass || !pass->passing || retry == std::size(kRetryWaitSeconds)) return pass;
    printLine("第 " + std::to_string(retry + 1) + " 次重试…");
    waitSeconds(kRetryWaitSeconds[retry]);
    if (interrupted) return std::nullopt;
  }
}

std::string localTime(int64_t ms) {
  return QDateTime::fromMSecsSinceEpoch(ms).toString("yyyy-MM-dd HH:mm:ss").toStdString();
}

// The last pass's standing, then the countdown and the advice when there are any.
std::string lineOf(const analysis::VoteTrend& trend, int64_t nowMs) {
  const analysis::TrendSample& s = trend.samples().back();
  std::string line = localTime(nowMs) + "  votes " + std::to_string(s.votes) + "  rank " +
                     std::to_string(s.rankOnPage) + " on page, " + std::to_string(s.rankInGroup) +
                     " in group  group top " + std::to_string(s.groupTop) + "  gap " + std::to_string(analysis::gap(s));
  for (const std::string& more :
       {analysis::closeCountdown(s.closingTime, nowMs / 1000), analysis::projectionAdvice(trend, nowMs)})
    if (!more.empty()) line += "  " + gbk::toUtf8(more);
  return line;
}

// Ends the process now, every line and row written: neither a fetch's thread
// nor a notification held by a bus that never answers can be stopped, and
// exit handlers would wait for them.
[[noreturn]] void endNow(int code) {
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace

int watch(const WatchOptions& options, const Settings& settings) {
  CsvAppender csv;
  if (!options.csvPath.isEmpty()) {
    if (!csv.open(options.csvPath)) return kUsage;
    if (csv.empty() && !csv.append(analysis::trendCsvHeader())) return kCsvUnwritable;
  }
  endOnInterrupt();

  std::optional<DesktopNotifier> desktop;
  if (options.notify) {
    desktop.emplace();
    QObject::connect(&*desktop, &DesktopNotifier::answered, [](const QString& body, AlertOutcome outcome) {
      if (outcome != AlertOutcome::Delivered) logUndeliveredAlert(body, outcome);
    });
  }
  // An alert still on its way may be held by a bus that never answers; the
  // watch does not wait for it, but says it on stderr.
  const auto abandonAlerts = [&desktop] {
    if (!desktop) return false;
    QCoreApplication::processEvents();  // answers that have come are taken first
    const bool pending = desktop->pending() > 0;
    desktop->abandonPending();
    return pending;
  };
  const auto finish = [&abandonAlerts](int code) {
    if (abandonAlerts()) endNow(code);
    return code;
  };

  analysis::VoteTrend trend;
  trend.setRepeatSeconds(options.intervalSeconds);
  analysis::FollowedHistory history(options.historyPath);
  analysis::RankAlerts alerts;
  const std::string target = text::trimmed(options.target);
  const std::string link = analysis::pastedLink(options.link);
  while (!interrupted) {
    const std::optional<PassResult> pass = passWithRetries(options, settings);
    if (!pass) {
      abandonAlerts();
      endNow(kParsed);
    }
    if (pass->exitCode != kParsed) {
      reportFailure(*pass, settings);
      return finish(pass->exitCode);
    }
    const int64_t nowMs = QDateTime::currentMSecsSinceEpoch();
    if (!pass->ranks.found) {
      printLine(localTime(nowMs) + "  target not on the page");
    } else {
      // Committed before the line, the row and the alerts: a pass that was told is never lost.
      history.record(trend, {analysis::pollKeyOf(pass->pollId), link, target, pass->poll.title},
                     analysis::trendSample(nowMs, pass->poll, pass->ranks));
      if (const std::optional<std::string> failure = history.takeFailure())
        std::fprintf(stderr, "tolvaro-cli: history kept in memory only: %s\n", failure->c_str());
      printLine(lineOf(trend, nowMs));
      // Each row reaches the file at once: an interrupted watch loses none.
      if (csv.isOpen() && !csv.append(analysis::trendCsvRow(trend, trend.samples().size() - 1)))
        return finish(kCsvUnwritable);
      for (const std::string& alert : alerts.afterPass(trend, pass->poll.title, nowMs)) {
        printLine("提醒: " + gbk::toUtf8(alert));
        if (desktop) desktop->send(gbk::toQString(alert));
      }
    }
    waitSeconds(options.intervalSeconds);
  }
  return finish(kParsed);
}

}  // namespace cli
