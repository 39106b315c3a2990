/*
 * Times two steps on a page of 200,000 filler bytes that ends in a GBK balance marker. One
 * benchmark slices the value out after the marker, and the other converts the whole page to a
 * QString.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "net/gbk.h"
#include "net/text.h"

namespace {

const std::string& accountPage() {
  // Built once on the first call, so building the page stays out of both timings.
  static const std::string text = [] {
    std::string filler(200000, 'x');
    return filler + gbk::fromUtf8("余额为：12.50&<br>");
  }();
  return text;
}

void BM_SliceAtLargePage(benchmark::State& state) {
  static const std::string marker = gbk::fromUtf8("余额为：");
  for (auto _ : state) benchmark::DoNotOptimize(text::cutBefore(text::sliceAt(accountPage(), marker, 8, 30), "&"));
}
BENCHMARK(BM_SliceAtLargePage);

void BM_GbkToQString(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(gbk::toQString(accountPage()));
}
BENCHMARK(BM_GbkToQString);

}  // namespace
