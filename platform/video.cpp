// The video cell array, the cursor and the line mode.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "platform/internal.h"
#include "platform/platform.h"
#include "platform/terminal.h"

namespace plat {
namespace {

uint8_t g_video[kVideoBytes + kVideoSlack];
DisplayState g_display;

// The line mode lives in a small file per terminal (headless: per working
// directory), so that programs started one after another see the mode the
// last one left, as on a PC's display.  Empty: the mode is not kept.
std::string line_mode_path(bool create) {
  std::string dir = private_dir(create);
  if (dir.empty()) return {};
  std::string key;
  if (headless()) {
    char cwd[4096];
    key = std::string("h:") + (getcwd(cwd, sizeof cwd) ? cwd : "?");
  } else {
    const char* tty = ttyname(STDIN_FILENO);
    key = std::string("t:") + (tty ? tty : "?");
  }
  char name[64];
  std::snprintf(name, sizeof name, "/lines-%zx", std::hash<std::string>{}(key));
  return dir + name;
}

}  // namespace

DisplayState& display() { return g_display; }

uint8_t* video() { return g_video; }

void load_line_mode() {
  g_display.rows = 25;
  if (g_display.long_rows == 0) return;
  std::string path = line_mode_path(false);
  if (path.empty()) return;
  struct stat st;
  int fd = open_kept_file(path, st);
  if (fd < 0) return;
  char buf[8] = {};
  ssize_t n = ::read(fd, buf, sizeof buf - 1);
  ::close(fd);
  if (n > 0 && std::atoi(buf) > 25) g_display.rows = g_display.long_rows;
}

void save_line_mode() {
  std::string path = line_mode_path(g_display.rows > 25);
  if (path.empty()) return;
  if (g_display.rows <= 25) {
    ::unlink(path.c_str());
    return;
  }
  // Replaced whole: a link or a second name planted there is never written.
  char buf[8];
  int n = std::snprintf(buf, sizeof buf, "%d\n", g_display.rows);
  replace_with_bytes(path, std::string(buf, static_cast<size_t>(n)));  // the mode is a courtesy
}

// Looked at whenever the display shows 25 rows, so that a terminal made
// taller (or smaller) since the start offers (or no longer offers) 43 or 50
// lines at the next switch; a long mode shown stays until it is left (a
// terminal shrunk meanwhile shows the request to enlarge it).
void follow_terminal_rows() {
  if (headless() || g_display.rows > 25) return;
  int rows = term::rows();
  if (rows <= 0) return;  // no terminal (a child has it): the last look stands
  g_display.long_rows = rows >= 50 ? 50 : rows >= 43 ? 43 : 0;
}

int display_rows() { return g_display.rows; }

int display_long_rows() {
  follow_terminal_rows();
  return g_display.long_rows;
}

void set_display_rows(int rows) {
  follow_terminal_rows();
  int wanted = rows > 25 && g_display.long_rows ? g_display.long_rows : 25;
  if (wanted == g_display.rows) return;
  g_display.rows = wanted;
  save_line_mode();
  invalidate();
}

int equipment_video_bits() { return g_display.mono ? 3 : 2; }

namespace {
const uint8_t kPlainNormal = 0x07;
const uint8_t* g_normal_text = &kPlainNormal;
}  // namespace

void set_normal_text_attribute(const uint8_t* attr) { g_normal_text = attr ? attr : &kPlainNormal; }

void present() {
  if (headless()) return;
  term::present(g_video, g_display.rows, g_display.cursor_row, g_display.cursor_col,
                g_display.cursor_start, g_display.cursor_end, g_display.mono, *g_normal_text);
}

void invalidate() {
  if (!headless()) term::invalidate();
}

void set_cursor(int row, int column) {
  g_display.cursor_row = row;
  g_display.cursor_col = column;
}

void get_cursor(int& row, int& column) {
  row = g_display.cursor_row;
  column = g_display.cursor_col;
}

void set_cursor_shape(int start, int end) {
  g_display.cursor_start = start;
  g_display.cursor_end = end;
}

void get_cursor_shape(int& start, int& end) {
  start = g_display.cursor_start;
  end = g_display.cursor_end;
}

}  // namespace plat
