// ParsePoll on a page of 1 MiB beside one memmem pass over it, and the board of
// 255 options built in the main window offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <cstring>

#include "analysis/poll.h"
#include "analysis/target_dialog.h"
#include "app/main_window.h"
#include "app/windows.h"
#include "bench/poll_page.h"
#include "bench/silent_dialogs.h"

namespace {

const std::string& pollPage1MiB() {
  static const std::string text = largePollPage();
  return text;
}

void BM_ParsePoll1MiB(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(analysis::parsePoll(pollPage1MiB()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pollPage1MiB().size()));
}
BENCHMARK(BM_ParsePoll1MiB)->Unit(benchmark::kMillisecond);

// One search over the whole page for the end marker: the floor for any reader of it.
void BM_MemmemPass1MiB(benchmark::State& state) {
  static const std::string marker = "alert('\xB2\xCE\xCA\xFD\xB4\xED";  // "alert('参数错" in GBK: not in the page
  for (auto _ : state)
    benchmark::DoNotOptimize(memmem(pollPage1MiB().data(), pollPage1MiB().size(), marker.data(), marker.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pollPage1MiB().size()));
}
BENCHMARK(BM_MemmemPass1MiB)->Unit(benchmark::kMillisecond);

void BM_BuildBoard255Options(benchmark::State& state) {
  SilentDialogs dialogs;
  Settings settings = Settings::fromBuild();
  settings.announcementUrl = "http://127.0.0.1:9/gg1.txt";
  Windows windows(settings, dialogs);
  TForm1& form = *windows.form1;
  form.show();
  const analysis::PollInfo poll = analysis::parsePoll(pollPage1MiB());
  if (poll.options.size() != analysis::kMaxOptions) state.SkipWithError("the page does not hold 255 options");
  for (auto _ : state) {
    state.PauseTiming();
    form.ClearBoard();
    form.PrepareTargetChoice();
    QApplication::processEvents();
    state.ResumeTiming();
    form.ShowPoll(poll);
    QApplication::processEvents();  // lay out and paint what was made
  }
}
BENCHMARK(BM_BuildBoard255Options)->Unit(benchmark::kMillisecond);

}  // namespace
