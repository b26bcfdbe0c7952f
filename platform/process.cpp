// Start and end of a process on the platform: the backend, the headless
// screen files, and the signals that end a program.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/internal.h"
#include "platform/platform.h"
#include "platform/terminal.h"

namespace plat {
namespace {

bool g_headless = false;
bool g_started = false;
ExitHook g_exit_hook = nullptr;

// SIGTERM and SIGHUP end the program; the terminal is handed back first.
void on_end_signal(int sig) {
  term::restore_from_signal();
  _exit(128 + sig);
}

// A crash hands the terminal back, then dies of the same signal.
void on_crash_signal(int sig) {
  term::restore_from_signal();
  signal(sig, SIG_DFL);
  raise(sig);
}

void install_signals() {
  struct sigaction sa = {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = on_end_signal;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
  sa.sa_handler = on_crash_signal;
  sa.sa_flags = SA_RESETHAND;
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(sig, &sa, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

int env_rows() {
  std::string v = getenv_string("QOR_ROWS");
  if (v == "25") return 25;
  if (v == "43") return 43;
  return 50;
}

}  // namespace

bool& headless_flag() { return g_headless; }

std::string getenv_string(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

bool headless() { return g_headless; }

void init() {
  if (g_started) return;
  g_started = true;
  DisplayState& d = display();
  d.mono = getenv_string("QOR_MONO") == "1";
  g_headless = !getenv_string("QOR_KEYS").empty();
  if (g_headless) {
    int rows = env_rows();
    d.long_rows = rows > 25 ? rows : 0;
  } else {
    if (!term::open()) {
      std::fprintf(stderr, "This program needs a terminal (or QOR_KEYS for a run without one).\n");
      std::exit(1);
    }
    int rows = 0, cols = 0;
    term::size(rows, cols);
    d.long_rows = rows >= 50 ? 50 : rows >= 43 ? 43 : 0;
  }
  load_line_mode();
  install_signals();
  keyboard_init();
}

void init_headless(int long_rows, bool mono) {
  g_started = true;
  g_headless = true;
  DisplayState& d = display();
  d = DisplayState{};
  d.mono = mono;
  d.long_rows = long_rows;
  d.rows = 25;
  keyboard_init();
  key_clear();
  mouse_remove();
}

void write_headless_screen() {
  const DisplayState& d = display();
  std::string path = getenv_string("QOR_SCREEN");
  if (!path.empty()) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
      for (int r = 0; r < d.rows; ++r) {
        for (int c = 0; c < kCols; ++c) std::fputs(cp437_utf8(video()[r * kRowBytes + c * 2]), f);
        std::fputc('\n', f);
      }
      std::fclose(f);
    }
  }
  path = getenv_string("QOR_SCREEN_CELLS");
  if (!path.empty()) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
      std::fwrite(video(), 1, static_cast<size_t>(d.rows) * kRowBytes, f);
      std::fclose(f);
    }
  }
}

void set_exit_hook(ExitHook hook) { g_exit_hook = hook; }

void finish(int code) {
  printer_end_job();  // the print job ends with the program
  write_keys_left();   // a headless child hands its unused keys back
  if (g_exit_hook) g_exit_hook(code);
  std::fflush(nullptr);
  std::exit(code);
}

void process_exit(int code) {
  if (g_headless) {
    write_headless_screen();
  } else if (g_started) {
    term::close();
  }
  finish(code);
}

}  // namespace plat
