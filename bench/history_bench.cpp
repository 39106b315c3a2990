// A followed poll's history on disk: a month of passes every 10 s read back
// into the trend, the cost of committing one pass, and the file's bytes a pass.
#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <vector>

#include "analysis/poll_history.h"
#include "storage/sqlite.h"

namespace {

constexpr int64_t kStart = 1798761600000;  // 2027-01-01 00:00:00 UTC
const analysis::PassOrigin kOrigin{"MzA5NjY4NTE2OA/463789275", "http://mp.weixin.qq.com/s/vote-teacher", "target",
                                   "poll"};

analysis::TrendSample passAt(int64_t i) {
  const int32_t votes = int32_t(1000 + i * 3);
  return {kStart + i * 10000, votes, 2, 1, votes, votes - 40, 31200, kStart / 1000 + 31 * 86400};
}

qint64 sizeOf(const QString& path) { return QFileInfo(path).size() + QFileInfo(path + "-wal").size(); }

void BM_HistoryLoad(benchmark::State& state) {
  const QTemporaryDir dir;
  const std::string path = dir.filePath("history.sqlite").toStdString();
  {
    analysis::HistoryFile file(path, analysis::HistoryFile::Mode::Write);
    file.record(kOrigin, passAt(0));
  }
  {
    // The month in one statement: committing pass by pass would take minutes to set up.
    storage::Database db(path);
    db.prepare(
          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
          "INSERT INTO passes SELECT poll, time_ms + i * 10000, writer, votes + i * 3, rank_on_page, rank_in_group, "
          "group_top + i * 3, runner_up + i * 3, voters, closing_time FROM passes, n")
        .bind(state.range(0) - 1)
        .run();
  }
  size_t loaded = 0;
  for (auto _ : state) {
    // What the first pass of a window started again does: open, read, fill the trend.
    analysis::HistoryFile file(path, analysis::HistoryFile::Mode::Existing);
    analysis::VoteTrend trend;
    trend.restore(kOrigin.link, kOrigin.target, file.load(kOrigin.pollKey, kOrigin.target));
    loaded = trend.samples().size();
    benchmark::DoNotOptimize(trend);
  }
  if (loaded != size_t(state.range(0))) state.SkipWithError("not every pass was read back");
  state.counters["passes"] = double(loaded);
  state.counters["file_bytes_per_pass"] = double(sizeOf(QString::fromStdString(path))) / double(loaded);
}
BENCHMARK(BM_HistoryLoad)->Arg(259200)->Unit(benchmark::kMillisecond);

void BM_HistoryRecord(benchmark::State& state) {
  const QTemporaryDir dir;
  const QString path = dir.filePath("history.sqlite");
  {
    analysis::HistoryFile file(path.toStdString(), analysis::HistoryFile::Mode::Write);
    file.record(kOrigin, passAt(0));
  }
  const qint64 before = sizeOf(path);
  int64_t pass = 1;
  std::vector<double> millis;
  {
    analysis::HistoryFile file(path.toStdString(), analysis::HistoryFile::Mode::Write);
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      file.record(kOrigin, passAt(pass++));
      millis.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
  }
  // A pass's own cost, whatever a checkpoint now and then adds to the mean.
  std::sort(millis.begin(), millis.end());
  state.counters["median_ms"] = millis[millis.size() / 2];
  state.counters["p99_ms"] = millis[millis.size() * 99 / 100];
  // Closed: the journal is back in the file, which holds every pass recorded.
  state.counters["file_bytes_per_pass"] = double(sizeOf(path) - before) / double(pass - 1);
}
BENCHMARK(BM_HistoryRecord)->Unit(benchmark::kMillisecond);

}  // namespace
