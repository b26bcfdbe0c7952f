// Placeholder terminal backend; replaced by the row-diffing writer.
#include "platform/terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "platform/keymap.h"
#include "platform/platform.h"

namespace plat::term {
namespace {
termios g_saved;
bool g_open = false;
void put(const std::string& s) {
  size_t off = 0;
  while (off < s.size()) {
    ssize_t n = ::write(STDOUT_FILENO, s.data() + off, s.size() - off);
    if (n <= 0) return;
    off += static_cast<size_t>(n);
  }
}
}  // namespace

bool open() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
  tcgetattr(STDIN_FILENO, &g_saved);
  termios raw = g_saved;
  cfmakeraw(&raw);
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
  put("\x1b[?1049h\x1b[H\x1b[2J");
  g_open = true;
  return true;
}

void close() {
  if (!g_open) return;
  put("\x1b[0m\x1b[?25h\x1b[?1049l");
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_saved);
  g_open = false;
}

void size(int& rows, int& columns) {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row) {
    rows = ws.ws_row;
    columns = ws.ws_col;
  } else {
    rows = 25;
    columns = 80;
  }
}

void present(const uint8_t* cells, int rows, int, int, int, int, bool) {
  std::string out = "\x1b[H";
  for (int r = 0; r < rows; ++r) {
    out += "\x1b[" + std::to_string(r + 1) + ";1H";
    for (int c = 0; c < kCols; ++c) out += cp437_utf8(cells[r * kRowBytes + c * 2]);
  }
  put(out);
}

void invalidate() {}

int read_key(int timeout_ms) {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  if (::poll(&p, 1, timeout_ms) <= 0) return -1;
  unsigned char b;
  if (::read(STDIN_FILENO, &b, 1) != 1) return -1;
  return key_word_for_char(b);
}

void bell() { put("\a"); }

void restore_from_signal() { close(); }

}  // namespace plat::term
