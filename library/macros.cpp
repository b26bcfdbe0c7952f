#include "library/macros.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "library/dos.h"
#include "library/keys.h"
#include "library/messages.h"
#include "library/paths.h"
#include "library/screen.h"
#include "library/state.h"
#include "library/windows.h"
#include "platform/platform.h"

namespace qor {

namespace {

constexpr char kRecordingFile[] = "qorterm.mac";
constexpr char kCannotOpen[] = " File qorterm.maccan not be opend ";
constexpr char kAbandon[] = " Abandon macro? (Y/N)";
constexpr char kOverwrite[] = " OVERWRITE? (y/n) ";
constexpr char kNotSaved[] = " Macro NOT saved ";
constexpr char kNotDefined[] = "\xDC\xDC\xDC not defined \xDC\xDC\xDC";
// The lengths are passed as plain numbers where these texts are shown, so a changed text fails
// here until its number is changed in both places.
static_assert(sizeof kCannotOpen - 1 == 34);
static_assert(sizeof kAbandon - 1 == 21);
static_assert(sizeof kOverwrite - 1 == 18);
static_assert(sizeof kNotSaved - 1 == 17);
static_assert(sizeof kNotDefined - 1 == 19);

// The macro list: entries from row 4; a page is full when the next line
// would pass row 23; the first bytes of a macro follow "= ", the rest come
// in lines of 76 from column 3.
constexpr int kListFirstRow = 3;
constexpr int kListLastRow = 23;
// "= " takes columns 13 and 14, so 63 bytes fill columns 15 to 77 and stay inside the frame.
constexpr int kFirstChunk = 63;
constexpr int kNextChunk = 76;

constexpr int kUnitNameMax = 40;

// Macro playback reads its file a block at a time.
constexpr int kReadAheadBytes = 4096;
// One block of the file last read by macro_get(). It is valid for one handle and one change count,
// and covers file positions start to start + length - 1. The initial handle 0 never matches an
// open unit.
struct read_ahead {
  int16_t handle = 0;
  uint32_t changes = 0;
  int32_t start = 0;
  int32_t length = 0;
  uint8_t bytes[kReadAheadBytes];
};
read_ahead g_read_ahead;

void blank_file_name() { std::memset(macro_state.file_name, ' ', sizeof macro_state.file_name); }

void set_digits(int n) {
  macro_state.macro_number[0] = static_cast<char>('0' + n / 10);
  macro_state.macro_number[1] = static_cast<char>('0' + n % 10);
}

// Returned by reference, so callers move the unit's real position in the table.
int32_t& macro_position() { return unit_table.position[kMacroUnit]; }

// Writes one byte of the recording and moves past it; on failure the
// recording ends.
bool record(uint8_t byte);

void hide_cursor() { set_cursor(1, row_from_bottom(-1)); }

// A recorded byte could not be written: the recording is lost.
void recording_failed() {
  // The flags are cleared first, then the unit is closed before its file is deleted. The name is
  // read before blank_file_name() wipes it, and the error of the close or delete is dropped
  // because the posted event already reports the loss.
  macro_state.recording = 0;
  if (macro_state.in_comment) hide_cursor();
  macro_state.in_comment = 0;
  unit_close(kMacroUnit);
  std::string name = name_to_asciiz(macro_state.file_name);
  if (!name.empty()) file_delete(name.c_str());
  last_dos_error = 0;
  blank_file_name();
  post_library_event(event_write_error, true);
}

// False means recording_failed() has already ended the recording and deleted its file, so callers
// just return.
bool record(uint8_t byte) {
  if (macro_put(byte)) {
    recording_failed();
    return false;
  }
  // The position moves only after a successful write, so it always marks where the next byte goes.
  ++macro_position();
  return true;
}

// " Macro AltF" nn " saved " and " Macro qorAlt" nn ".mac not found ".
std::string numbered_text(const char* before, const char* after) {
  return std::string(before) + macro_state.macro_number[0] + macro_state.macro_number[1] + after;
}

void notice(const std::string& text) { reader_notice(text.c_str(), static_cast<int>(text.size())); }

// Answering no, or failing to move the old macro aside, returns with recording_finished still set,
// so the recording is kept and another Alt-F key can be tried.
void save_recording(int n) {
  set_digits(n);
  char target[kUnitNameMax + 1], backup[kUnitNameMax + 1];
  if (!saved_macro_name(target, sizeof target, n, ".mac") || !saved_macro_name(backup, sizeof backup, n, ".~ac")) {
    reader_notice(kNotSaved, 17);
    return;
  }
  if (file_exists(target)) {
    if (!reader_question(kOverwrite, 18)) return;
    // The older backup goes first to free its name for the rename. Having no backup to delete is
    // normal, so that error is cleared before the rename is checked.
    file_delete(backup);
    last_dos_error = 0;
    file_rename(target, backup);
    if (last_dos_error) {
      last_dos_error = 0;
      reader_notice(kNotSaved, 17);
      return;
    }
  }
  // The unit is closed before the rename, since the working file itself becomes the saved macro;
  // nothing is copied.
  unit_close(kMacroUnit);
  std::string recorded = name_to_asciiz(macro_state.file_name);
  file_rename(recorded.c_str(), target);
  if (last_dos_error) {
    last_dos_error = 0;
    return;
  }
  notice(numbered_text(" Macro AltF", " saved "));
  macro_state.recording_finished = 0;
  blank_file_name();
}

// ---- the macro list
struct list_page {
  int row = kListFirstRow;
  bool later = false;
};

void list_new_page(list_page& p) {
  colour_reversed();
  put_text_at(25, 1, 6, " More ");
  colour_normal();
  key_read();
  // The screen is not cleared here: the rows of the previous page are overwritten one by one as
  // list_next_row() reaches them.
  p.row = kListFirstRow;
  p.later = true;
}

// Moves down before drawing, so a page that starts with row 3 puts its first line on row 4. The
// row below is blanked too, and on later pages gets a rule that separates the new lines from what
// is left of the previous page.
void list_next_row(list_page& p) {
  p.row += 1;
  blank_at(p.row, 2, 78);
  blank_at(p.row + 1, 2, 78);
  if (p.later) draw_hline_attr(0xC4, 0xC4, 0xC4, p.row + 1, 3, 76, colour_table[slot_frames]);
  colour_normal();
}

// A failed read counts as 0 bytes, which the caller takes as the end of the macro.
int read_some(int16_t handle, int32_t position, uint8_t* buffer, int count) {
  int got = file_read_at(handle, position, buffer, count);
  if (last_dos_error) {
    last_dos_error = 0;
    return 0;
  }
  return got < 0 ? 0 : got;
}

void list_one_macro(list_page& p, int n) {
  // An entry that would start below the page's last row starts a new page,
  // so the list never runs off the screen.
  if (p.row >= kListLastRow) list_new_page(p);
  list_next_row(p);
  put_text_at(p.row, 3, 7, "<Alt> F");
  if (n == 10) write_char('1');
  write_char('0' + n % 10);
  put_text_at(p.row, 13, 2, "= ");
  char name[kUnitNameMax + 1];
  int16_t handle = -1;
  if (saved_macro_name(name, sizeof name, n, ".mac")) {
    // Only a regular file: a device (/dev/zero) would fill pages for ever.
    handle = file_open_read(name);
    if (last_dos_error) handle = -1;
  }
  last_dos_error = 0;
  if (handle <= 0) {
    write_chars(19, kNotDefined);
    return;
  }
  uint8_t buffer[kNextChunk];
  int got = read_some(handle, 0, buffer, kFirstChunk);
  write_chars(got, reinterpret_cast<const char*>(buffer));
  int32_t position = got;
  int wanted = kFirstChunk;
  while (got == wanted) {
    if (p.row == kListLastRow) list_new_page(p);
    wanted = kNextChunk;
    got = read_some(handle, position, buffer, kNextChunk);
    if (got > 0) {
      list_next_row(p);
      put_text_at(p.row, 3, got, reinterpret_cast<const char*>(buffer));
      position += got;
    }
  }
  file_close(handle);
  last_dos_error = 0;
}

}  // namespace

// ---------------------------------------------------------------- names

bool macro_file_name(char* out, int out_size, const char* file) {
  char path[kFullPathMax + 16];
  if (variant.advisor) {
    // A failed lookup leaves an empty path, which the length check below turns into false.
    if (home_dir_file(path, file)) path[0] = 0;
  } else {
    std::strncpy(path, file, sizeof path - 1);
    path[sizeof path - 1] = 0;
  }
  int length = static_cast<int>(std::strlen(path));
  // A name that is too long is refused, not cut, because a shortened name would mean a different
  // file.
  if (length == 0 || length > kUnitNameMax || length + 1 > out_size) {
    if (out_size > 0) out[0] = 0;
    return false;
  }
  std::memcpy(out, path, static_cast<size_t>(length) + 1);
  return true;
}

bool saved_macro_name(char* out, int out_size, int n, const char* extension) {
  if (n < 1 || n > 10) {
    if (out_size > 0) out[0] = 0;
    return false;
  }
  // The number always has two digits: 3 gives "qorAlt03" and 10 gives "qorAlt10".
  std::string file = std::string("qorAlt") + static_cast<char>('0' + n / 10) + static_cast<char>('0' + n % 10) + extension;
  return macro_file_name(out, out_size, file.c_str());
}

// ---------------------------------------------------------------- bytes

int macro_put(uint8_t byte) {
  int16_t handle = unit_table.handle[kMacroUnit];
  // The largest position is refused so that the increment in record() cannot overflow.
  if (handle <= 0 || macro_position() < 0 || macro_position() == std::numeric_limits<int32_t>::max()) return 1;
  last_dos_error = 0;
  int done = file_write_at(handle, macro_position(), &byte, 1);
  if (done != 1 || last_dos_error) {
    last_dos_error = 0;
    return 1;
  }
  return 0;
}

int macro_get(int unit, uint8_t& byte) {
  if (bad_unit(unit)) return 1;
  int16_t handle = unit_table.handle[unit];
  int32_t& position = unit_table.position[unit];
  if (handle <= 0 || position < 0 || position == std::numeric_limits<int32_t>::max()) return 1;
  // Bytes are taken from a block read ahead; the unit's position still
  // moves one byte at a time, so a stop leaves it just past the last byte
  // handed out.  The block is read again when the file may have changed.
  read_ahead& r = g_read_ahead;
  const uint32_t changes = plat::file_change_count();
  // With a block of 4096 bytes starting at 0, position 4095 is served from memory and 4096 causes
  // a new read. The subtraction is reached only when position is at least start, so the index is
  // never negative.
  const bool held = r.handle == handle && r.changes == changes && position >= r.start && position - r.start < r.length;
  if (!held) {
    last_dos_error = 0;
    int done = file_read_at(handle, position, r.bytes, kReadAheadBytes);
    // Bytes read before a failure are good; the failure comes back when the
    // reading reaches it.
    last_dos_error = 0;
    if (done < 1) {
      // An emptied block can match no position, so the next call reads the file again.
      r.length = 0;
      return 1;
    }
    r.handle = handle;
    r.changes = changes;
    r.start = position;
    r.length = done;
  }
  byte = r.bytes[position - r.start];
  ++position;
  return 0;
}

// ---------------------------------------------------------------- recording

void macro_toggle_recording() {
  if (macro_state.recording) {
    macro_state.recording = 0;
    macro_state.recording_finished = 1;
    return;
  }
  char name[kUnitNameMax + 1];
  bool opened = macro_file_name(name, sizeof name, kRecordingFile);
  if (opened) {
    set_field(macro_state.file_name, 41, name);
    // A new file of the program's own takes the name at once, so that a
    // saved macro holds only this recording's bytes even when an older,
    // longer "qorterm.mac" was left behind, and whatever stood at the name
    // (a link, another user's file) is replaced, never written.  An
    // existing file that may only be read takes no recording.
    unit_replace(kMacroUnit, macro_state.file_name, false);
    opened = unit_table.handle[kMacroUnit] > 0 && unit_commit(kMacroUnit, false, true) == 0;
  }
  last_dos_error = 0;
  if (!opened) {
    put_text_at(25, 1, 34, kCannotOpen);
    sound_tones();
    blank_file_name();
    return;
  }
  macro_state.recording = 1;
  macro_state.in_comment = 0;
}

bool macro_record_byte(uint8_t byte, bool character) {
  if (!record(byte)) return false;
  // The "{" is already in the file at this point. The byte after a 0 is a scan code, so one equal
  // to "{" opens no comment.
  if (!character || byte != '{') return false;
  macro_state.in_comment = 1;
  macro_state.comment_length = 0;
  // The comment's text is built in the shared config_line, blanked here so that nothing older
  // shows behind it.
  std::memset(config_line, ' ', 127);
  return true;
}

void macro_comment_key(uint16_t word) {
  uint8_t c = word_char(word);
  uint8_t scan = word_scan(word);
  int16_t& length = macro_state.comment_length;
  bool enter = c == char_enter;
  if (c == '}' || enter || length >= kMaxCommentLength) {
    hide_cursor();
    if (!enter && !record(c)) return;
    if (c != '}' && !record('}')) return;
    macro_state.in_comment = 0;
    return;
  }
  if (c == char_backspace || (c == 0 && scan == scan_left)) {
    if (length > 0) {
      --length;
      --macro_position();
      config_line[length] = ' ';
    }
    if (macro_put(' ')) recording_failed();
    return;
  }
  if (c < 0x20 || c > 0x7A) return;
  if (!record(c)) return;
  config_line[length] = static_cast<char>(c);
  ++length;
}

int macro_comment_shown(const char*& text) {
  text = config_line;
  int length = macro_state.comment_length;
  // The length is held to 0..80, so the caller can use it as a count without a check.
  return length < 0 ? 0 : length > kMaxCommentLength ? kMaxCommentLength : length;
}

void macro_finished_key(uint16_t word) {
  uint8_t c = word_char(word);
  uint8_t scan = word_scan(word);
  if (c == char_esc) {
    if (!reader_question(kAbandon, 21)) return;
    macro_state.recording_finished = 0;
    unit_close(kMacroUnit);
    std::string name = name_to_asciiz(macro_state.file_name);
    if (!name.empty()) file_delete(name.c_str());
    last_dos_error = 0;
    blank_file_name();
    return;
  }
  if (c == 0 && scan >= scan_alt_f1 && scan <= scan_alt_f10) save_recording(scan - scan_alt_f1 + 1);
}

// ---------------------------------------------------------------- playback

void macro_start_playback(int n) {
  // Set before the file is tried, because the "not found" notice takes its number from these
  // digits.
  set_digits(n);
  char name[kUnitNameMax + 1];
  bool opened = saved_macro_name(name, sizeof name, n, ".mac");
  char name40[41];
  if (opened) set_field(name40, 41, name);
  if (!opened || !macro_play_file(name40)) {
    notice(numbered_text(" Macro qorAlt", ".mac not found "));
    blank_file_name();
  }
}

bool macro_play_file(const char* name40) {
  last_dos_error = 0;
  // Only a regular file is a macro (a device, /dev/zero, would play for
  // ever), and the name is the program's own: never through a link.
  unit_open_own(kMacroUnit, name40);
  bool opened = last_dos_error == 0 && unit_table.handle[kMacroUnit] > 0;
  last_dos_error = 0;
  if (!opened) return false;
  unit_table.position[kMacroUnit] = 0;
  std::memcpy(macro_state.file_name, name40, 40);
  macro_state.file_name[40] = ' ';
  macro_state.ready = 1;
  macro_state.playing = 1;
  macro_state.in_comment = 0;
  macro_state.previous_was_zero = 0;
  macro_state.recording = 0;
  macro_state.recording_finished = 0;
  return true;
}

// Comments are skipped in the loop, so the caller never sees them. The end of the file, even
// inside an unclosed comment, stops the playback.
int macro_next_byte(uint8_t& byte) {
  for (;;) {
    uint8_t b = 0;
    if (macro_get(kMacroUnit, b)) {
      macro_stop_playback(true);
      return 1;
    }
    // After a 0 the next byte is a scan code: the bytes 0, 0x7B are handed out as an extended key,
    // while 0x7B alone starts a comment.
    if (!macro_state.previous_was_zero && b == '{') {
      do {
        if (macro_get(kMacroUnit, b)) {
          macro_stop_playback(true);
          return 1;
        }
      } while (b != '}');
      continue;
    }
    // A 0 announces a scan code; the byte after it is a fresh key again.
    macro_state.previous_was_zero = (b == 0 && !macro_state.previous_was_zero) ? 1 : 0;
    byte = b;
    return 0;
  }
}

void macro_stop_playback(bool flush) {
  if (flush) flush_input();
  macro_state.playing = 0;
  // Cleared so that a macro ending right after a 0 does not make the next one misread its first
  // byte.
  macro_state.previous_was_zero = 0;
  unit_close(kMacroUnit);
}

// ---------------------------------------------------------------- the list

void show_macro_list() {
  if (open_clear_framed_window(1, 1, 80, 25, 1)) return;
  colour_reversed();
  put_text_at(1, 37, 8, " MACROS ");
  colour_normal();
  list_page page;
  for (int n = 1; n <= 10; ++n) list_one_macro(page, n);
  press_any_key_line();
  close_window();
}

}  // namespace qor
