// The platform layer: the only code that touches Linux or the terminal.
//
// It stands in for the PC and DOS: a text video array of 80 x 50 cells, the
// hardware cursor, the BIOS key FIFO, a DOS memory arena counted in
// paragraphs, DOS file handles with DOS error codes, the clock, the speaker
// and the process exit.  Two backends draw the cells: the terminal (our own
// writer on the alternate screen) and headless (keys from QOR_KEYS, the screen
// written to QOR_SCREEN at exit).
#pragma once

#include <csignal>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace plat {

// ---------------------------------------------------------------- start, end
// Chooses the backend from the environment (QOR_KEYS set: headless) and sets
// the display up.  Safe to call more than once.
void init();
namespace detail {
extern bool g_headless;
}
// Inline: long loops ask it once a step.
inline bool headless() { return detail::g_headless; }
// Tests: the headless backend without a key file, the display showing
// long_rows in its long mode (0: none) and starting at 25 rows.
void init_headless(int long_rows = 50, bool mono = false);

// Ends the process with the given exit status after handing the terminal
// back (or writing the headless screen files).  Never returns.
[[noreturn]] void process_exit(int code);

// Tests replace the exit: the hook is called instead of ending the process and
// must not return (tests throw from it).
using ExitHook = void (*)(int code);
void set_exit_hook(ExitHook hook);

// ---------------------------------------------------------------- video
constexpr int kCols = 80;
constexpr int kMaxRows = 50;
constexpr int kRowBytes = kCols * 2;
constexpr int kVideoBytes = kMaxRows * kRowBytes;
// Slack behind the last row, so that a clipped write past the screen never
// leaves the array.
constexpr int kVideoSlack = 8 * kRowBytes;

// The cell array: character byte (code page 437) then attribute byte, rows
// of 160 bytes without gaps, kVideoBytes + kVideoSlack bytes in all.
uint8_t* video();

// Rows the display shows now: 25, 43 or 50.
int display_rows();
// Rows of the long line mode: 0 when the display has no long mode (a
// terminal of fewer than 43 rows), else 43 or 50.
int display_long_rows();
// Switches the shown rows (25, or the long mode).  The mode outlives the
// process: the next program started sees the mode this one left.
void set_display_rows(int rows);
// The BIOS equipment word's video bits 4-5: 3 for a monochrome display.
int equipment_video_bits();

// Sends what changed on the screen to the terminal (headless: nothing).
// Called before every wait for a key.
void present();
// Where the attribute of normal text is kept (read at every present; none:
// 07h): a terminal of fewer than 8 colours shows the other attributes by
// how they differ from it.
void set_normal_text_attribute(const uint8_t* attr);
// Forgets what the terminal shows, so the next present() draws everything.
void invalidate();

// ---------------------------------------------------------------- cursor
// 0-based row and column; a row at or below display_rows() hides the cursor.
void set_cursor(int row, int column);
void get_cursor(int& row, int& column);
void set_cursor_shape(int start, int end);
void get_cursor_shape(int& start, int& end);

// ---------------------------------------------------------------- keyboard
// BIOS key words: character in the low byte, scan code in the high byte.
// key_read waits for a key (headless: none left ends the process with 3).
// Headless keys are typed one at a time, each when the program waits for
// one, so a peek never sees a key the program has not waited for.
int key_read();
// The next key word without taking it, or -1 when none waits.  Inline for
// the common case of long loops, which peek once a step: headless, with no
// key queued and no break trapped, there is nothing to find.
namespace detail {
extern std::deque<uint16_t> g_fifo;
extern volatile std::sig_atomic_t g_pending_breaks;
int key_peek_queue();
}  // namespace detail
inline int key_peek() {
  if (detail::g_pending_breaks == 0 && detail::g_fifo.empty() && detail::g_headless) return -1;
  return detail::key_peek_queue();
}
// Waits up to timeout_ms (negative: for ever) until a key waits in the FIFO
// or the mouse reported something; true when one did.  Headless: true at
// once with a key in the FIFO, else the next injected mouse state is
// reported, else the next key of the key file is typed (none left: as
// key_read).
bool key_wait(int timeout_ms);
// The shift-state byte (bit 4 Scroll Lock).
uint8_t key_shifts();
// Puts a key word at the end of the FIFO (the break handler, tests).
void key_push(uint16_t word);
// Tests: drops every key and sets the hook called when key_read finds the
// FIFO empty in headless mode (instead of ending the process).
using OutOfKeysHook = void (*)();
void set_out_of_keys_hook(OutOfKeysHook hook);
void key_clear();

// The DOS Ctrl-Break checking setting, kept as a value.
int break_checking();
void set_break_checking(int state);

// Ctrl-C and Ctrl-Break never end a program: while the trap is installed,
// SIGINT and SIGQUIT put the Ctrl-Break word 0000h into the FIFO and set the
// flag word; without it they do the same (the terminal is raw, so no key
// produces them) but leave the flag alone.
void install_break_trap(int16_t* flag_word);
void remove_break_trap();

// ---------------------------------------------------------------- mouse
// Polled, as the DOS driver was: buttons are bits (1 left, 2 right), the
// position is in driver units of 8 per character cell, (0, 0) the top left.
// True when a mouse reports to the program: a terminal whose description
// knows mouse reports; headless only once a test injected a state.
bool mouse_present();
void mouse_state(int& buttons, int& x, int& y);
// The terminal reports the mouse only while enabled (it then takes the
// clicks the user would otherwise make to select text).
void mouse_enable(bool on);
// The driver's soft reset.  The user's pointer cannot be moved: it stays
// where it was last reported.
void mouse_reset();
// Waits up to timeout_ms (negative: for ever) for the mouse state to change:
// true when it changed; false on the timeout, when other input came first,
// or at once when no change can come (no mouse; headless with the injected
// states used up).
bool mouse_wait(int timeout_ms);
// Tests: queues a state that a later wait reports, and makes the mouse
// present; mouse_remove takes the mouse away again.
void mouse_inject(int buttons, int x, int y);
void mouse_remove();

// ---------------------------------------------------------------- DOS memory
// An arena counted in paragraphs (16 bytes) with a first-fit allocator.
// Linear addresses are segment x 16; the first block starts above 0, so 0
// never names a block.
uint32_t mem_largest_free();                     // paragraphs
uint32_t mem_alloc(uint32_t paragraphs, int& error);  // linear address, 0 on failure
int mem_free(uint32_t linear);                   // 0, or a DOS error code
// A pointer to the byte at a linear address inside a block, or null.
uint8_t* linear_ptr(uint32_t linear);
// Tests: rebuilds the arena with the given free size in paragraphs.
void mem_reset(uint32_t paragraphs);

// ---------------------------------------------------------------- DOS files
// Handles are small numbers of our own, never 0 and never a raw descriptor.
// Every routine sets error to a DOS code on failure and leaves it alone on
// success: 2 file not found, 3 path not found, 4 too many open files,
// 5 access denied, 6 invalid handle, 25 seek error, 83 failed after a
// critical error.  Names are DOS names: trailing blanks are dropped, "\" and
// "/" both separate directories, a drive letter is refused (3).  The device
// names NUL, PRN and LPT1..LPT3 (any case, any extension, in any directory)
// are the null device and the printer sink; a printer that cannot be reached
// refuses the open (5), and a failed write to it goes to the critical-error
// handler as a device "not ready".
int16_t file_open(const std::string& name, int& error);
// Opens an existing regular file for reading only (anything else: 5; the
// NUL device reads as empty).
int16_t file_open_read(const std::string& name, int& error);
int16_t file_create(const std::string& name, int& error);
void file_delete(const std::string& name, int& error);
// Never replaces an existing file (5).
void file_rename(const std::string& from, const std::string& to, int& error);
void file_close(int16_t handle, int& error);
// Positional transfers; the result is the count moved.  A negative position
// is a seek error and moves nothing.  A full disk is a short write.
int file_read_at(int16_t handle, int32_t position, uint8_t* buffer, int count, int& error);
int file_write_at(int16_t handle, int32_t position, const uint8_t* buffer, int count, int& error);
// Sets the end of the open handle's file at size bytes (DOS: a write of
// zero bytes at that position), cutting or extending it.
void file_truncate(int16_t handle, int32_t size, int& error);
// A count that moves whenever the bytes behind an open handle may have
// changed (a write, a truncation, a close, a child program run), so that a
// reader keeping bytes read ahead knows when they may be stale.
namespace detail {
extern uint32_t g_file_changes;
}
inline uint32_t file_change_count() { return detail::g_file_changes; }
// Tests: how many times a directory was read for the case-insensitive
// fall-back, how many spellings of a name were tried in place of reading a
// large directory, and forgetting what the readings found.
long directory_scan_count();
long spelling_probe_count();
void forget_directory_names();
bool file_exists(const std::string& name);
// True when the DOS name (case-insensitive fall-back applied) is a directory.
bool is_directory(const std::string& name);
// True when the DOS name is a symbolic link.
bool is_symbolic_link(const std::string& name);
// The process's current directory as an absolute Linux path, or an empty
// string when it cannot be read.
std::string current_directory();
// The Linux path a DOS name resolves to (case-insensitive fall-back applied),
// or an empty string with error set.
std::string resolve_name(const std::string& name, bool for_create, int& error);
// The size in bytes of an open handle's file, or -1.
int64_t file_size(int16_t handle);
// True when the open handle is a regular file.
bool file_is_regular(int16_t handle);
// True when the open handle's file belongs to the user running the program.
bool file_is_users_own(int16_t handle);
// True when the open handle is the printer device.
bool file_is_printer(int16_t handle);
// True when the DOS name is an existing file that the user may write: one
// opened without that right is read-only (DOS's read-only attribute).
bool file_writable(const std::string& name);

// True when both DOS names open the same file (the same device and inode),
// whatever their spelling; false when either does not exist.
bool same_file(const std::string& a, const std::string& b);
// Saving a whole file.  The new content goes to a new file created
// exclusively beside the target, under a name of this process's own (never
// through a link), with the old file's permission bits and group; it takes
// the target's place by a rename only when it is whole.  So a save that
// fails, and two programs saving at once, never leave a mixed file.
// A name the programs chose themselves (conf_qor, QPL.cnf, the copies they
// make) is replaced: a link standing there is never followed.  A name the
// user typed is saved through a symbolic link: the new file is made beside
// the link's final target, so the link stays.  A second (hard) link of the
// old file keeps the old content.
enum class SaveName { chosen, typed };
// A handle on the new, empty file; closed without file_replace_commit, the
// new file is deleted and the old one stays.  A target the user may not
// write (a read-only file), a directory, or (typed) anything but a regular
// file is refused (5).  The device names are opened as file_create does.
int16_t file_replace_open(const std::string& name, SaveName kind, int& error);
// Puts the new file in the target's place, flushed to the disk first when
// sync (the user's documents), and closes the handle (keep_open: the handle
// stays open on the file, now under the target's name).  On failure (error
// set) the new file is deleted and the old one stays.
void file_replace_commit(int16_t handle, bool sync, int& error, bool keep_open = false);
// Opens a file whose name the programs chose, to be read and written in
// place (a macro file): never through a link, and only a regular file with
// no second name (else 5).  One the user may not write, or another user's,
// is opened for reading only (a write on it is refused, 5).
int16_t file_open_own(const std::string& name, int& error);

// A device error (an I/O error of the disk) is answered by the library's
// critical-error handler: disk is true with the drive number (0 = A), else
// the device's 8-character name; code is the DOS critical-error code 0..12.
// The handler answers 1 retry or 3 fail.
using CriticalHandler = int (*)(bool disk, int drive, const char* device8, int code);
void set_critical_handler(CriticalHandler handler);
// Tests: makes the next n transfers on any handle fail as device errors.
void inject_io_errors(int count);
// Tests: every write on a file handle waits this long first (0: none).
void delay_writes(int microseconds);
// Tests: closes every handle still open, so the next test finds them all
// free; the count closed.
int close_all_files();

// ---------------------------------------------------------------- directories
// DOS file attributes as the platform reports them: a name beginning with
// "." is hidden, a file without write permission read-only.
constexpr uint8_t kAttrReadOnly = 0x01;
constexpr uint8_t kAttrHidden = 0x02;
constexpr uint8_t kAttrDirectory = 0x10;
constexpr uint8_t kAttrArchive = 0x20;

struct DirEntry {
  std::string name;
  uint8_t attributes = 0;
  int64_t size = 0;
};
// The entries of the directory that pattern names (everything before its
// last "/" or "\"; none: the current directory, found by a case-insensitive
// match like any DOS name) whose names match the pattern's last part by
// DOS's wildcard rules (dos_name_matches), in the directory's own order.
// False with error set (3 path not found, 5 access denied) when the
// directory cannot be read; a drive letter is a path not found.
bool find_files(const std::string& pattern, std::vector<DirEntry>& entries, int& error);
// DOS's rules, without regard to case: name and pattern each split at their
// last "." into a stem and an extension (no dot: an empty extension); within
// each part "?" takes one character or nothing at the end, "*" takes the
// rest of the part (what follows it in the part is ignored), and any other
// character must be the same.  So "*.*" takes every name, "*" or "*." only
// names without an extension, "*.QOR" only the extension QOR.
bool dos_name_matches(const std::string& pattern, const std::string& name);

// ---------------------------------------------------------------- programs
// How a child gets the terminal.  hand_back: the user's own screen in
// cooked mode with the cursor shown (a full-screen program); afterwards the
// whole screen is repainted.  in_place: cooked mode on the program's own
// screen as it stands, the cursor where the cells put it, so a command's
// output lands on it as it did on DOS; afterwards only what the program
// then changes is sent, and invalidate() asks for the full repaint once the
// user has read the output.  Headless: the child simply runs.
enum class ChildScreen { hand_back, in_place };
// Starts the program at path with the argument vector argv (argv[0]
// included; empty: path alone), never through a shell, and waits for it.
// The child gets default signal handling; Ctrl-C and Ctrl-\ while it runs
// are its own.  Headless: the child runs headless too and types on from
// the keys of QOR_KEYS not yet typed here; the keys it leaves come back.
// Result: the exit status (128 + n for a child ended by signal n), or -1
// with error set (2 not found, 5 access denied, 8 out of memory, 11 not a
// program) when it cannot start.
int spawn_wait(const std::string& path, const std::vector<std::string>& argv, int& error,
               ChildScreen screen = ChildScreen::hand_back);
// The executable regular file called name in directory dir: the exact name
// first, else a name that differs only in case.  Empty when there is none.
std::string find_executable(const std::string& dir, const std::string& name);

// ---------------------------------------------------------------- printer
// The BIOS printer (every port 0..7) and the DOS devices PRN and LPT1..LPT3
// are one sink, named by QOR_PRINTER: a command (default "lp", split at
// blanks, looked up along PATH, never run through a shell) whose standard
// input receives the bytes of one job; or, when the setting contains "/" or
// names an existing file, that file, to which the bytes are appended.  A job
// runs from its first byte until printer_end_job: the last device handle
// closed, or the process exit.  A sink that cannot be reached (a command not
// found, a command that fails or stops reading, a file that cannot be
// written) is not ready; a failure is reported once by the next status and
// the try after it starts a new job.
constexpr uint8_t kPrinterReady = 0x90;     // not busy, selected
constexpr uint8_t kPrinterNotReady = 0x09;  // I/O error, time-out
// The status byte of the BIOS printer service.
uint8_t printer_status(int port);
// Sends count bytes; sent tells how many the sink took, all of them when the
// result is ready.
uint8_t printer_write(int port, const uint8_t* bytes, int count, int& sent);
void printer_end_job();
// Tests: ends the job and forgets a failure not yet reported.
void printer_reset();

// ---------------------------------------------------------------- time, tone
struct DateTime {
  int year, month, day, weekday;  // weekday 0 = Sunday
  int hour, minute, second, hundredths;
};
DateTime now();  // the local clock, or QOR_NOW
// One speaker tone; the terminal rings its bell, headless counts the tones.
void speaker_tone(int divisor, int duration);
long tone_count();

// ---------------------------------------------------------------- machine probes
// The BIOS equipment word: bit value 2 a numeric co-processor (always
// present here), bits 4-5 the video bits of equipment_video_bits.
uint16_t equipment_word();
// The BIOS extended-memory size in KB: the system's available memory,
// clamped to 65,535.  False (the service's carry flag) when the system does
// not tell.
bool extended_memory_kb(uint16_t& kb);
// Tests: a fixed answer for extended_memory_kb (available false: the
// service is missing); clear_extended_memory goes back to the system's.
void set_extended_memory(bool available, uint16_t kb);
void clear_extended_memory();

// An expanded-memory manager: none on this machine unless a test installs
// a fake one.  ems_device_ready is the check of its device "EMMXXXX0"
// (opened, a character device, output ready, closed).  ems_call is its
// interrupt 67h: ah and al in, ah (0 success) and al, bx, dx out.
struct EmsRegisters {
  uint8_t ah = 0, al = 0;
  uint16_t bx = 0, dx = 0;
};
bool ems_device_ready();
void ems_call(EmsRegisters& r);
struct FakeEms {
  bool device_ready = true;
  uint8_t status = 0;      // AH of function 40h
  uint8_t version = 0x40;  // BCD, AL of function 46h
  // Function 42h and 5901h: free and total pages; a negative free count
  // makes the function fail.
  int free_pages = 0, total_pages = 0;
  int free_raw_pages = 0, total_raw_pages = 0;
};
// Installs a copy of fake (null: no manager again).
void install_fake_ems(const FakeEms* fake);

// ---------------------------------------------------------------- code page
// The UTF-8 text of a code page 437 byte as a terminal shows it.
const char* cp437_utf8(uint8_t byte);

}  // namespace plat
