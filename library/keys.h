// The key reader: one byte per call from the keyboard (0 then the scan code
// for an extended key), the break keys and the interrupt questions.
#pragma once

#include <cstdint>

namespace qor {

// 1 at program level: a break key asks whether to end the program; 0 during
// an operation: a break key is swallowed and reported as a stop.
extern int16_t interrupt_mode;
extern int16_t last_key_code;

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
