// The open trend window's update after one more pass, on a day (8,640 passes
// ten seconds apart) and a week (60,480) of history: the chart redrawn and painted.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QChartView>
#include <algorithm>

#include "analysis/trend_window.h"
#include "analysis/vote_trend.h"
#include "bench/silent_dialogs.h"

namespace {

// A target trading the lead with its rival, every ten seconds.
analysis::TrendSample passAt(int64_t pass) {
  analysis::TrendSample sample;
  sample.timeMs = 1798761600000 + pass * 10000;
  sample.votes = int32_t(1000 + pass * 3 + pass % 7);
  const int32_t other = int32_t(1000 + pass * 3 + (pass / 50) % 2 * 20);
  sample.rankOnPage = sample.votes > other ? 1 : 2;
  sample.rankInGroup = sample.rankOnPage;
  sample.groupTop = std::max(sample.votes, other);
  if (sample.votes > other) sample.runnerUp = other;
  sample.voters = int32_t(50000 + pass);
  sample.closingTime = 1798761600 + 8 * 24 * 3600;
  return sample;
}

void BM_TrendRefresh(benchmark::State& state) {
  analysis::VoteTrend trend;
  int64_t pass = 0;
  for (; pass < state.range(0) - 1; ++pass) trend.record("http://mp.weixin.qq.com/s/vote", "t", passAt(pass));
  SilentDialogs dialogs;
  TrendWindow window(trend, dialogs);
  window.show();
  QApplication::processEvents();
  for (auto _ : state) {
    state.PauseTiming();
    trend.record("http://mp.weixin.qq.com/s/vote", "t", passAt(pass++));
    state.ResumeTiming();
    window.refresh();
    window.ChartView->viewport()->repaint();
  }
  state.counters["samples"] = double(trend.samples().size());
}
BENCHMARK(BM_TrendRefresh)->Arg(8640)->Arg(60480)->Unit(benchmark::kMillisecond);

}  // namespace
