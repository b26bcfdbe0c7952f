// The function-key options panel (F9) and the availability bytes of its
// items; the module side's help lines.
#pragma once

#include <cstdint>

namespace qor {

// The panel's own words: its cursor, kept between openings, and what closed
// it last.
struct options_panel_record {
  int16_t row = 7;     // menu row of the item last used; the first opening: "F9  - more help"
  int16_t column = 1;
  int16_t pending_destination = 1;  // output_destination as item 3 leaves it
  // The key that closed the panel: a character (Esc, Enter), or 256 x scan
  // code for an extended key (Left, Right, an Alt key).
  int16_t leave_key = 0;
};
extern options_panel_record options_panel_state;

// Runs the panel until the user leaves it.
void options_panel();

// qor_com: whether an Alt key (its scan code) closes the panel, so that the
// program's menu bar can act on it.  Null: none does.
extern bool (*options_panel_alt_closes)(int scan);
// Item 7 and item 8: the help viewer with the help-start word, and the
// review of the open data file's variables.  Null: the item is not
// available.
extern void (*options_help_hook)(int16_t& start);
extern void (*options_review_hook)();

// Module side: the graphics item's handler, which does nothing (qor_mat and
// qor_cus have no graphics module of their own).
void call_graph_hook(int16_t& work);

// Module side: bit 0 gives the help-start word its sign (set: not
// negative), bits 1..10 make the F1..F10 bytes available (129) or not (0).
void set_fkey_mask(int mask);

// Module side: one of four fixed help lines (1..4) on the bottom row.
void show_help_line(int n);

void reset_options_panel();

}  // namespace qor
