// Opening the output device: the printer check, the disk-file dialogue with
// its job header, and what happens when a write fails.
#pragma once

namespace qor {

// Opens the device of output_destination: the printer, or the disk file
// asked for with its job header.  A refusal leaves the output OFF.
void open_output_device();
// The name of the disk output file (40 characters, in-out), then the job
// header (edited in place), then the overwrite question.  0 accepted,
// 1 cancelled.
int ask_output_name_and_header(char* name, char* job_header, const char* title, const char* extension);
// The module side's file-name prompt: 0 with the name (40 characters) in
// name, 1 Esc.
int ask_output_file(const char* title, const char* default_name, const char* extension, char* name);
// Abandons the output: OFF, the unit's file closed and its handle 0.
void reset_output(int unit);
// Module side: OFF, the unit closed, an open progress bar finished.
void close_output_on_error(int unit);
// After a failed write on unit 6 or 7: 0 write again on output_unit,
// 1 give up.
int ask_redirect_output(int unit);

// Called to finish an open progress bar when output fails on the module side
// (null: no progress box is linked).
extern void (*progress_finish_hook)();

}  // namespace qor
