// The terminal writer: bytes and time of a full repaint, and of the small
// update a key in an editor causes (one cell after a full frame).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/term_writer.h"

namespace {

// A busy screen: box lines, text and several attributes on every row.
std::vector<uint8_t> busy_screen() {
  // Each cell takes two bytes, the character first and its colour attribute after it, so column c
  // of a row starts at byte c * 2.
  std::vector<uint8_t> cells(plat::kVideoBytes);
  const char* text = "The quick brown fox jumps over the lazy dog 0123456789 ";
  for (int r = 0; r < plat::kMaxRows; ++r) {
    for (int c = 0; c < plat::kCols; ++c) {
      size_t at = static_cast<size_t>(r * plat::kRowBytes + c * 2);
      bool edge = c == 0 || c == plat::kCols - 1;
      // The text has 55 characters, and adding r shifts it by one on each row, so neighbouring
      // rows differ.
      cells[at] = edge ? 0xBA : static_cast<uint8_t>(text[(r + c) % 55]);
      // The attribute changes at column 40 as well as at both edges, so a row cannot be written in
      // a single colour.
      cells[at + 1] = edge ? 0x1F : static_cast<uint8_t>(c < 40 ? 0x17 : (r % 3 == 0 ? 0x70 : 0x1E));
    }
  }
  return cells;
}

// The frame holds a pointer into cells, not a copy, so the vector must outlive it.
plat::term::Frame frame_of(const std::vector<uint8_t>& cells, int rows) {
  plat::term::Frame f;
  f.cells = cells.data();
  f.rows = rows;
  f.cursor_row = 10;
  f.cursor_col = 20;
  return f;
}

void BM_FullRepaint(benchmark::State& state) {
  int rows = static_cast<int>(state.range(0));
  std::vector<uint8_t> cells = busy_screen();
  plat::term::Caps caps;
  std::string out;
  size_t bytes = 0;
  for (auto _ : state) {
    // A new Shown in each round carries nothing over from the frame before, which makes the
    // repaint a full one.
    plat::term::Shown shown;
    out.clear();
    plat::term::write_frame(shown, frame_of(cells, rows), caps, out);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_FullRepaint)->Arg(25)->Arg(50);

void BM_OneCellChange(benchmark::State& state) {
  int rows = static_cast<int>(state.range(0));
  std::vector<uint8_t> cells = busy_screen();
  plat::term::Caps caps;
  plat::term::Shown shown;
  std::string out;
  // The full frame goes out before the timed loop, so that shown already matches the screen and
  // the loop measures just the update.
  plat::term::write_frame(shown, frame_of(cells, rows), caps, out);
  size_t bytes = 0;
  uint8_t ch = 'a';
  for (auto _ : state) {
    // The letter moves on in each round, so the cell differs from the one last written.
    cells[static_cast<size_t>(12 * plat::kRowBytes + 45 * 2)] = ch;
    ch = ch == 'z' ? 'a' : static_cast<uint8_t>(ch + 1);
    out.clear();
    plat::term::write_frame(shown, frame_of(cells, rows), caps, out);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_OneCellChange)->Arg(25)->Arg(50);

}  // namespace
