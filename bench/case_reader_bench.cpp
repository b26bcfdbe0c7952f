// Case reading over a raw data file of 100,000 cases x 50 variables, set
// against a plain sequential read of the same bytes in blocks of 64 KiB
// (the first value of each record taken, as the case loop takes it); and the value review's sort and duplicate removal as the work
// area grows.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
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

// A single raw data file is written once into a temporary directory, which becomes the working
// directory, so the benchmarks reach it by its bare name. Before each timed pass over the cases,
// open_big puts the library back to its starting state and opens the file on unit 3; the pass then
// reads or reviews the cases and closes the unit so that the next one can open it again. The plain
// read skips the library and seeks past the header to the same bytes. The sort benchmark needs no
// file and works on values in memory.
constexpr int kCases = 100000;
constexpr int kVariables = 50;
// Each value is a four-byte float, so a record takes 50 * 4 = 200 bytes and the cases 20,000,000
// bytes.
constexpr int kRecord = kVariables * 4;

struct data_file_fixture {
  std::string dir;
  int32_t first_case = 0;
  data_file_fixture() {
    char d[] = "/tmp/qcr.XXXXXX";
    if (!mkdtemp(d) || chdir(d) != 0) std::abort();
    dir = d;
    const std::string bytes = qor::bench::raw_data_file_header("Bench", kVariables, kCases);
    first_case = static_cast<int32_t>(bytes.size());
    std::mt19937 random(7);
    std::string cases(static_cast<size_t>(kCases) * kRecord, '\0');
    for (size_t i = 0; i < cases.size(); i += 4) {
      float v = static_cast<float>(random() % 1000) / 8.0f;
      std::memcpy(&cases[i], &v, 4);
    }
    qor::bench::write_data_file("BIG.QOR", bytes, cases);
  }
  ~data_file_fixture() { std::filesystem::remove_all(dir); }
};

// The file is built on the first call and removed at program exit. Callers call this before their
// timed loop, which keeps the writing out of the figures.
data_file_fixture& fixture() {
  static data_file_fixture f;
  return f;
}

void open_big() { qor::bench::open_raw_data_file("BIG.QOR"); }

void read_all_cases(benchmark::State& state) {
  plat::init_headless();
  fixture();
  uint8_t buffer[qor::kCaseBufferBytes];
  for (auto _ : state) {
    open_big();
    double sum = 0;
    for (int32_t k = 1; k <= kCases; ++k) {
      // A case that is not taken ends the program, so a pass that stopped early can't show up as a
      // fast one.
      if (qor::read_case(k, buffer) != qor::case_taken) std::abort();
      float v;
      std::memcpy(&v, buffer + qor::kCaseBufferFront, 4);
      sum += v;
    }
    benchmark::DoNotOptimize(sum);
    qor::unit_close(3);
  }
  state.SetBytesProcessed(state.iterations() * int64_t{kCases} * kRecord);
}

void plain_sequential_read(benchmark::State& state) {
  fixture();
  constexpr int kBlock = 64 * 1024;
  static uint8_t block[kBlock];
  for (auto _ : state) {
    int fd = ::open("BIG.QOR", O_RDONLY);
    int64_t remaining = int64_t{kCases} * kRecord;
    ::lseek(fd, fixture().first_case, SEEK_SET);
    int next = 0;  // where the next record starts in the block
    double sum = 0;
    while (remaining > 0) {
      const int want = remaining < kBlock ? static_cast<int>(remaining) : kBlock;
      ssize_t got = ::read(fd, block, static_cast<size_t>(want));
      if (got != want) std::abort();
      // Records do not fit a block evenly: the last one starting in the first block is at 65400,
      // so next leaves the loop at 65600 and becomes 64 for the second block. Block and record
      // sizes are both multiples of 8, so a four-byte value is never split between two blocks.
      for (; next < got; next += kRecord) {
        float v;
        std::memcpy(&v, block + next, 4);
        sum += v;
      }
      next -= static_cast<int>(got);
      remaining -= got;
    }
    benchmark::DoNotOptimize(sum);
    ::close(fd);
  }
  state.SetBytesProcessed(state.iterations() * int64_t{kCases} * kRecord);
}

// Sorting a filled work area and dropping its duplicates, as the review does
// at every fill: random values from a range of a fifth of the count.
void sort_work_area(benchmark::State& state) {
  const int32_t count = static_cast<int32_t>(state.range(0));
  std::mt19937 random(11);
  // Values count from 1, with value i at byte 4 * i, so the area needs four bytes more than the
  // values take.
  std::vector<uint8_t> fresh(4 + 4 * static_cast<size_t>(count));
  for (int32_t i = 1; i <= count; ++i) {
    float v = static_cast<float>(random() % static_cast<uint32_t>(count / 5 + 1));
    std::memcpy(fresh.data() + 4 * i, &v, 4);
  }
  std::vector<uint8_t> work;
  for (auto _ : state) {
    // Sorting works in place, so each pass starts again from the unsorted values; the copy is part
    // of the measured time.
    work = fresh;
    qor::sort_values(count, work.data());
    int32_t kept = count;
    qor::drop_duplicate_values(kept, work.data());
    benchmark::DoNotOptimize(kept);
  }
  state.SetComplexityN(count);
}

// The whole review of one variable over the 100,000 cases, in the work area
// the number field lends in qor_mat.
void review_all_cases(benchmark::State& state) {
  plat::init_headless();
  fixture();
  uint8_t buffer[qor::kCaseBufferBytes];
  std::vector<uint8_t> area(17960);
  for (auto _ : state) {
    open_big();
    // The Enter keys are queued before the review starts, since nobody is there to type them, and
    // again on each pass.
    for (int i = 0; i < 4; ++i) plat::key_push(0x1C0D);
    uint8_t result = 0;
    qor::review_all_values(true, false, 7, "V7      ", buffer, area.data(), static_cast<int32_t>(area.size()), 3, 40,
                           20, result);
    if (result != 1) std::abort();
    qor::unit_close(3);
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kCases});
}

}  // namespace

// Six sizes are run, from 64 to 65536, each four times the one before; the complexity fit uses the
// count set as N.
BENCHMARK(sort_work_area)->RangeMultiplier(4)->Range(64, 65536)->Complexity();
BENCHMARK(review_all_cases)->Unit(benchmark::kMillisecond);
BENCHMARK(read_all_cases)->Unit(benchmark::kMillisecond);
BENCHMARK(plain_sequential_read)->Unit(benchmark::kMillisecond);
