// The verifier: Commands/Verify reads the program in the editor statement by
// statement and turns it into the task table.  A statement is a run of
// global options for one task (FILE, SELECT, INCLUDE, EXCLUDE, PRINTER,
// OUTPUT, HEADER, WEIGHT, PLOT), the task keyword, the task's own options
// (its parser) and an optional STOP and separator.  The first error stops
// verification: the table is emptied, the cursor goes to the token where it
// was found and its numbered message is shown.
//
// Every routine here returns 0 or a message number (verify_messages.h).
#pragma once

#include <cstdint>

#include "qpl/tasks.h"
#include "qpl/verify_messages.h"

namespace qor {

// Shown when a program verifies.
inline constexpr char kVerifiedText[] = " O.K. No errors detected.";

// The outcome of the last verification: its message (0 when it verified) and
// where the cursor was put (1-based line and column; 0 when it verified).
struct verify_outcome {
  int16_t message;
  int16_t line;
  int16_t column;
};
extern verify_outcome last_verify;

// ---------------------------------------------------------------- the action
// Commands/Verify: 0 when the program verified (the table then holds its
// tasks, the program is marked verified), 1 after an error (the table empty).
int verify_program();
// The same without the screen: the message number (0 when it verified), the
// table and last_verify as verify_program leaves them, no box, no cursor.
int verify_text();

// ---------------------------------------------------------------- the table
// Empty table (STOP flag, count, pointers); the dictionary reset and, when
// the shared state names a data file, that file's dictionary opened.
void reset_tasks();
// Every record released with its blocks, the dictionary freed, then reset_tasks.
void free_tasks();
// The record of the next statement: 0, 55 after STOP, or 2.
int new_task();
// 0, or 24 when the statement named no task.
int end_task();

// ---------------------------------------------------------------- statements
int parse_statement();
int parse_task(int code);
// Each entered with its keyword current; on success the token after the
// option is current.
int parse_file_option();
int parse_select_option();
int parse_include_option(int include);  // 1 INCLUDE, 0 EXCLUDE
int parse_output_option();
int parse_printer_option();
int parse_plot_option();
int parse_weight_option();
int parse_header_option();
// [=] text of at most 40 characters, with `extension` added when it has
// none (null: as written), into a field of 40 characters and NUL: 0, 13 or
// 15.  A name that the extension would make longer than the field is
// refused, never cut.  The text stays the current token.
int read_file_name(char* out, const char* extension);
// [=] text into the slot (at most 40 characters): 0, 96 or 97.
int parse_text_argument(text_slot& slot);

// ---------------------------------------------------------------- screen
// The message in a press-any-key box; waits for the key.
void show_verify_error(int message);
// The " QPL options: " window at (row, column): check Files, Vars and Alpha
// switched on and off in the verifier options word until Esc.
void options_window(int row, int column);

// For tests: the table emptied and released, last_verify cleared.
void reset_verifier();

}  // namespace qor
