// Replacing the task list box's lines with a large answer, as a refresh does:
// cutting the lines, sorting them and filling the list of a real main window.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>

#include "app/main_window.h"
#include "app/qt_dialogs.h"
#include "net/gbk.h"

namespace {

// 10,000 task lines as the platform writes them, in no particular order.
std::string answer(int lines) {
  std::vector<int> ids(lines);
  for (int i = 0; i < lines; ++i) ids[i] = 1000 + i;
  std::shuffle(ids.begin(), ids.end(), std::mt19937(7));
  std::string text;
  for (int id : ids) {
    text += "ID:" + std::to_string(id) +
            gbk::fromUtf8(" 状态:进行中 进度:12/500 限速:30 要求:关注公众号 城南社区，发送 投票 ，搜索 ") +
            std::to_string(id % 97) + gbk::fromUtf8(" 号，投票 网址:http://mp.weixin.qq.com/s/") +
            std::to_string(id * 7919) + "\r\n";
  }
  return text;
}

void BM_ReplaceTaskList(benchmark::State& state) {
  Settings settings = Settings::fromBuild();
  settings.announcementUrl = "http://127.0.0.1:9/gg1.txt";
  QtDialogs dialogs;
  TForm1 form(settings, dialogs);
  const std::string text = answer(static_cast<int>(state.range(0)));
  for (auto _ : state) form.ReplaceTaskList(text);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReplaceTaskList)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
