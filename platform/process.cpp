// Start and end of a process on the platform: the backend, the headless
// screen files, and the signals that end a program.
#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/internal.h"
#include "platform/platform.h"
#include "platform/terminal.h"

namespace plat {
bool detail::g_headless = false;
using detail::g_headless;
namespace {

struct process_state {
  bool started = false;          // init ran: the backend is chosen
  ExitHook exit_hook = nullptr;  // tests: called in place of the exit
};
process_state process;

// The set of one signal.
sigset_t signal_set(int sig) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  return set;
}

// Raises sig with its default action and unblocked (a handler runs with its
// signal blocked): the process ends or stops as it would without the
// handler.  The handler's own action goes to old when it is given.
void raise_with_default_action(int sig, struct sigaction* old) {
  struct sigaction dfl = {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, old);
  sigset_t set = signal_set(sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
}

// Every signal whose default ends the process (but the break keys, which
// are keys here, and SIGPIPE, which a write failure reports instead) hands
// the terminal back first and then ends the process as the signal would:
// a shell or a parent sees the same status as without the handler.
void on_end_signal(int sig) {
  term::restore_from_signal();
  raise_with_default_action(sig, nullptr);
  _exit(128 + sig);  // only when the signal did not end the process
}

// A stop from the terminal, the suspend key or kill (SIGTSTP, and the stops
// of a program that touched the terminal from the background, SIGTTIN and
// SIGTTOU) hands the terminal back and stops; the continue takes it again
// and the whole screen is drawn anew.
void on_stop_signal(int sig) {
  int saved_errno = errno;
  term::stop_from_signal();
  struct sigaction old;
  raise_with_default_action(sig, &old);  // stops here until SIGCONT
  sigset_t set = signal_set(sig);
  sigprocmask(SIG_BLOCK, &set, nullptr);
  sigaction(sig, &old, nullptr);
  term::continue_from_signal();
  errno = saved_errno;
}

void on_continue_signal(int) {
  int saved_errno = errno;
  term::continue_from_signal();
  errno = saved_errno;
}

// The signals whose default action ends the process; SIGINT and SIGQUIT are
// the break keys (keyboard.cpp).
constexpr int kEndingSignals[] = {SIGHUP, SIGTERM, SIGUSR1, SIGUSR2,   SIGALRM, SIGVTALRM, SIGPROF,
                                  SIGXCPU, SIGIO,  SIGPWR,  SIGSYS,    SIGTRAP, SIGSTKFLT, SIGSEGV,
                                  SIGBUS,  SIGFPE, SIGILL,  SIGABRT};

// A signal the program was started with ignored (nohup, a shell's trap '')
// stays ignored.
void catch_signal(int sig, void (*handler)(int), int flags) {
  struct sigaction old;
  if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) return;
  struct sigaction sa = {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = handler;
  sa.sa_flags = flags;
  sigaction(sig, &sa, nullptr);
}

void install_signals() {
  for (int sig : kEndingSignals) catch_signal(sig, on_end_signal, 0);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) catch_signal(sig, on_end_signal, 0);
  // No restart: the wait for a key returns, so the screen is drawn again.
  catch_signal(SIGTSTP, on_stop_signal, 0);
  catch_signal(SIGTTIN, on_stop_signal, 0);
  catch_signal(SIGTTOU, on_stop_signal, 0);
  catch_signal(SIGCONT, on_continue_signal, 0);
  signal(SIGPIPE, SIG_IGN);
  // A file-size limit is a full disk: the write comes back short and the
  // save reports it, keeping the old file.
  signal(SIGXFSZ, SIG_IGN);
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


void init() {
  if (process.started) return;
  process.started = true;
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
    d.rows = 25;
    follow_terminal_rows();
  }
  load_line_mode();
  install_signals();
  keyboard_init();
}

void init_headless(int long_rows, bool mono) {
  process.started = true;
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

void set_exit_hook(ExitHook hook) { process.exit_hook = hook; }

void finish(int code) {
  printer_end_job();  // the print job ends with the program
  abandon_unfinished_saves();
  write_keys_left();   // a headless child hands its unused keys back
  if (process.exit_hook) process.exit_hook(code);
  std::fflush(nullptr);
  std::exit(code);
}

void process_exit(int code) {
  if (g_headless) {
    write_headless_screen();
  } else if (process.started) {
    term::close();
  }
  finish(code);
}

}  // namespace plat
