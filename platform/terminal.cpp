// The terminal backend's I/O: raw mode, the alternate screen, resizes, the
// frame writer's bytes out and the key decoder's bytes in.
#include "platform/terminal.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/keymap.h"
#include "platform/platform.h"
#include "platform/term_caps.h"
#include "platform/term_keys.h"
#include "platform/term_writer.h"

namespace plat::term {
namespace {

constexpr int kDefaultEscDelayMs = 25;
constexpr long kBellGapNs = 100L * 1000 * 1000;
// No automatic wrap while the screen is ours: a cell in the last column of
// the last row then never scrolls the screen, whatever the terminal's
// wrapping habits.
const std::string kWrapOff = "\x1b[?7l";
const std::string kWrapOn = "\x1b[?7h";
// Mouse reports while a button is pressed and released (1000), on motion
// (1002 with a button held, 1003 without: the reader makes arrow keys of
// any motion), in SGR form (1006); a terminal without 1003 keeps 1002.
constexpr char kMouseOnBytes[] = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
const std::string kMouseOn = kMouseOnBytes;
const std::string kMouseOff = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";

// Hand-back state, read by the signal handlers: the saved modes and the
// bytes that restore the screen, prepared at open.
termios g_saved;
termios g_raw;
volatile sig_atomic_t g_open = 0;
char g_restore[512];
size_t g_restore_length = 0;
// The bytes that take the terminal again after a stop: the alternate
// screen, no wrap (and the mouse reports when they were on).
char g_retake[256];
size_t g_retake_length = 0;
// Set while a child program has the terminal: a stop and continue then
// leave the terminal to it.
volatile sig_atomic_t g_child_has_terminal = 0;
// Set while a stop has handed the terminal back.
volatile sig_atomic_t g_stopped = 0;
volatile sig_atomic_t g_resized = 0;
struct sigaction g_old_winch;
// Set while the mouse reports are on: a continue turns them on again.
volatile sig_atomic_t g_mouse_on = 0;

constexpr size_t kMaxPendingReports = 64;

// The program's side of the terminal: what it was told, what it shows, the
// bytes read and decoded.
struct terminal_state {
  // The key word of the terminal's suspend character (Ctrl-Z unless stty
  // changed it), or -1 when its modes send no signals: in raw mode the
  // character arrives as a key, and it stops the program as the terminal
  // would have.
  int suspend_word = -1;

  TermSetup setup;
  Shown shown;
  std::string out;
  int rows = 25, cols = 80;
  bool request_shown = false;
  int request_rows = 0, request_cols = 0;
  int need_rows = 25;  // the display's rows at the last present

  KeyContext keys;
  int escdelay_ms = kDefaultEscDelayMs;
  uint8_t in[256] = {};
  size_t in_length = 0;
  std::vector<uint16_t> words;
  size_t next_word = 0;
  std::vector<MouseReport> reports;
  // Reports decoded but not yet seen by the program: a press and its release
  // that came in one read are seen one after the other, as a driver polled
  // during the click would have shown them.
  std::vector<MouseReport> pending_reports;
  size_t next_report = 0;

  bool mouse_wanted = false;
  MouseState mouse;
  int frame_rows = 25;  // the rows the program shows: the mouse stays on them

  timespec last_bell = {};
  bool rang = false;
};
terminal_state tty;

void on_winch(int) { g_resized = 1; }

// write() until done; only async-signal-safe calls.
void put_raw(const char* data, size_t length) {
  while (length > 0) {
    ssize_t n = ::write(STDOUT_FILENO, data, length);
    if (n > 0) {
      data += n;
      length -= static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{STDOUT_FILENO, POLLOUT, 0};
      ::poll(&p, 1, 100);
    } else {
      return;  // the terminal is gone
    }
  }
}

void put(const std::string& s) { put_raw(s.data(), s.size()); }

void query_size() {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    tty.rows = ws.ws_row;
    tty.cols = ws.ws_col;
  } else {
    tty.rows = 25;
    tty.cols = kCols;
  }
}

int esc_delay_from_env() {
  const char* v = std::getenv("ESCDELAY");
  if (!v || !*v) return kDefaultEscDelayMs;
  char* end = nullptr;
  long ms = std::strtol(v, &end, 10);
  if (*end != '\0' || ms < 0 || ms > 10000) return kDefaultEscDelayMs;
  return static_cast<int>(ms);
}

termios raw_mode(const termios& cooked) {
  termios raw = cooked;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

// The terminal hung up: hand back what can be, and end as a hang-up does.
[[noreturn]] void hang_up() {
  restore_from_signal();
  ::raise(SIGHUP);
  _exit(128 + SIGHUP);
}

// A resize not yet drawn is looked at here too: keys typed after a shrink
// are refused before the request reaches the screen.
bool refusing_input() {
  if (g_resized) query_size();
  return input_refused(tty.request_shown, tty.cols, tty.rows, tty.need_rows);
}

// Moves what the decoder makes of the buffer into the word queue and the
// mouse reports into theirs; true when a mouse report came.  While input is
// refused the new keys ring the bell and go, and the reports go.
bool decode_buffer(bool final) {
  size_t queued = tty.words.size();
  size_t taken = decode(tty.in, tty.in_length, final, tty.keys, tty.words, &tty.reports);
  std::memmove(tty.in, tty.in + taken, tty.in_length - taken);
  tty.in_length -= taken;
  if ((tty.words.size() > queued || !tty.reports.empty()) && refusing_input()) {
    if (tty.words.size() > queued) {
      tty.words.resize(queued);
      bell();
    }
    tty.reports.clear();
    tty.pending_reports.clear();
    tty.next_report = 0;
    tty.mouse.buttons = 0;  // a release may have been among them
    return false;
  }
  bool mouse = !tty.reports.empty();
  if (tty.next_report > 0) {  // the seen reports go
    tty.pending_reports.erase(tty.pending_reports.begin(),
                              tty.pending_reports.begin() + static_cast<std::ptrdiff_t>(tty.next_report));
    tty.next_report = 0;
  }
  tty.pending_reports.insert(tty.pending_reports.end(), tty.reports.begin(), tty.reports.end());
  tty.reports.clear();
  // Reports nobody looks at (the program reads only keys for a while) are
  // folded into the state rather than kept for ever.
  while (tty.pending_reports.size() - tty.next_report > kMaxPendingReports)
    apply_mouse(tty.mouse, tty.pending_reports[tty.next_report++], kCols, tty.frame_rows);
  return mouse;
}

// Applies the waiting reports up to the first that changes the buttons:
// movements are seen together, every press and release on its own.
void apply_pending_reports() {
  while (tty.next_report < tty.pending_reports.size()) {
    int before = tty.mouse.buttons;
    apply_mouse(tty.mouse, tty.pending_reports[tty.next_report++], kCols, tty.frame_rows);
    if (tty.mouse.buttons != before) break;
  }
}

// Reads what the terminal has sent without waiting, and decodes the whole
// keys and reports in it; an unfinished tail waits for read_key.
void take_ready_input() {
  for (;;) {
    if (tty.in_length == sizeof tty.in) decode_buffer(true);
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0 || (p.revents & POLLIN) == 0) break;
    ssize_t n = ::read(STDIN_FILENO, tty.in + tty.in_length, sizeof tty.in - tty.in_length);
    if (n <= 0) break;  // a hang-up is noticed by the next read_key
    tty.in_length += static_cast<size_t>(n);
    decode_buffer(false);
  }
}

void set_mouse_reporting(bool on) {
  if (on == (g_mouse_on != 0)) return;
  g_mouse_on = on ? 1 : 0;
  put(on ? kMouseOn : kMouseOff);
  if (!on) {
    tty.mouse.buttons = 0;  // no release will come
    tty.pending_reports.clear();
    tty.next_report = 0;
  }
}

bool take_word(int& word) {
  if (tty.next_word >= tty.words.size()) {
    tty.words.clear();
    tty.next_word = 0;
    return false;
  }
  word = tty.words[tty.next_word++];
  return true;
}

// The word read, or -1 after the suspend key: the stop goes to the whole
// process group, as the terminal sends it, so that a parent waiting for
// this program stops too and the shell takes the terminal; the stop
// handler hands the terminal back, and the caller, seeing no key, draws
// the screen anew after the continue.
int key_or_stop(int word) {
  if (word != tty.suspend_word) return word;
  ::kill(0, SIGTSTP);
  return -1;
}

}  // namespace

bool input_refused(bool request_shown, int cols, int rows, int need_rows) {
  return request_shown || cols < kCols || rows < need_rows;
}

bool open() {
  if (g_open) return true;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return false;
  if (tcgetattr(STDIN_FILENO, &g_saved) != 0) return false;
  tty.setup = load_setup(STDOUT_FILENO);
  uint8_t erase = g_saved.c_cc[VERASE];
  tty.keys.erase = erase == 0x08 ? 0x08 : 0x7F;
  tty.keys.terminfo = tty.setup.keys;
  uint8_t suspend = g_saved.c_cc[VSUSP];
  tty.suspend_word = (g_saved.c_lflag & ISIG) && suspend != _POSIX_VDISABLE ? key_word_for_char(suspend) : -1;
  tty.escdelay_ms = esc_delay_from_env();

  std::string restore = reset_bytes(tty.setup.caps) + kWrapOn + (tty.setup.mouse ? kMouseOff : "") + tty.setup.leave;
  g_restore_length = restore.size() < sizeof g_restore ? restore.size() : sizeof g_restore;
  std::memcpy(g_restore, restore.data(), g_restore_length);
  std::string retake = tty.setup.enter + kWrapOff;
  g_retake_length = retake.size() < sizeof g_retake ? retake.size() : sizeof g_retake;
  std::memcpy(g_retake, retake.data(), g_retake_length);

  struct sigaction sa = {};
  sa.sa_handler = on_winch;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no restart: a wait for a key returns, so the screen is redrawn
  sigaction(SIGWINCH, &sa, &g_old_winch);

  // TCSADRAIN keeps the keys typed ahead.
  g_raw = raw_mode(g_saved);
  tcsetattr(STDIN_FILENO, TCSADRAIN, &g_raw);
  g_child_has_terminal = 0;
  g_stopped = 0;
  g_open = 1;
  put(tty.setup.enter);
  put(kWrapOff);
  query_size();
  g_resized = 0;
  tty.shown = Shown{};
  tty.request_shown = false;
  tty.need_rows = 25;
  g_mouse_on = 0;
  if (tty.mouse_wanted && tty.setup.mouse) set_mouse_reporting(true);
  return true;
}

void close() {
  if (!g_open) return;
  g_open = 0;
  g_mouse_on = 0;  // the restore bytes turn the reports off
  put_raw(g_restore, g_restore_length);
  tcsetattr(STDIN_FILENO, TCSADRAIN, &g_saved);
  sigaction(SIGWINCH, &g_old_winch, nullptr);
  tty.shown = Shown{};
}

bool suspend(bool keep_screen, int row, int column) {
  if (!g_open) return false;
  if (!keep_screen) {
    close();
    return true;
  }
  std::string out = "\x1b[0m" + kWrapOn + tty.setup.caps.cursor_shape_reset + tty.setup.caps.show_cursor + "\x1b[" +
                    std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
  put(out);
  g_child_has_terminal = 1;
  tcsetattr(STDIN_FILENO, TCSADRAIN, &g_saved);
  return true;
}

void resume(bool keep_screen) {
  if (!keep_screen) {
    open();
    return;
  }
  if (!g_open) return;
  g_child_has_terminal = 0;
  tcsetattr(STDIN_FILENO, TCSADRAIN, &g_raw);
  put(kWrapOff);
  tty.shown.pen_known = false;
  tty.shown.row = tty.shown.col = -1;
  tty.shown.cursor_visible = -1;
  tty.shown.cursor_style = -1;
}

namespace {

// Only the process group in the foreground touches the terminal from a
// signal: a program stopped or ended in the background (SIGTTIN, SIGTTOU
// when it reads or sets the modes there, the SIGTERM a shell's exec sends
// its stopped jobs) would otherwise change the modes and clear the screen
// of the job that has the terminal; it handed the terminal back when it
// stopped.
bool in_foreground() { return tcgetpgrp(STDIN_FILENO) == getpgrp(); }

}  // namespace

void restore_from_signal() {
  if (!g_open || !in_foreground()) return;
  g_open = 0;
  put_raw(g_restore, g_restore_length);
  tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
}

void stop_from_signal() {
  if (!g_open || g_child_has_terminal || g_stopped || !in_foreground()) return;
  g_stopped = 1;
  put_raw(g_restore, g_restore_length);
  tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
}

void continue_from_signal() {
  if (!g_open || g_child_has_terminal) return;
  // A stop that did not pass through our handler (SIGSTOP) may have found
  // the terminal changed by the shell as well: take it again either way.
  g_stopped = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &g_raw);
  put_raw(g_retake, g_retake_length);
  if (g_mouse_on) put_raw(kMouseOnBytes, sizeof kMouseOnBytes - 1);
  g_resized = 1;  // the next present draws everything
}

void size(int& rows, int& columns) {
  query_size();
  rows = tty.rows;
  columns = tty.cols;
}

// The resize stays noted: the next present still draws everything.
int rows() {
  if (!g_open) return 0;
  if (g_resized) query_size();
  return tty.rows;
}

void present(const uint8_t* cells, int rows, int cursor_row, int cursor_col, int cursor_start,
             int cursor_end, bool mono, uint8_t normal) {
  if (!g_open) return;
  if (g_resized) {
    g_resized = 0;
    query_size();
    tty.shown.valid = false;
    tty.request_shown = false;
  }
  tty.out.clear();
  tty.need_rows = rows;
  if (tty.cols < kCols || tty.rows < rows) {
    if (!tty.request_shown || tty.request_rows != tty.rows || tty.request_cols != tty.cols) {
      write_enlarge_request(tty.shown, kCols, rows, tty.cols, tty.rows, tty.setup.caps, tty.out);
      put(tty.out);
      tty.request_shown = true;
      tty.request_rows = tty.rows;
      tty.request_cols = tty.cols;
    }
    return;
  }
  tty.request_shown = false;
  tty.frame_rows = rows;
  Frame f;
  f.cells = cells;
  f.rows = rows;
  f.cursor_row = cursor_row;
  f.cursor_col = cursor_col;
  f.cursor_start = cursor_start;
  f.cursor_end = cursor_end;
  f.mono = mono;
  f.normal = normal;
  f.screen_rows = tty.rows;
  f.screen_cols = tty.cols;
  write_frame(tty.shown, f, tty.setup.caps, tty.out);
  put(tty.out);
}

void invalidate() { tty.shown.valid = false; }

int read_key(int timeout_ms) {
  if (!g_open) return -1;
  int word = -1;
  for (;;) {
    if (take_word(word)) return key_or_stop(word);
    // A new mouse report ends the wait, so a click or a movement acts when
    // it happens rather than with the next key.
    if (tty.in_length > 0) {
      bool mouse = decode_buffer(tty.in_length == sizeof tty.in);
      if (take_word(word)) return key_or_stop(word);
      if (mouse) return -1;
    }
    // An unfinished sequence waits only the escape delay for the rest.
    bool partial = tty.in_length > 0;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    int r = ::poll(&p, 1, partial ? tty.escdelay_ms : timeout_ms);
    if (r < 0) {
      if (errno == EINTR && partial) continue;
      return -1;  // a signal: the caller looks at breaks and resizes
    }
    if (r == 0) {
      if (!partial) return -1;
      if (decode_buffer(true) && tty.next_word >= tty.words.size()) return -1;
      continue;
    }
    if ((p.revents & POLLIN) == 0) hang_up();
    ssize_t n = ::read(STDIN_FILENO, tty.in + tty.in_length, sizeof tty.in - tty.in_length);
    if (n > 0) {
      tty.in_length += static_cast<size_t>(n);
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      hang_up();
    }
  }
}

bool input_held() { return g_open && (tty.next_word < tty.words.size() || tty.in_length > 0); }

void bell() {
  if (!g_open) return;
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  long gap = (now.tv_sec - tty.last_bell.tv_sec) * 1000000000L + (now.tv_nsec - tty.last_bell.tv_nsec);
  if (tty.rang && gap < kBellGapNs) return;
  tty.rang = true;
  tty.last_bell = now;
  put_raw("\a", 1);
}

bool mouse_capable() { return g_open && tty.setup.mouse; }

void mouse_enable(bool on) {
  tty.mouse_wanted = on;
  if (g_open && tty.setup.mouse) set_mouse_reporting(on);
}

bool mouse_pending() {
  if (g_open) take_ready_input();
  return tty.next_report < tty.pending_reports.size();
}

void mouse_state(int& buttons, int& x, int& y) {
  if (g_open) take_ready_input();
  apply_pending_reports();
  buttons = tty.mouse.buttons;
  x = tty.mouse.x;
  y = tty.mouse.y;
}

}  // namespace plat::term
