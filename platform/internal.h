// State shared by the files of the platform layer; nothing outside platform/
// includes this header.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

struct DisplayState {
  int rows = 25;        // rows shown
  int long_rows = 50;   // rows of the long mode, 0 when there is none
  bool mono = false;
  int cursor_row = 25, cursor_col = 0;
  int cursor_start = 6, cursor_end = 7;
};
DisplayState& display();

// The long line mode the terminal has room for (50, 43 or none), taken
// again while the display shows 25 rows.
void follow_terminal_rows();

// Line mode kept across processes.
void load_line_mode();
void save_line_mode();

// Keyboard internals.
void keyboard_init();       // loads QOR_KEYS in headless mode
void drain_signal_keys();   // moves keys posted by signal handlers into the FIFO
// Waits up to timeout_ms for terminal input and moves what came into the
// FIFO (the decoder keeps what mouse reports say in the terminal backend).
void terminal_wait(int timeout_ms);

// Mouse internals.
bool mouse_take_injected();       // headless: the next injected state, if any
bool mouse_changed_since_wait();  // terminal: a report came since the last look

// Headless keys handed to a child program and taken back: the keys of the
// key file not yet typed (taking them leaves none), in the key-byte language
// in a file.
std::vector<uint16_t> take_untyped_keys();
void set_untyped_keys(const std::vector<uint16_t>& keys);
// Creates a new file of mode 0600; fails when the name exists (as a file or
// a symbolic link) rather than follow or replace it.
bool write_key_file(const std::string& path, const std::vector<uint16_t>& keys);
// A key file must be a regular file of at most kMaxKeyFileBytes; no_follow
// refuses a symbolic link.
constexpr long kMaxKeyFileBytes = 64L << 20;
enum class key_file_status { ok, unreadable, not_regular, too_large };
key_file_status load_key_file(const std::string& path, std::vector<uint16_t>& keys, bool no_follow);
// At the end of a headless child: the keys it did not use go to the file
// that QOR_KEYS_LEFT names, created afresh (never through a link, never
// over a file already there).
void write_keys_left();

// Headless: writes QOR_SCREEN and QOR_SCREEN_CELLS.
void write_headless_screen();

// Exits through the hook or the process: the common tail of process_exit.
[[noreturn]] void finish(int code);

bool& headless_flag();

std::string getenv_string(const char* name);

// The entry of dir ("" the current directory) whose name equals name
// without regard to case; the smallest such name when several match, so the
// choice never depends on the order of the directory.  Empty when there is
// none (name_cache.cpp).
std::string case_match(const std::string& dir, const std::string& name);

// Moves file_change_count (files.cpp).
void note_file_change();

// ---- reading a file and replacing one (files.cpp)
// Opens path with the access mode (O_RDONLY, or O_RDWR for a file written
// in place) without waiting (a FIFO would hang the open) and only when it is
// a regular file; no_follow refuses a symbolic link as well.  The
// descriptor, st filled; or -1 with reason set: the open's errno, or
// kNotRegular for a file that is not regular.
constexpr int kNotRegular = -1;
int open_regular(const std::string& path, int access, bool no_follow, struct stat& st, int& reason);

// A file replaced whole: the new file is created exclusively under a name of
// this process's own beside the target (never through a link), gets the old
// file's permission bits and group, and takes the target's place by a
// rename only when it is whole.  A failure deletes only the new file.
struct Replacement {
  std::string target;  // the Linux path the new file is renamed over
  std::string fresh;   // the new file
  int fd = -1;
};
// follow: the target is a name the user typed, and a symbolic link there is
// saved through (the new file beside its final target, so the link stays);
// otherwise a link at the name is replaced, never followed.  A target that
// may not be written, or (typed) that is not a regular file, is refused
// with EACCES.  False with errno set.
bool replace_start(const std::string& target, bool follow, Replacement& r);
// Puts the new file in the target's place, first flushed to the disk when
// sync; false (errno set) when it could not, the new file then deleted.
bool replace_finish(Replacement& r, bool sync);
void replace_abandon(Replacement& r);
// At the process's end: the new files of saves never finished are deleted.
void abandon_unfinished_saves();

// The user's own directory for files kept between processes (the line
// mode, a large directory's names): $XDG_RUNTIME_DIR/qor, else qor-UID in
// the temporary directory, made with mode 0700 when create.  Empty when it
// is not a directory of the user's own that no one else may write: the
// files are then not kept.
std::string private_dir(bool create);
// A file of private_dir() read back: a regular file of the user's own that
// no one else may write, never through a link; -1 when there is none.
int open_kept_file(const std::string& path, struct stat& st);
// Writes length bytes to fd, again after a signal; the count written, short
// when a write failed or wrote nothing.
size_t write_all(int fd, const void* data, size_t length);
// The whole of bytes as the new content of target, a file of the user's
// alone (mode 0600) under a name the programs chose; unsynced.  False when
// it could not be written.
bool replace_with_bytes(const std::string& target, const std::string& bytes);

// The printer sink's device handles (printer.cpp): false when the sink cannot
// be reached; the last close ends the job.
bool printer_device_open();
void printer_device_close();

}  // namespace plat
