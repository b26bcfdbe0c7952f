// The review of all values of one variable over 10,000 to 1,000,000 cases of
// a raw data file, in the work area the number field lends in qor_mat
// (17,960 bytes, 4,490 values): a typical variable of 1,000 distinct values,
// and one of 4,460 that keeps the area within 30 values of full for the
// whole walk, so that every fill compacts an area that is nearly all kept
// values.  Each block of D cases holds every one of the D values once, in a
// fresh random order, so that every size sees them all.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "bench/raw_data_file.h"
#include "library/dos.h"
#include "library/state.h"
#include "matrix/case_reader.h"
#include "matrix/value_review.h"
#include "platform/platform.h"

namespace {

constexpr int kCases = 1000000;
constexpr int kVariables = 20;
constexpr int kRecord = kVariables * 4;
constexpr int kWorkArea = 17960;
// The variable whose values are the d distinct ones.
int variable_of(int distinct) { return distinct == 1000 ? 1 : 2; }

struct review_file {
  std::string dir;
  review_file() {
    char d[] = "/tmp/qvr.XXXXXX";
    if (!mkdtemp(d)) std::abort();
    dir = d;
    const std::string bytes = qor::bench::raw_data_file_header("Review", kVariables, kCases);
    std::mt19937 random(5);
    std::string cases(static_cast<size_t>(kCases) * kRecord, '\0');
    for (int distinct : {1000, 4460}) {
      std::vector<float> values(static_cast<size_t>(distinct));
      for (int k = 0; k < distinct; ++k) values[static_cast<size_t>(k)] = static_cast<float>(k - distinct / 2) / 8.0f;
      const size_t column = 4 * static_cast<size_t>(variable_of(distinct) - 1);
      for (int c = 0; c < kCases; ++c) {
        if (c % distinct == 0) std::shuffle(values.begin(), values.end(), random);
        std::memcpy(&cases[static_cast<size_t>(c) * kRecord + column], &values[static_cast<size_t>(c % distinct)], 4);
      }
    }
    for (int c = 0; c < kCases; ++c)
      for (int v = 3; v <= kVariables; ++v) {
        float f = static_cast<float>(random() % 100000);
        std::memcpy(&cases[static_cast<size_t>(c) * kRecord + 4 * static_cast<size_t>(v - 1)], &f, 4);
      }
    qor::bench::write_data_file(dir + "/REVIEW.QOR", bytes, cases);
  }
  ~review_file() { std::filesystem::remove_all(dir); }
};

review_file& file() {
  static review_file f;
  return f;
}

void open_review_file(int32_t cases) {
  qor::bench::open_raw_data_file(file().dir + "/REVIEW.QOR", cases);  // the first cases of the file
  qor::reset_value_review();
}

// The list waits for a key: Enter picks the first value.  No key waits
// while the values are collected, as at a terminal.
void press_enter() { plat::key_push(0x1C0D); }

void review_values(benchmark::State& state) {
  plat::init_headless();
  file();
  const auto cases = static_cast<int32_t>(state.range(0));
  const int distinct = static_cast<int>(state.range(1));
  static uint8_t buffer[qor::kCaseBufferBytes];
  std::vector<uint8_t> area(kWorkArea);
  plat::set_out_of_keys_hook(press_enter);
  for (auto _ : state) {
    state.PauseTiming();
    open_review_file(cases);
    state.ResumeTiming();
    uint8_t result = 0;
    qor::review_all_values(true, false, variable_of(distinct), "V       ", buffer, area.data(), kWorkArea, 3, 40, 20,
                           result);
    if (result != 1) std::abort();
    state.PauseTiming();
    qor::unit_close(3);
    state.ResumeTiming();
  }
  plat::set_out_of_keys_hook(nullptr);
  state.counters["per_case"] =
      benchmark::Counter(static_cast<double>(cases), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(review_values)
    ->ArgNames({"cases", "distinct"})
    ->Args({10000, 1000})
    ->Args({10000, 4460})
    ->Args({100000, 1000})
    ->Args({100000, 4460})
    ->Args({1000000, 1000})
    ->Args({1000000, 4460})
    ->Unit(benchmark::kMillisecond);
