// Placeholder key reader: the keyboard only.
#include "library/keys.h"

#include "platform/platform.h"

namespace qor {

int16_t interrupt_mode = 1;
int16_t last_key_code;
macro_state_record macro_state;
hot_key_context_record hot_key_context;

namespace {
bool g_scan_pending = false;
uint8_t g_scan = 0;
}  // namespace

void reset_key_reader() {
  g_scan_pending = false;
  macro_state = macro_state_record{};
  macro_state.ready = 1;
  hot_key_context = hot_key_context_record{};
  for (int i = 0; i < 9; ++i) hot_key_context.fkey_table[i] = kKeyAvailable;
  last_key_code = 0;
}

int read_raw_key(uint16_t& word) {
  word = static_cast<uint16_t>(plat::key_read());
  return 0;
}

void key_reader(uint8_t& byte) {
  if (g_scan_pending) {
    g_scan_pending = false;
    byte = g_scan;
    return;
  }
  uint16_t w = 0;
  if (read_raw_key(w)) return;
  byte = static_cast<uint8_t>(w & 0xFF);
  if (byte == 0) {
    g_scan_pending = true;
    g_scan = static_cast<uint8_t>(w >> 8);
  }
}

void wait_key() {
  uint8_t b = 0;
  key_reader(b);
  last_key_code = b;
  if (b == 0) key_reader(b);
}

int check_interrupt() { return 0; }
void ask_interrupt() {}
void flush_input() {
  while (plat::key_peek() >= 0) plat::key_read();
}

}  // namespace qor
