// Start-up and termination of every program, the break trap and the
// critical-error handler.
#pragma once

#include <cstdint>

namespace qor {

struct saved_dos_state_record {
  int16_t cursor_start;
  int16_t cursor_end;
  int16_t break_checking;
};
extern saved_dos_state_record saved_dos_state;
extern int16_t break_flag_word;

// Every program's main: the platform, the program's start routine, then its
// own loop, which ends the process through terminate_program.
int run_program(void (*start)(), void (*loop)());

// 0 when "conf_qor" was read completely, 1 when defaults were applied.
int system_init();
// Writes the configuration back, releases what the library holds, restores
// the DOS state and ends the process with DOS exit code 211.  It never
// returns, except to a call made while the termination itself runs: that
// call returns at once so the termination goes on with its remaining steps.
void terminate_program(int value);
void shutdown();

void install_break_trap();
void remove_break_trap();
void install_error_handler();
// The box of a device error: 1 retry, 3 fail.
int critical_error_handler(bool disk, int drive, const char* device8, int code);

void check_data_file_kind();
void alloc_window_save_area();
// qor_mat: a DOS work block of min(largest free block, 1,300) paragraphs as
// the window save area, when none is recorded yet.
void take_dos_save_area(uint32_t paragraphs);

// Hooks a program may fill.
extern void (*error_hook)();
// Called first by terminate_program, on every way out (qor_mat puts the
// package's data-file name and job header back before they are written).
extern void (*termination_hook)();
// The variable list's Zoom (qor_mat: the review of all values of a
// variable); does nothing in the other programs.
using variable_list_fn = void (*)(int selectable, int show_previous, int variable, const char* name8,
                                  uint8_t* case_buffer, uint32_t area_start, int32_t area_size, int list_row,
                                  int list_col, int max_height, uint8_t& result);
extern variable_list_fn variable_list_hook;

// Tests: back to the state before a program's start routine.
void reset_startup_state();
// Every record of the library back to the state a process starts with
// (tests and fuzz targets that run many programs in one process).
void reset_library();

}  // namespace qor
