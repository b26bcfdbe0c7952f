// The BIOS key FIFO, the headless key file and the break keys.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <deque>
#include <vector>

#include "platform/internal.h"
#include "platform/key_codes.h"
#include "platform/keymap.h"
#include "platform/platform.h"
#include "platform/poll_gate.h"
#include "platform/terminal.h"

namespace plat {

std::deque<uint16_t> detail::g_fifo;
// Written by the signal handlers, read by the FIFO routines.
volatile std::sig_atomic_t detail::g_pending_breaks = 0;
using detail::g_fifo;
using detail::g_pending_breaks;

namespace {

struct keyboard_state {
  // The headless key file: its keys are typed one at a time, each when the
  // program waits for a key with none in the FIFO, so flushes of typed-ahead
  // keys (at start-up, before every question) never lose them.
  std::deque<uint16_t> typed;
  OutOfKeysHook out_of_keys = nullptr;  // tests: called in place of the end when no key is left
  int break_checking = 1;               // the Ctrl-Break checking setting, on at start
};
keyboard_state keyboard;

volatile int16_t* g_break_flag = nullptr;

void on_break_signal(int) {
  g_pending_breaks = g_pending_breaks + 1;
  if (g_break_flag) *g_break_flag = 1;
}

// The key-byte language of the keyboard macros: a byte other than 0 is that
// key, 0 and a scan code an extended key (0 0 Ctrl-Break).
void load_typed_keys(const std::string& path) {
  std::vector<uint16_t> keys;
  switch (load_key_file(path, keys, false)) {
    case key_file_status::ok:
      keyboard.typed.insert(keyboard.typed.end(), keys.begin(), keys.end());
      return;
    case key_file_status::unreadable:
      std::fprintf(stderr, "QOR_KEYS: cannot read %s\n", path.c_str());
      return;
    case key_file_status::not_regular:
      std::fprintf(stderr, "QOR_KEYS: %s is not a regular file\n", path.c_str());
      return;
    case key_file_status::too_large:
      std::fprintf(stderr, "QOR_KEYS: %s is larger than %d MiB\n", path.c_str(),
                   static_cast<int>(kMaxKeyFileBytes >> 20));
      return;
  }
}

// A peek asks the terminal at most once a millisecond.  The coarse clock
// is read in user space (vDSO) on Linux, with no system call; its ticks
// (1 to 4 ms) set how soon a peek sees a key that just came.
PollGate g_peek_gate(1000000);

int64_t coarse_now_ns() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
  return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

// Takes whatever the terminal has ready without waiting.
void poll_terminal() {
  if (headless()) return;
  for (;;) {
    int word = term::read_key(0);
    if (word < 0) break;
    g_fifo.push_back(static_cast<uint16_t>(word));
  }
}

}  // namespace

key_file_status load_key_file(const std::string& path, std::vector<uint16_t>& keys, bool no_follow) {
  // Only a regular file of bounded size: a device or a pipe that never ends
  // (/dev/zero) would fill the memory with keys.
  struct stat st;
  int reason = 0;
  int fd = open_regular(path, O_RDONLY, no_follow, st, reason);
  if (fd < 0) return reason == kNotRegular ? key_file_status::not_regular : key_file_status::unreadable;
  if (st.st_size > kMaxKeyFileBytes) {
    ::close(fd);
    return key_file_status::too_large;
  }
  std::vector<uint8_t> bytes;
  uint8_t block[4096];
  for (;;) {
    ssize_t n = ::read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return key_file_status::unreadable;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), block, block + n);
    if (bytes.size() > static_cast<size_t>(kMaxKeyFileBytes)) {  // it grew while being read
      ::close(fd);
      return key_file_status::too_large;
    }
  }
  ::close(fd);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != key_codes::kExtendedPrefix) {
      keys.push_back(key_word_for_char(bytes[i]));
      continue;
    }
    if (++i == bytes.size()) break;
    keys.push_back(key_codes::bios_word(bytes[i]));
  }
  return key_file_status::ok;
}

bool write_key_file(const std::string& path, const std::vector<uint16_t>& keys) {
  std::string bytes;
  for (uint16_t w : keys) {
    if (uint8_t character = key_codes::word_char(w)) {
      bytes += static_cast<char>(character);
    } else {
      for (uint8_t b : key_codes::stream_bytes(key_codes::word_scan(w))) bytes += static_cast<char>(b);
    }
  }
  // A new file only, never one already there nor the target of a symbolic
  // link, readable by the user alone.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  size_t done = write_all(fd, bytes.data(), bytes.size());
  return ::close(fd) == 0 && done == bytes.size();
}

std::vector<uint16_t> take_untyped_keys() {
  std::vector<uint16_t> keys(keyboard.typed.begin(), keyboard.typed.end());
  keyboard.typed.clear();
  return keys;
}

void set_untyped_keys(const std::vector<uint16_t>& keys) { keyboard.typed.assign(keys.begin(), keys.end()); }

void write_keys_left() {
  std::string path = getenv_string("QOR_KEYS_LEFT");
  if (path.empty() || !headless()) return;
  std::vector<uint16_t> keys(keyboard.typed.begin(), keyboard.typed.end());
  write_key_file(path, keys);
}

void drain_signal_keys() {
  while (g_pending_breaks > 0) {
    g_pending_breaks = g_pending_breaks - 1;
    g_fifo.push_back(key_codes::kCtrlBreak);
  }
}

void keyboard_init() {
  struct sigaction sa = {};
  sa.sa_handler = on_break_signal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGQUIT, &sa, nullptr);
  std::string keys = getenv_string("QOR_KEYS");
  if (headless() && !keys.empty()) load_typed_keys(keys);
}

int key_read() {
  for (;;) {
    drain_signal_keys();
    if (g_fifo.empty()) poll_terminal();
    if (!g_fifo.empty()) {
      uint16_t w = g_fifo.front();
      g_fifo.pop_front();
      return w;
    }
    if (headless()) {
      if (!keyboard.typed.empty()) {
        g_fifo.push_back(keyboard.typed.front());
        keyboard.typed.pop_front();
        continue;
      }
      if (keyboard.out_of_keys) {
        keyboard.out_of_keys();
        continue;  // the hook may have pushed keys
      }
      write_headless_screen();
      finish(3);
    }
    present();
    int word = term::read_key(-1);
    if (word >= 0) g_fifo.push_back(static_cast<uint16_t>(word));
  }
}

namespace {

// The peek's way to the terminal, apart so that the common case stays short.
[[gnu::noinline]] int peek_terminal() {
  if (g_peek_gate.open(coarse_now_ns(), term::input_held())) poll_terminal();
  if (g_fifo.empty()) return -1;
  return g_fifo.front();
}

}  // namespace

int detail::key_peek_queue() {
  if (g_pending_breaks > 0) drain_signal_keys();
  if (!g_fifo.empty()) return g_fifo.front();
  if (headless()) return -1;
  return peek_terminal();
}

void terminal_wait(int timeout_ms) {
  present();
  int word = term::read_key(timeout_ms);
  if (word >= 0) g_fifo.push_back(static_cast<uint16_t>(word));
  poll_terminal();
}

bool key_wait(int timeout_ms) {
  drain_signal_keys();
  if (g_fifo.empty()) poll_terminal();
  if (!g_fifo.empty()) return true;
  if (headless()) {
    // Injected mouse states come first, then the typed keys, each only when
    // the program waits: the order a test gives is the order the program sees.
    if (mouse_take_injected()) return true;
    if (!keyboard.typed.empty()) {
      g_fifo.push_back(keyboard.typed.front());
      keyboard.typed.pop_front();
      return true;
    }
    if (keyboard.out_of_keys) {
      keyboard.out_of_keys();
      return true;
    }
    write_headless_screen();
    finish(3);
  }
  if (mouse_changed_since_wait()) return true;
  terminal_wait(timeout_ms);
  drain_signal_keys();
  return !g_fifo.empty() || mouse_changed_since_wait();
}

uint8_t key_shifts() { return 0; }

void key_push(uint16_t word) { g_fifo.push_back(word); }

void key_clear() {
  g_fifo.clear();
  keyboard.typed.clear();
  g_pending_breaks = 0;
}

void set_out_of_keys_hook(OutOfKeysHook hook) { keyboard.out_of_keys = hook; }

int break_checking() { return keyboard.break_checking; }
void set_break_checking(int state) { keyboard.break_checking = state ? 1 : 0; }

void install_break_trap(int16_t* flag_word) { g_break_flag = flag_word; }
void remove_break_trap() { g_break_flag = nullptr; }

}  // namespace plat
