// The advisor's index search: the package's own index, and a full index
// (4,202 terms of 20 characters fill both the entry table and the 90,000
// bytes of term text), searched for a text that no term holds (so every
// term is tried) and for the last term.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "advisor/adv_data.h"
#include "advisor/adv_index.h"
#include "library/startup.h"
#include "platform/platform.h"

namespace {

bool load_file(const std::string& bytes) {
  char t[] = "/tmp/qba.XXXXXX";
  if (!mkdtemp(t)) return false;
  std::string path = std::string(t) + "/data.adv";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  plat::init_headless();
  // A refused file shows its message and waits: a key answers it.
  plat::set_out_of_keys_hook([] { plat::key_push(0x011B); });
  qor::reset_library();
  qor::reset_advisor_data();
  char old[4096];
  if (!getcwd(old, sizeof old) || chdir(t) != 0) return false;
  bool ok = qor::load_advisor_data() == 0;
  std::remove(path.c_str());
  if (chdir(old) != 0 || rmdir(t) != 0) return false;
  return ok;
}

std::string read_all(const std::string& path) {
  std::string s;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return s;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  std::fclose(f);
  return s;
}

void put16(std::string& s, int v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}

// The largest index the advisor holds: 4,202 distinct terms of 20
// characters, no pages, no questions.
std::string full_index() {
  const int n = qor::kAdvMaxTerms;
  std::string text;
  std::string entries;
  for (int i = 0; i < n; ++i) {
    put16(entries, static_cast<int>(text.size() & 0xFFFF));
    put16(entries, static_cast<int>(text.size() >> 16));
    put16(entries, 0);
    put16(entries, 0);
    char term[40];
    std::snprintf(term, sizeof term, "term number %06d ab", i);
    text.append(term, 20);
    text += '\0';
  }
  std::string s;
  put16(s, n);
  put16(s, static_cast<int>(text.size() & 0xFFFF));
  put16(s, static_cast<int>(text.size() >> 16));
  s += std::string(18, '\0');
  put16(s, n);  // entry_count
  s += std::string(4, '\0');
  for (const char* name : {"A", "B", "C"}) {
    std::string field(21, '\0');
    field[0] = name[0];
    s += field;
  }
  s += std::string(1 + 6 + 12, '\0');
  return s + entries + text;
}

void search(benchmark::State& state, const char* pattern) {
  for (auto _ : state) benchmark::DoNotOptimize(qor::find_term(pattern, 0));
  state.counters["terms"] = qor::adv_data.index.entry_count;
}

void package_index_not_found(benchmark::State& state) {
  if (!load_file(read_all(std::string(QOR_BUILD_DIR) + "/pkg/data.adv"))) {
    state.SkipWithError("the package's data.adv cannot be loaded");
    return;
  }
  search(state, "no such text");
}

void full_index_not_found(benchmark::State& state) {
  if (!load_file(full_index())) {
    state.SkipWithError("the full index cannot be loaded");
    return;
  }
  search(state, "no such text");
}

void full_index_found_last(benchmark::State& state) {
  if (!load_file(full_index())) {
    state.SkipWithError("the full index cannot be loaded");
    return;
  }
  search(state, "004201");
}

}  // namespace

BENCHMARK(package_index_not_found)->Unit(benchmark::kMicrosecond);
BENCHMARK(full_index_not_found)->Unit(benchmark::kMicrosecond);
BENCHMARK(full_index_found_last)->Unit(benchmark::kMicrosecond);
