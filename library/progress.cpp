#include "library/progress.h"

#include <algorithm>

#include "library/keys.h"
#include "library/output_device.h"
#include "library/screen.h"
#include "library/state.h"
#include "library/windows.h"

namespace qor {

namespace {

constexpr uint8_t kEmptyCell = 0xB0;
constexpr uint8_t kFullCell = 0xDB;
constexpr uint8_t kHalfCell = 0xDD;
constexpr int kBarColumn = 15;
constexpr int kDefaultBarRow = 15;

// The mark depends on the side, but progress_is_open takes either one as closed, so the initial
// value of progress_state works before reset_progress runs.
progress_record closed_record() {
  progress_record r{};
  r.total = r.next = module_side() ? kProgressClosedModule : kProgressClosedCom;
  r.steps = 0;
  r.row = kDefaultBarRow;
  return r;
}

void empty_bar(int row) {
  set_write_pos(row, shared_state.progress_column);
  write_repeat_attr(kProgressCells, kEmptyCell, colour_table[slot_active_text]);
  colour_normal();
}

// Percent per step and the first step of a box of this total.
void start_counting(int32_t total, float step, int16_t percent_per_step) {
  progress_state.total = total;
  progress_state.step = step;
  progress_state.percent_per_step = percent_per_step;
  progress_state.threshold = step;
  progress_state.next = static_cast<int32_t>(step);
  progress_state.steps = 1;
  interrupt_mode = 0;
}

// Redraws from the left edge, two percent to a cell: 37 gives 18 full cells and a half cell at
// column + 18.
void draw_filled(int percent) {
  const int row = progress_state.row, column = shared_state.progress_column;
  const uint8_t attr = colour_table[slot_active_text];
  if (percent > 1) {
    set_write_pos(row, column);
    write_repeat_attr(percent / 2, kFullCell, attr);
  }
  if (percent % 2 == 1) {
    set_write_pos(row, column + percent / 2);
    write_repeat_attr(1, kHalfCell, attr);
  }
  colour_normal();
}

// The record is marked closed first, so a progress_finish still reachable through its hook returns
// at once.
void close_box() {
  progress_state = closed_record();
  interrupt_mode = 1;
  close_window();
}

}  // namespace

progress_record progress_state = {kProgressClosedCom, kProgressClosedCom, 0.0f, 0.0f, 0, 0, kDefaultBarRow};
void (*progress_text_hook)(int& row, int& column, int& n) = nullptr;

bool progress_is_open() {
  return progress_state.total != kProgressClosedCom && progress_state.total != kProgressClosedModule;
}

void reset_progress() {
  progress_state = closed_record();
  progress_text_hook = nullptr;
}

void progress_open(int32_t total, int16_t text_number) {
  if (progress_is_open()) return;  // one box at a time
  if (total < 1) total = 1;
  shared_state.progress_column = kBarColumn;
  shared_state.progress_row = kDefaultBarRow;
  const int column = shared_state.progress_column;
  // Without its window the box would later close a window it never opened.
  if (open_framed_window(13, column - 2, 54, 4, 1) != 0) return;
  put_text_at(16, 43, 23, " <Ctrl> <Break> - stop ");
  if (progress_text_hook) {
    int row = shared_state.progress_row - 1, col = column, n = text_number;
    progress_text_hook(row, col, n);
  }
  progress_state.row = shared_state.progress_row;
  empty_bar(progress_state.row);
  float step = std::max(1.0f, static_cast<float>(total) / 100.0f);
  int16_t per_step = 1;
  // Below 100 counts each count is worth several percent, rounded up: a total of 30 gives 99 / 30
  // + 1 = 4, and progress_step caps the sum at 100.
  if (step == 1.0f) per_step = static_cast<int16_t>(99 / total + 1);
  start_counting(total, step, per_step);
}

void progress_open_window(int32_t total) {
  if (progress_is_open()) return;
  if (total < 1) total = 1;
  shared_state.progress_column = kBarColumn;
  // The window starts two rows above the bar, so row 3 is the lowest that keeps it on row 1.
  const int row = shared_state.progress_row >= 3 && shared_state.progress_row <= 20 ? shared_state.progress_row
                                                                                   : kDefaultBarRow;
  const int column = shared_state.progress_column;
  if (open_framed_window(row - 2, column - 2, 54, 4, 1) != 0) return;
  colour_window();
  put_text_at(row - 1, column, 23, "Processing the data ...");
  progress_state.row = static_cast<int16_t>(row);
  empty_bar(row);
  start_counting(total, static_cast<float>(total) / 99.0f, 1);
  // A failing output unit finishes the box.
  progress_finish_hook = progress_finish;
}

void progress_open_default() { progress_open_window(shared_state.case_count); }

void progress_step(int32_t count) {
  if (!progress_is_open()) return;
  progress_record& p = progress_state;
  // A jump in count draws several steps: with total 250 the step is 2.5, and count 7 passes 2, 5
  // and 7, leaving 3 % drawn and next at 10.
  while (count >= p.next) {
    const int percent = std::min(100, p.percent_per_step * p.steps);
    draw_filled(percent);
    p.threshold += p.step;
    p.steps = static_cast<int16_t>(p.steps + 1);
    // A threshold beyond the range of a count is past the total anyway.
    const float whole = p.threshold >= 2147483520.0f ? 2147483520.0f : p.threshold;
    // The cap at total keeps the last step reachable; 2147483520 is the largest float that still
    // converts to int32_t.
    p.next = std::min(p.total, static_cast<int32_t>(whole));
    // Since next never exceeds total, the loop would not end by itself here.
    if (count >= p.total) {
      if (module_side()) close_box();
      return;
    }
  }
}

// On the module side progress_step has already closed the box, hence the second test before
// close_box.
void progress_close() {
  if (!progress_is_open()) return;
  progress_step(progress_state.total);
  if (progress_is_open()) close_box();
}

void progress_finish() {
  if (!progress_is_open()) return;
  progress_step(progress_state.total);
  // A box that the last step did not close (qor_com's build) closes here.
  if (progress_is_open()) close_box();
}

}  // namespace qor
