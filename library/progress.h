// The progress box: a framed box with a bar of 50 cells that fills in
// half-cell steps from 0 to 100 % while a long job runs.  While it is open
// the key reader treats Ctrl-Break as a stop of the current action
// (interrupt_mode 0).
//
// Two builds: qor_com's (a numbered text from the program, a hint line, the
// bar on row 15), and the module side's (a configurable row, and the box
// closes itself when the count reaches the total).
#pragma once

#include <cstdint>

namespace qor {

constexpr int kProgressCells = 50;

// Closed marks of the two builds.
constexpr int32_t kProgressClosedCom = 0x7FFFFFFF;
constexpr int32_t kProgressClosedModule = -1;

struct progress_record {
  int32_t total;            // the count that means 100 %; also the open/closed mark
  int32_t next;             // the count at which the next step is drawn
  float threshold;          // the exact count of the next step, before truncation
  float step;               // counts per step
  int16_t percent_per_step;
  int16_t steps;            // steps drawn so far plus 1
  int16_t row;              // the bar's row while the box is open
};
extern progress_record progress_state;

bool progress_is_open();

// qor_com's text above the bar (its show_progress_text): progress text n at
// (row, column) in the current colour.  Set by qor_com; null shows no text.
extern void (*progress_text_hook)(int& row, int& column, int& n);

// ---- qor_com
// A total below 1 counts as 1.
void progress_open(int32_t total, int16_t text_number);
// Draws the bar up to count.  On the module side the step that reaches the
// total closes the box.  Nothing while no box is open.
void progress_step(int32_t count);
void progress_close();

// ---- module side
void progress_open_window(int32_t total);
// progress_open_window (case_count).
void progress_open_default();
// One last step to the total when a box is open (which closes it).
void progress_finish();

// The closed box of the current build (start-up, tests).
void reset_progress();

}  // namespace qor
