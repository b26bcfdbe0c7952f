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

#include "library/dos.h"
#include "library/startup.h"
#include "library/state.h"
#include "library/windows.h"
#include "matrix/case_reader.h"
#include "matrix/datafile.h"
#include "matrix/datafile_open.h"
#include "matrix/value_review.h"
#include "platform/platform.h"
#include "tools/qorfix_writer.h"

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
    std::string description =
        "kind raw\nheader \"Review\"\nvars " + std::to_string(kVariables) + " V\nset cases " + std::to_string(kCases) + "\n";
    std::string bytes, error;
    if (!qorfix::make(description, bytes, error)) std::abort();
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
    FILE* f = std::fopen((dir + "/REVIEW.QOR").c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fwrite(cases.data(), 1, cases.size(), f);
    std::fclose(f);
  }
  ~review_file() { std::filesystem::remove_all(dir); }
};

review_file& file() {
  static review_file f;
  return f;
}

void open_review_file(int32_t cases) {
  qor::reset_library();
  qor::reset_data_file_layer();
  qor::reset_case_reader();
  qor::reset_value_review();
  qor::variant.build = qor::side::module;
  qor::program_code = 28;
  qor::record_window_save_area(qor::window_save_area, qor::kWindowSaveAreaBytes);
  static std::vector<uint8_t> room[qor::kSectionBuffers + 1];
  qor::section_buffers buffers{};
  for (int k = 1; k <= qor::kSectionBuffers; ++k) {
    room[k].assign(1024, 0);
    buffers.data[k] = room[k].data();
    buffers.capacity[k] = 1024;
  }
  qor::section_size_table sizes{};
  int32_t in_file = 0;
  int16_t n = 0, name_length = 0, sections = 0;
  char name[41];
  qor::set_field(name, 40, (file().dir + "/REVIEW.QOR").c_str());
  if (qor::open_matrix_input(false, 24, 2, 3, qor::kRawDataFile, in_file, n, name, name_length, sections, sizes,
                             buffers) != 0)
    std::abort();
  qor::shared_state.data_unit = 3;
  qor::shared_state.variable_count = n;
  qor::shared_state.case_count = cases;  // the first cases of the file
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
