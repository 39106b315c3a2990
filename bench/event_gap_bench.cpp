// How long the window stays deaf while it waits: for a request held on the
// server, and for the log-in waiting on a delayed task list.
#include <benchmark/benchmark.h>

#include <QLineEdit>

#include "app/main_window.h"
#include "app/windows.h"
#include "bench/event_gap.h"
#include "net/http_client.h"
#include "sim/sim_server.h"
#include "support/dialog_recorder.h"
#include "support/raw_test_server.h"

namespace {

// Measures the longest event-loop stall while an HttpClient get blocks on a reply that the raw
// server holds for range(0) ms.
void BM_EventGapDuringHeldRequest(benchmark::State& state) {
  const int holdMs = static_cast<int>(state.range(0));
  RawTestServer server;
  double longest = 0;
  for (auto _ : state) {
    RawAnswer held = RawAnswer::ok("done");
    held.delayMs = holdMs;
    // The held answer is queued inside the loop, so each get meets a fresh one.
    server.enqueue(held);
    longest = std::max(longest, longestEventGapMs([&] {
                         // The client is built inside the measured operation, so its set-up time
                         // counts toward the gap.
                         HttpClient client;
                         benchmark::DoNotOptimize(client.get(server.url("/held")));
                       }));
  }
  state.counters["longest_gap_ms"] = longest;
}
// One iteration per argument, because each run costs the whole hold; real time, because the wait
// is mostly not CPU time.
BENCHMARK(BM_EventGapDuringHeldRequest)->Arg(2000)->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Same measure for the log-in button: the simulated platform holds /getslist.php for range(0) ms
// while Button4Click runs.
void BM_EventGapDuringLogInWait(benchmark::State& state) {
  sim::Options options;
  options.speed = 0;
  sim::SimServer server(options);
  server.createAccount("bars", "secret", 1000);
  sim::Fault delayedList;
  delayedList.kind = sim::Fault::Kind::Hold;
  delayedList.holdMs = static_cast<int>(state.range(0));
  server.scriptFault(sim::Site::Platform, "/getslist.php", delayedList);

  Settings settings = Settings::fromBuild();
  settings.platformBase = server.platformBase();
  settings.announcementUrl = "http://127.0.0.1:9/gg1.txt";
  // Cleared so that no built-in --connect-to entry sends requests away from the simulated server.
  settings.connectTo.clear();
  DialogRecorder dialogs;
  Windows windows(settings, dialogs);
  TForm1& form = *windows.form1;

  double longest = 0;
  for (auto _ : state) {
    form.Edit1->setText("bars");
    form.Edit2->setText("secret");
    longest = std::max(longest, longestEventGapMs([&] { form.Button4Click(); }));
    // Runs after longestEventGapMs returns, so its time falls outside the measured gap.
    form.Button7Click();
  }
  state.counters["longest_gap_ms"] = longest;
}
BENCHMARK(BM_EventGapDuringLogInWait)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
