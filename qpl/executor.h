// Commands/eXecute: the verified task table turned into the keystroke stream
// "QOR.mac" in the package directory, the keys a user would type in the main
// menu and in each analysis module to run the tasks one after the other, and
// the start of its playback on unit 9.
//
// The stream: Esc (which leaves qor_com), one key block per task, and "4"
// (which brings qor_com back) unless the last task ends with STOP.  A key
// block: the module's main-menu letter; the task header record (not for
// data management); the data-file keys; the output, selection and weight
// keys (for data management, the module's options panel); the task's own
// keys from its generator; "g" Enter for a plot to the printer; the Esc keys.
//
// The output, selection and weight keys depend on what the earlier tasks of
// the stream left switched on in the modules: the tracked settings, set up
// from the shared state at the start of every stream.
#pragma once

#include <cstdint>

#include "library/keys.h"
#include "qpl/args.h"
#include "qpl/tasks.h"

namespace qor {

constexpr char kStreamFileName[] = "QOR.mac";
constexpr char kSelectionFileName[] = "Macro.Sel";
// A task's key block starts in a buffer of this size, which grows when a
// block needs more.
constexpr int32_t kTaskKeyBufferBytes = 1000;

// The key that opens the data-management options panel.
constexpr uint8_t stream_options_panel = scan_alt_h;

// The module settings that the keys written so far leave behind.
struct executor_settings_record {
  int16_t output_state = 1;  // 1 off, 2 disk, 3 printer
  int16_t selection = 0;     // 1 a selection is on
  int16_t weight = 0;        // 1 a weight is on
  int16_t report_style = 1;  // 1 BRIEF .. 4 LONG
};
extern executor_settings_record executor_settings;
// The tracked settings from the shared state (start of a stream).
void init_tracked_settings();

// ---------------------------------------------------------------- the action
// Commands/eXecute for a verified program started from the main menu.
void execute_program();
// The stream into the open file: 0 done, 1 failed (the file layer's message
// shown).
int write_macro(int16_t handle);
// Plays the stream at `path` (zero-terminated) on unit 9: 0 started, 1 the
// file would not open.
int start_macro(const char* path);

// Where write_stream puts a piece of the stream: 0 written, 1 failed.
using stream_sink = int (*)(void* context, const uint8_t* bytes, int32_t position, int32_t count);
// The whole stream, task block by task block, through the sink: 0 or 1.
int write_stream(stream_sink sink, void* context);

// ---------------------------------------------------------------- key blocks
char module_key_for_task(int code);
int is_dm_task(int code);
// The whole key block of a task (letter to Esc keys) appended to keys.
void keys_task_block(const task_record& task, bool not_stop_end, key_buffer& keys);
// Generator, graph keys, Esc keys.
void keys_task(const task_record& task, bool not_stop_end, key_buffer& keys);
void keys_header_record(const task_record& task, key_buffer& keys);
void keys_data_file(const task_record& task, key_buffer& keys);
void keys_output_destination(const task_record& task, key_buffer& keys);
void keys_select(const task_record& task, key_buffer& keys);
void keys_weight(const task_record& task, key_buffer& keys);
void keys_dm_settings(const task_record& task, key_buffer& keys);
void keys_extended(uint8_t scan, key_buffer& keys);
void keys_f4(key_buffer& keys);

// ---------------------------------------------------------------- for generators
// 1 when the tracked output state is not off.
int output_is_on();
// 1 when the task's PLOT is on and the output goes to the printer.
int plot_to_printer(const task_record& task);
// With PRINTER FILE: the file name, Enter, Enter, and "y" when the file
// exists now.  The name is typed without the blanks that the default
// extension ".D  " leaves at its end, and it is that name that is looked for.
void keys_output_file(const task_record& task, key_buffer& keys);
// With the output on: the key, "p", Enter, Esc.
void keys_print_request(uint8_t key, key_buffer& keys);
// The printer file name without its trailing blanks, then Enter.
void keys_printer_file_name(const task_record& task, key_buffer& keys);
// Whether that name (without the blanks) names a file that can be opened.
bool printer_file_exists(const task_record& task);

// Tests: the tracked settings back to their defaults (output off, no
// selection, no weight, BRIEF).
void reset_executor();

}  // namespace qor
