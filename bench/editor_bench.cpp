// The program editor as a terminal sees it: the bytes the terminal writer
// sends for the screen after each key (a typed character, a scroll by one
// line), compared with the frame before the key, and the time the editor
// and the writer take for it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "library/startup.h"
#include "library/state.h"
#include "library/windows.h"
#include "platform/keymap.h"
#include "platform/platform.h"
#include "platform/term_writer.h"
#include "qpl/editor.h"
#include "qpl/editor_help.h"
#include "qpl/editor_text.h"

namespace {

// Plays keys into the editor one at a time; at every wait the screen goes
// through the writer, as the terminal backend does before it blocks.
struct key_player {
  std::vector<uint16_t> keys;
  size_t next = 0;
  plat::term::Shown shown;
  plat::term::Caps caps;
  std::string out;
  size_t bytes = 0;   // sent for the frames after the first
  size_t frames = 0;
  int skip = 0;       // frames not to count
};
key_player* g_player = nullptr;

void present_and_type() {
  key_player& p = *g_player;
  plat::term::Frame frame;
  frame.cells = plat::video();
  frame.rows = plat::display_rows();
  plat::get_cursor(frame.cursor_row, frame.cursor_col);
  p.out.clear();
  plat::term::write_frame(p.shown, frame, p.caps, p.out);
  if (p.frames++ > 0 && p.skip-- <= 0) p.bytes += p.out.size();
  plat::key_push(p.next < p.keys.size() ? p.keys[p.next++] : plat::key_word_for_char(27));
}

void start_editor(int lines, const std::string& line) {
  plat::init_headless();
  plat::set_out_of_keys_hook(present_and_type);
  qor::reset_library();
  qor::set_default_colours(false);
  qor::shared_state.screen_lines[0] = qor::shared_state.screen_lines[1] = 25;
  qor::record_window_save_area(qor::window_save_area, qor::kWindowSaveAreaBytes);
  qor::reset_editor_text();
  qor::editor_setup(qor::program_text, qor::kEditorLineLimit, qor::editor_help_text, qor::kHelpLineCount, nullptr);
  // Each line ends with its number, so no two rows look alike.
  for (int i = 0; i < lines; ++i) {
    std::string text = line + " {" + std::to_string(i + 1) + "}";
    qor::program_text[i].length = static_cast<uint8_t>(text.size());
    std::memcpy(qor::program_text[i].chars, text.data(), text.size());
  }
  static const char name[] = "BENCH.QPL";
  qor::editor_set_name(name, static_cast<int16_t>(lines));
  qor::editor.flags = qor::editor_text_present | qor::editor_text_saved;
}

uint16_t extended(int scan) { return static_cast<uint16_t>(scan << 8); }

// Per iteration a fresh text and two editor sessions: the first types the
// `lead` keys to get in place (not timed, not counted); the second types the
// measured keys, whose frames are counted from the frame the first left.
void run_keys(benchmark::State& state, int lines, const std::string& line, const std::vector<uint16_t>& lead,
              const std::vector<uint16_t>& measured, int start_line, int start_column) {
  size_t measured_bytes = 0, measured_keys = 0;
  for (auto _ : state) {
    state.PauseTiming();
    start_editor(lines, line);
    key_player player;
    player.keys = lead;
    g_player = &player;
    qor::editor_goto(static_cast<int16_t>(start_line), static_cast<int16_t>(start_column));
    qor::edit_text();
    player.keys = measured;
    player.next = 0;
    player.skip = 1;  // the frame before the first measured key
    player.bytes = 0;
    state.ResumeTiming();
    qor::edit_text();
    state.PauseTiming();
    measured_bytes += player.bytes;
    measured_keys += measured.size();
    benchmark::DoNotOptimize(player.out.data());
    state.ResumeTiming();
  }
  state.counters["bytes_per_key"] =
      measured_keys ? static_cast<double>(measured_bytes) / static_cast<double>(measured_keys) : 0.0;
}

std::vector<uint16_t> typed(const std::string& text) {
  std::vector<uint16_t> keys;
  for (char c : text) keys.push_back(plat::key_word_for_char(static_cast<uint8_t>(c)));
  return keys;
}

// Characters typed at the end of a line: one cell, the column number and the
// cursor move.
void BM_TypeAtLineEnd(benchmark::State& state) {
  run_keys(state, 24, "DESC VARS", {}, typed(" ALL MEASUR1-MEASUR5 BY GENDER"), 5, 80);
}
BENCHMARK(BM_TypeAtLineEnd);

// Characters typed at the start of a line: the rest of the line moves right.
void BM_TypeAtLineStart(benchmark::State& state) {
  run_keys(state, 24, "CORR VARS 1-10 BY 11-20 /EXTENDED /PAIRWISE", {}, typed("abcdefghijklmnopqrst"), 5, 1);
}
BENCHMARK(BM_TypeAtLineStart);

// Down on the last text row: the text area scrolls up by one line.
void BM_ScrollOneLine(benchmark::State& state) {
  std::vector<uint16_t> lead(23, extended(0x50));
  std::vector<uint16_t> downs(20, extended(0x50));
  run_keys(state, 200, "TABLES VARS = MEASUR1-MEASUR5 BY GENDER BY GROUP/PERCENT", lead, downs, 1, 1);
}
BENCHMARK(BM_ScrollOneLine);

// Enter in the middle of the screen: the rows below move down.
void BM_SplitLine(benchmark::State& state) {
  run_keys(state, 24, "DESC VARS ALL", {}, std::vector<uint16_t>(1, plat::key_word_for_char(13)), 8, 6);
}
BENCHMARK(BM_SplitLine);

}  // namespace
