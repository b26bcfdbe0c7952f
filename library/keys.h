// The key reader: one byte per call, merged from the keyboard, the mouse and
// a playing keyboard macro, with the package-wide hot keys, the break keys
// and their questions, and the mouse driver calls.
//
// Byte protocol of key_reader: a byte other than 0 is a character key; 0
// announces an extended key whose scan code the next call hands out; 0xFF
// says that a hot key (or a stopped read) was used up and the caller has
// nothing to do.
//
// The reads built on key_reader and what each returns ("skips": a used-up
// hot key or a stopped read is passed over and the next key read):
//   key_reader(byte)      library/keys         the byte protocol above
//   get_key_code(key)     library/keys         0 and the character (255: used up); 1 and the scan code;
//                                              2 and 27 for Esc
//   read_key_press()      library/keys         {extended, the character or the scan code}, Esc 27; skips
//   wait_key()            library/keys         into last_key_code: the character (255: used up), 0 for an
//                                              extended key
//   read_key_signed()     library/bindings     the character, minus the scan code, 0 for Esc, 255 used up
//   read_byte()           library/fields       key_reader's byte, also into last_key_code
//   read_panel_key(k, x)  library/options      the character or the scan code and the extended flag, also
//                                              into last_key_code; skips
//   read_menu_key(k, x)   qpl/com_menus        read_key_press as a number and the extended flag
//   adv_get_key()         advisor/adv_screen   the character (Esc 27), minus the scan code; skips
//   next_key()            standins/qor_module  the character, or 0x100 + the scan code; skips; logs it
#pragma once

#include <cstdint>

#include "platform/key_codes.h"

namespace qor {

// The keys by name (scan codes, character bytes, break words) and their
// encodings, the same for the platform and every program.
using namespace plat::key_codes;

// 1 at program level: a break key asks whether to end the program; 0 during
// an operation: a break key is swallowed and reported as a stop.
extern int16_t interrupt_mode;
// The library's last-key word: each key byte 0..255 as the whole word.
extern int16_t last_key_code;

// The key reader's record of keyboard macros.
struct macro_state_record {
  uint8_t ready = 1;  // 1: the next call reads a new key; 0: raw_scan waits
  uint8_t status_shown = 0;
  uint8_t recording = 0;
  uint8_t recording_finished = 0;
  uint8_t playing = 0;
  uint8_t in_comment = 0;
  uint8_t previous_was_zero = 0;  // the next played byte is a scan code
  uint8_t raw_char = 0, raw_scan = 0;
  char macro_number[2] = {' ', ' '};  // "01".."10"; blank before the first
  int16_t result = 0, rows = 0, top_row = 0;
  int16_t comment_length = 0;
  // The macro file on unit 9, blank-padded: 41 blanks before the first.
  char file_name[41] = {
      ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
      ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
};
static_assert(macro_state_record{}.file_name[40] == ' ');
extern macro_state_record macro_state;

constexpr uint8_t kKeyAvailable = 129;

// What the dialogs tell the key reader about the field being edited.
struct hot_key_context_record {
  // F1..F10: 129 the key's item works, 0 it does not; at first F1..F9 work.
  uint8_t fkey_table[10] = {kKeyAvailable, kKeyAvailable, kKeyAvailable, kKeyAvailable, kKeyAvailable,
                            kKeyAvailable, kKeyAvailable, kKeyAvailable, kKeyAvailable, 0};
  char* field_text = nullptr;  // the active field's text
  int field_length = 0;        // and its length: what may be written into it
  const char* variable_names = nullptr;
  int* file_field_end = nullptr;      // non-null while a file-name field is edited: its end position
  int* variable_field_end = nullptr;  // non-null while a variable field is edited: its end position
};
extern hot_key_context_record hot_key_context;

// The place against which mouse movement is measured (driver units).
struct pointer_reference_record {
  int16_t x = 0, y = 0;
};
extern pointer_reference_record pointer_reference;

constexpr uint8_t kConsumedKey = 0xFF;

// One key for the library's dialogs: a character (Esc is 27) or an
// extended key's scan code; a used-up hot key or a stopped read is skipped.
struct key_press {
  bool extended;
  uint8_t code;
};
key_press read_key_press();

// One byte as described above.  A read stopped by a break key at
// interrupt_mode 0 hands out 0xFF.
void key_reader(uint8_t& byte);
// One key: character and 0; scan code and 1 for an extended key; Esc 27
// and 2; a used-up hot key 255 and 0.
int get_key_code(int16_t& key);
// One key into last_key_code (0 for an extended key, whose scan is dropped).
void wait_key();
// A key word from the keyboard or the mouse: 0 key delivered, 1 stop.
int read_raw_key(uint16_t& word);
// 1 when the user wants the current operation stopped; never waits.
int check_interrupt();
// The error tone and the question whether to end the program; Yes ends it.
void ask_interrupt();
// Soft mouse reset (the pointer becomes the reference), every pending key
// dropped.
void flush_input();

// ---- mouse
// A key word made from the mouse, or 0.
uint16_t key_from_mouse();
// 0 when a mouse is present, -1 when not.
int init_mouse();
void reset_mouse_soft();
void read_mouse_state(int16_t& buttons, int16_t& x, int16_t& y);
// The software text pointer; the pointer is never shown, so nothing to do.
void set_mouse_text_cursor();

// ---- small helpers
void key_to_lower(uint8_t character, uint8_t& out);
void key_to_upper(uint8_t character, uint8_t& out);

// ---- the dialogs behind F1, F9 and F10
// The file list of a file-name field: 0 F1 goes on as a key, 1 a name was put
// into the field, 2 Esc or no list, 3 the same and one window to close.
extern int (*file_list_hook)();
// The options panel, run until the user leaves it.
extern void (*options_panel_hook)();
// The F10 picker over the variable names, which the variable list puts in
// (install_variable_picker): 0 nothing chosen, else the number chosen.
// While none is put in, F10 in a variable field chooses nothing.
extern int (*variable_picker_hook)();

// ---- the reader's own notices and questions, in the form of the build:
// message boxes answered from the BIOS keyboard on the main-menu side, the
// bottom line on the module side.
void reader_notice(const char* text, int length);
int reader_question(const char* text, int length);
// The "option not available" report of Ctrl-End.
void report_macro_list_not_available();

// Resets the reader's own state (tests, start-up).
void reset_key_reader();

}  // namespace qor
