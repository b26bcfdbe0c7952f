// What the fuzz targets of the library share: the headless platform, the
// answer to a wanted key, and a directory of its own for the files the
// routines write, removed at the end; the input written as a file or fed as
// keys; the library as a program, or a matrix-side module, starts it.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "library/startup.h"
#include "library/state.h"
#include "library/windows.h"
#include "matrix/datafile_open.h"
#include "platform/keymap.h"
#include "platform/platform.h"

namespace fuzz_support {

inline std::string& work_dir() {
  static std::string dir;
  return dir;
}

inline void start(plat::OutOfKeysHook answer) {
  plat::init_headless();
  plat::set_out_of_keys_hook(answer);
  char dir[] = "/tmp/qfz.XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0) std::abort();
  work_dir() = dir;
  std::atexit([] { std::filesystem::remove_all(work_dir()); });
}

inline void check(bool ok) {
  if (!ok) std::abort();
}

// The input written whole as the file `name`; false where it cannot be.
inline bool write_input(const char* name, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(name, "wb");
  if (!f) return false;
  bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

// The library reset as a program's start leaves it: the colour table's
// defaults for a colour display, 25 rows, and the window save area recorded.
inline void reset_as_started() {
  qor::reset_library();
  qor::set_default_colours(false);
  qor::shared_state.screen_lines[0] = qor::shared_state.screen_lines[1] = 25;
  qor::record_window_save_area(qor::window_save_area, qor::kWindowSaveAreaBytes);
}

// The library reset as a module of the matrix side finds it at its start.
inline void reset_matrix_module() {
  reset_as_started();
  qor::variant.build = qor::side::module;
  qor::program_code = 28;
  qor::reset_data_file_layer();
}

// An answer for start() where Esc ends every wait the target reaches.
inline void answer_esc() { plat::key_push(plat::key_word_for_char(27)); }

// An extended key by its scan code; a key by its character.
inline void push_scan(uint8_t scan) { plat::key_push(static_cast<uint16_t>(scan << 8)); }
inline void push_char(char c) { plat::key_push(plat::key_word_for_char(static_cast<uint8_t>(c))); }

// Keys from the input for a program driven by them: set_exit_hook(end_program)
// turns the program's end into program_ended; start(next_key) answers each
// wanted key with the next of feed_keys' bytes, in the key-byte language (a
// 0 byte and a scan code for an extended key).  Once they are used up, the
// answers cycle Esc, "y", Esc, Esc (Esc ends nearly every wait, "y" the
// questions that Esc would not); after 256 of them keys_given_up is thrown.
struct program_ended {};
[[noreturn]] inline void end_program(int) { throw program_ended{}; }
struct keys_given_up {};

struct key_feed {
  const uint8_t* keys = nullptr;
  size_t left = 0;
  int escapes = 0;
};

inline key_feed& feed() {
  static key_feed f;
  return f;
}

inline void feed_keys(const uint8_t* keys, size_t count) {
  feed() = key_feed{keys, count, 0};
  plat::key_clear();
}

inline void next_key() {
  key_feed& f = feed();
  if (f.left >= 2 && f.keys[0] == 0) {
    push_scan(f.keys[1]);
    f.keys += 2;
    f.left -= 2;
    return;
  }
  if (f.left >= 1) {
    push_char(static_cast<char>(f.keys[0]));
    ++f.keys;
    --f.left;
    return;
  }
  if (++f.escapes > 256) throw keys_given_up{};
  push_char(f.escapes % 4 == 2 ? 'y' : '\x1b');
}

}  // namespace fuzz_support
