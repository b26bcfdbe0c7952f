// Keyboard-macro playback through the key reader, headless: the bytes a
// QPL run or a saved macro hands a program per second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "library/dos.h"
#include "library/keys.h"
#include "library/macros.h"
#include "library/screen.h"
#include "library/state.h"
#include "library/windows.h"
#include "platform/platform.h"

namespace {

// A macro file is written once, then played back through the key reader one call per iteration,
// starting over whenever playback has ended. The hook set in prepare pushes an Enter key when the
// keyboard queue is empty, so a read that falls through to the keyboard does not wait for a user.
void type_enter() { plat::key_push(0x1C0D); }

// A macro of typed text, Enter keys, extended keys and comments.
std::string sample_macro() {
  std::string m;
  while (m.size() < 64 * 1024) {
    // The length 2 is needed because an extended key starts with a zero byte, which would
    // otherwise end the string. A round adds 40 bytes, so the loop stops at 65,560.
    m += "1" + std::string("\0\x50", 2) + "data.qor\r";
    m += "{choose the variables}";
    m += std::string("\0\x44", 2) + "12\r\x1B";
  }
  return m;
}

void prepare(std::size_t& size) {
  // The benchmark function can be entered several times while the library settles the iteration
  // count. The file and its size are kept from the first entry, while the resets below run on
  // each.
  static bool done = false;
  static std::size_t bytes = 0;
  if (!done) {
    char t[] = "/tmp/qk.XXXXXX";
    if (!mkdtemp(t) || chdir(t) != 0) std::abort();
    std::string macro = sample_macro();
    FILE* f = std::fopen("qorAlt01.mac", "wb");
    if (!f) std::abort();
    std::fwrite(macro.data(), 1, macro.size(), f);
    std::fclose(f);
    bytes = macro.size();
    done = true;
  }
  size = bytes;
  plat::init_headless();
  plat::set_out_of_keys_hook(type_enter);
  qor::reset_shared_state();
  qor::reset_dos_layer();
  qor::reset_key_reader();
  qor::reset_window_stack();
  qor::reset_screen_state();
  qor::set_default_colours(false);
  qor::shared_state.screen_lines[0] = qor::shared_state.screen_lines[1] = 25;
  qor::record_window_save_area(qor::window_save_area, qor::kWindowSaveAreaBytes);
}

void macro_playback(benchmark::State& state) {
  std::size_t size = 0;
  prepare(size);
  qor::macro_start_playback(1);
  for (auto _ : state) {
    if (!qor::macro_state.playing) qor::macro_start_playback(1);
    uint8_t byte = 0;
    qor::key_reader(byte);
    benchmark::DoNotOptimize(byte);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["macro_bytes"] = static_cast<double>(size);
  // The iterations can end in the middle of the macro, so its unit is closed here.
  qor::unit_close(qor::kMacroUnit);
}

}  // namespace

BENCHMARK(macro_playback);
