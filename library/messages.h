// Notices, questions, the library's numbered events, the system error and
// the error tone.  qor_com and qor_adv show boxes at the bottom right;
// qor_mat, qor_cus and the modules use the bottom screen line.
#pragma once

#include <cstdint>

namespace qor {

// Set by every error tone; the next key read acts on it.
extern int16_t error_pending;

// Library events, turned into each build's own text.
enum library_event : int {
  event_internal_error = 0,   // window stack, failed printer write
  event_cannot_create = 6,    // the disk output file cannot be created
  event_read_error = 7,       // a unit read failed
  event_write_error = 9,      // a unit write failed, or the disk is full
  event_not_available = 26,   // an option that cannot be used now
  event_no_module_help = 34,  // no help file for the program
};

// ---- main-menu side
// Mode: bit value 1 keys from the BIOS, 2 error colours; (mode >> 2) & 3 the
// wait: 0 press any key, 1 (Y/N), 2 (Y/N/<esc>), 3 none.
int message_box(const char* text, int length, int mode);
void show_message(int n);
int ask_message_yes_no(int n);
int ask_message_yes_no_esc(int n);
void show_message_ref(int n);
int ask_yes_no_ref(int n);
// The 40-character question in a window at the bottom left with
// " OVERWRITE? (Y/N) " on its top border; answer 1 yes, 0 no.
void ask_yes_no_box(const char* question40, int& answer);

// ---- module side
// use_reader false: the key wait reads the BIOS keyboard.
void show_numbered_message(int n, bool use_reader = true);
int ask_message_as_question(int n);
int ask_on_line(int length, const char* text, bool use_reader);
// "press any key to continue" at (row, column) when column < 80, the
// pending-error check, then one key.
void press_any_key_at(int row, int column, bool use_reader);
// press_any_key_at with the key reader, then 25 blanks at (row, column).
void press_key_and_clear(int row, int column);
void report_read_error();
void report_write_error();
// The module side's form of a notice: the text on the bottom line with
// " Press any key..." (or " ... " for a long text) and one key, through the
// key reader or from the BIOS.  length counts trailing blanks; at most 77.
void show_line_message(const char* text, int length, bool use_reader);

// ---- both
// The first 40 characters at row 2, column 2; the rest at row 3, column 2.
void show_two_line_text(int length, const char* text);
// " press any key " at column 1 of the last row, then one BIOS key.
void press_any_key_line();
// Posts a library event in the form of the program's build; from_bios:
// its key wait reads the BIOS keyboard (for the key reader's own reports).
void post_library_event(int event, bool from_bios = false);
void post_read_error();
void post_disk_full();
int memory_error_check(int flag);
// Shows the number and ends the program with exit value 0.
void system_error(int n);
void beep_times(int n);
void sound_tones();

}  // namespace qor
