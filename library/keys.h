// The key reader: one byte per call from the keyboard (0 then the scan code
// for an extended key), the break keys and the interrupt questions.
#pragma once

#include <cstdint>

namespace qor {

// 1 at program level: a break key asks whether to end the program; 0 during
// an operation: a break key is swallowed and reported as a stop.
extern int16_t interrupt_mode;
extern int16_t last_key_code;

// The key reader's record of keyboard macros.
struct macro_state_record {
  uint8_t ready;           // 1: the next call reads a new key
  uint8_t status_shown;
  uint8_t recording;
  uint8_t recording_finished;
  uint8_t playing;
  uint8_t in_comment;
  uint8_t previous_was_zero;
  uint8_t raw_char, raw_scan;
  char macro_number[2];    // "01".."10"
  int16_t result, rows, top_row;
  int16_t comment_length;
  char file_name[41];      // the macro file on unit 9
};
extern macro_state_record macro_state;

// What the dialogs tell the key reader about the field being edited.
struct hot_key_context_record {
  uint8_t fkey_table[10];  // F1..F10: 129 the key's item works, 0 it does not
  char* field_text;        // the active field's text
  const char* variable_names;
  int* file_field_end;      // non-null while a file-name field is edited: its end position
  int* variable_field_end;  // non-null while a variable field is edited: its end position
};
extern hot_key_context_record hot_key_context;
constexpr uint8_t kKeyAvailable = 129;

constexpr uint16_t kCtrlBreak = 0x0000;
constexpr uint16_t kCtrlC = 0x2E03;

// One byte: the character, or 0 and on the next call the scan code; 0xFF
// when a hot key was used up.  A stop leaves byte unchanged.
void key_reader(uint8_t& byte);
// One key into last_key_code (0 for an extended key, whose scan is dropped).
void wait_key();
// 0 key delivered, 1 stop.
int read_raw_key(uint16_t& word);
// 1 when the user wants the current operation stopped; never waits.
int check_interrupt();
void ask_interrupt();
void flush_input();

// Resets the reader's own state (tests, start-up).
void reset_key_reader();

}  // namespace qor
