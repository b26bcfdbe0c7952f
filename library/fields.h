// The field editors and the name prompts that the output dialogue calls.
// They are reached through pointers, so that a program links the editors it
// has; until one is set, each call cancels as if the user pressed Esc.
#pragma once

#include <cstdint>

namespace qor {

// The library's text field: edits the blank-padded text in place at (row,
// col) and returns on every key it does not handle itself; key tells which
// (13 Enter, 27 Esc, ...).  A negative mode draws the field and lets the
// first printable key replace the text; it is 0 on return.
using edit_field_fn = void (*)(int16_t& mode, int16_t& key, int16_t& row, int16_t& col, char* text,
                               int16_t& max_length, int16_t& shown, int16_t& cursor, int16_t& end);
extern edit_field_fn edit_field;

// The job-header dialogue at row: text (80 characters) is edited, starting
// from header; name is the module side's file name for the title.  0 Enter,
// 1 Esc.
using enter_job_header_fn = int (*)(int16_t row, const char* header, char* text, const char* name);
extern enter_job_header_fn enter_job_header;

// qor_com's prompt for the disk output file: starts from the current name
// (40 characters) with its extension replaced, puts the answer into out
// (40 characters).  0 a name was given, 1 Esc.
using prompt_output_file_name_fn = int (*)(const char* current, char* out, const char* label,
                                           int16_t& label_length, const char* extension);
extern prompt_output_file_name_fn prompt_output_file_name;

// The module side's check of a typed file name (40 characters): 0 good,
// 1 bad (after its message).
using check_file_name_fn = int (*)(char* name);
extern check_file_name_fn check_file_name;

// Every pointer above back to its cancelling default (tests).
void reset_field_hooks();

}  // namespace qor
