// A tiny program on the platform layer for the tests on a real terminal:
// draws a double-lined box, shows the word of every key it gets and the
// mouse's state, and ends on Esc (exit status 0).  Argument "mono" is not
// needed: QOR_MONO works.
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/platform.h"

namespace {

void put(int row, int col, const char* text, uint8_t attr) {
  uint8_t* v = plat::video();
  for (; *text && col < plat::kCols; ++text, ++col) {
    v[row * plat::kRowBytes + col * 2] = static_cast<uint8_t>(*text);
    v[row * plat::kRowBytes + col * 2 + 1] = attr;
  }
}

void put_byte(int row, int col, uint8_t ch, uint8_t attr) {
  uint8_t* v = plat::video();
  v[row * plat::kRowBytes + col * 2] = ch;
  v[row * plat::kRowBytes + col * 2 + 1] = attr;
}

void draw_box(int top, int left, int bottom, int right, uint8_t attr) {
  for (int c = left + 1; c < right; ++c) {
    put_byte(top, c, 0xCD, attr);
    put_byte(bottom, c, 0xCD, attr);
  }
  for (int r = top + 1; r < bottom; ++r) {
    put_byte(r, left, 0xBA, attr);
    put_byte(r, right, 0xBA, attr);
  }
  put_byte(top, left, 0xC9, attr);
  put_byte(top, right, 0xBB, attr);
  put_byte(bottom, left, 0xC8, attr);
  put_byte(bottom, right, 0xBC, attr);
}

}  // namespace

int main() {
  plat::init();
  int rows = plat::display_rows();
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < plat::kCols; ++c) put_byte(r, c, ' ', 0x17);
  draw_box(0, 0, rows - 1, plat::kCols - 1, 0x1F);
  put(2, 3, "Terminal demo", 0x1E);
  put(3, 3, "Esc ends", 0x17);
  const uint8_t glyphs[] = {0x01, 0x03, 0x10, 0x11, 0x18, 0x19, 0xB0, 0xB1, 0xB2, 0xDB};
  for (int i = 0; i < 10; ++i) put_byte(4, 3 + i, glyphs[i], 0x1A);
  plat::set_cursor(6, 3);
  plat::set_cursor_shape(6, 7);
  bool mouse = plat::mouse_present();
  put(3, 20, mouse ? "mouse on" : "no mouse", 0x17);
  if (mouse) plat::mouse_enable(true);
  int last_buttons = -1, last_x = -1, last_y = -1;
  // Polled, as the programs poll the keyboard and the mouse.
  for (;;) {
    plat::present();
    if (plat::key_peek() >= 0) {
      int word = plat::key_read();
      if (word == 0x011B) break;
      char text[32];
      std::snprintf(text, sizeof text, "key %04X", word & 0xFFFF);
      put(6, 3, text, 0x70);
      continue;
    }
    if (mouse) {
      int buttons = 0, x = 0, y = 0;
      plat::mouse_state(buttons, x, y);
      if (buttons != last_buttons || x != last_x || y != last_y) {
        last_buttons = buttons;
        last_x = x;
        last_y = y;
        char text[40];
        std::snprintf(text, sizeof text, "mouse %d %d,%d   ", buttons, x, y);
        put(7, 3, text, 0x70);
        continue;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  plat::process_exit(0);  // hands the terminal back, mouse reports off
}
