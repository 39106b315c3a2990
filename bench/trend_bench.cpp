// A week of passes every 10 s: the CSV of its 60,480 samples written to a file,
// beside writing the same bytes ready-made, and the history's bytes per sample.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "analysis/vote_trend.h"

namespace {

constexpr int64_t kStart = 1798761600000;  // 2027-01-01 00:00:00 UTC

// A history grown pass by pass, as a follow grows it.
analysis::VoteTrend weekOfPasses(int64_t passes) {
  analysis::VoteTrend trend;
  for (int64_t i = 0; i < passes; ++i) {
    const int32_t votes = int32_t(1000 + i * 3);
    trend.record("http://mp.weixin.qq.com/s/vote-teacher", "target",
                 {kStart + i * 10000, votes, 2, 1, votes, votes - 40, 31200, kStart / 1000 + 7 * 86400});
  }
  return trend;
}

void writeFile(const QString& path, const std::string& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
    std::abort();
}

void BM_TrendCsvSave(benchmark::State& state) {
  const analysis::VoteTrend trend = weekOfPasses(state.range(0));
  const QTemporaryDir dir;
  const QString path = dir.filePath("trend.csv");
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string csv = analysis::trendCsv(trend);
    writeFile(path, csv);
    bytes = csv.size();
  }
  state.SetBytesProcessed(int64_t(state.iterations() * bytes));
  const std::vector<analysis::TrendSample>& samples = trend.samples();
  state.counters["sample_bytes"] = double(sizeof(analysis::TrendSample));
  // What the history holds per sample, its vector's spare room included.
  state.counters["history_bytes_per_sample"] =
      double(samples.capacity() * sizeof(analysis::TrendSample)) / double(samples.size());
}
BENCHMARK(BM_TrendCsvSave)->Arg(8640)->Arg(60480)->Unit(benchmark::kMillisecond);

// The floor for any CSV save: the same bytes, already made, written to the file.
void BM_TrendCsvFileWriteOnly(benchmark::State& state) {
  const std::string csv = analysis::trendCsv(weekOfPasses(state.range(0)));
  const QTemporaryDir dir;
  const QString path = dir.filePath("trend.csv");
  for (auto _ : state) writeFile(path, csv);
  state.SetBytesProcessed(int64_t(state.iterations() * csv.size()));
}
BENCHMARK(BM_TrendCsvFileWriteOnly)->Arg(8640)->Arg(60480)->Unit(benchmark::kMillisecond);

}  // namespace
