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
// last one left, as on a PC's display.
std::string line_mode_path() {
  std::string dir = getenv_string("XDG_RUNTIME_DIR");
  if (dir.empty()) dir = "/tmp";
  std::string key;
  if (headless()) {
    char cwd[4096];
    key = std::string("h:") + (getcwd(cwd, sizeof cwd) ? cwd : "?");
  } else {
    const char* tty = ttyname(STDIN_FILENO);
    key = std::string("t:") + (tty ? tty : "?");
  }
  char name[96];
  std::snprintf(name, sizeof name, "/qor-lines-%u-%zx", static_cast<unsigned>(getuid()),
                std::hash<std::string>{}(key));
  return dir + name;
}

}  // namespace

DisplayState& display() { return g_display; }

uint8_t* video() { return g_video; }

void load_line_mode() {
  g_display.rows = 25;
  if (g_display.long_rows == 0) return;
  // The file lies in a directory others may share (/tmp): a link planted
  // under its name is never followed, and only a file of our own is believed.
  int fd = ::open(line_mode_path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
    ::close(fd);
    return;
  }
  char buf[8] = {};
  ssize_t n = ::read(fd, buf, sizeof buf - 1);
  ::close(fd);
  if (n > 0 && std::atoi(buf) > 25) g_display.rows = g_display.long_rows;
}

void save_line_mode() {
  std::string path = line_mode_path();
  if (g_display.rows <= 25) {
    ::unlink(path.c_str());
    return;
  }
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid() || ::ftruncate(fd, 0) != 0) {
    ::close(fd);
    return;
  }
  char buf[8];
  int n = std::snprintf(buf, sizeof buf, "%d\n", g_display.rows);
  if (::write(fd, buf, static_cast<size_t>(n)) != n) { /* the mode is a courtesy */ }
  ::close(fd);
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

void present() {
  if (headless()) return;
  term::present(g_video, g_display.rows, g_display.cursor_row, g_display.cursor_col,
                g_display.cursor_start, g_display.cursor_end, g_display.mono);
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
