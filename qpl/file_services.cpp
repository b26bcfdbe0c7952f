#include "qpl/file_services.h"

#include "library/chooser.h"

#include <cstring>
#include <string>

#include "library/bindings.h"
#include "library/dos.h"
#include "library/fields.h"
#include "library/keys.h"
#include "library/messages.h"
#include "library/screen.h"
#include "library/text.h"
#include "library/windows.h"
#include "platform/platform.h"
#include "qpl/com_messages.h"
#include "library/progress.h"

namespace qor {

int16_t copy_progress_mode_word;

// The index is the text number, counted from 0, so the order matters. The entries must fill
// kProgressTexts: with fewer, the tail would be null pointers and show_progress_text would hand
// one to strlen.
const char* const progress_texts[kProgressTexts] = {
    "Processing the data...",
    "Copying the data...",
    "Creating new file...",
    "Analyzing the data...",
    "Printing the data...",
    "Merging alphanumerics...",
    "Printing the specs...",
    "Exporting to Vastfile Manager...",
    "Creating intermediate file...",
    "Creating dBase file...",
    "Creating Excel file...",
    "Creating Lotus file...",
    "Creating SPSS-portable file...",
    "Creating ASCII file...",
    "Analyzing imported file...",
    "Creating QOR file...",
};

namespace {

// The first paragraph of every block holds its size, so a block can grow.
constexpr uint32_t kHeaderBytes = 16;

uint32_t linear_of(far_pointer p) { return linear_address(p.offset, p.segment); }

// The DOS error a failed open leaves, as the message that explains it.
struct open_error_message {
  int dos_error;
  int message;
};
constexpr open_error_message kOpenErrors[] = {
    {2, msg_cannot_find},
    {3, msg_invalid_path},
    {4, msg_too_many_files},
    {5, msg_access_denied},
};

// An error outside the table, 0 included, is reported as a file that cannot be found.
int message_for_open_error(int error) {
  for (const open_error_message& e : kOpenErrors)
    if (e.dos_error == error) return e.message;
  return msg_cannot_find;
}

bool is_separator(char c) { return c == '/' || c == '\\'; }

// The position of the "." of the last component's extension, or npos.
std::size_t extension_dot(const std::string& path) {
  // The last dot counts only if no separator follows it: "a.b/c" has no extension, while "a.b/c.d"
  // gives position 5.
  std::size_t dot = path.rfind('.');
  if (dot == std::string::npos) return dot;
  for (std::size_t i = dot + 1; i < path.size(); ++i)
    if (is_separator(path[i])) return std::string::npos;
  // A leading dot of the last component ("./x", ".." or ".profile") starts no
  // extension.
  if (dot == 0 || is_separator(path[dot - 1])) return std::string::npos;
  return dot;
}

bool equal_ignoring_case(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// All or nothing: a string that does not fit with its NUL leaves out empty instead of cut short,
// so callers can test out[0]. A 41-byte buffer takes 40 characters.
bool copy_out(const std::string& s, char* out, std::size_t out_size) {
  if (out_size == 0) return false;
  if (s.size() + 1 > out_size) {
    out[0] = 0;
    return false;
  }
  std::memcpy(out, s.c_str(), s.size() + 1);
  return true;
}

// The library's file list on the field's pattern: 1 when a file was chosen,
// whose name is then in the field (zero-terminated, 40 characters at most).
int review_files(char* field) {
  constexpr int kText = kNameField;  // 40 positions and the marker
  char text[kText];
  std::memset(text, ' ', sizeof text);
  int n = static_cast<int>(strnlen(field, kText - 1));
  std::memcpy(text, field, static_cast<size_t>(n));
  // The end marker is counted from 1 and stands just after the text: "*.d" gives n = 3 and end =
  // 4. The same counting turns it back into a length after the chooser returns.
  int end = n + 1;
  int result = field_chooser(text, kText, end);
  if (result != 1) return 0;
  int length = end - 1 < kText - 1 ? end - 1 : kText - 1;
  while (length > 0 && text[length - 1] == ' ') --length;
  std::memset(field, 0, kNameField);
  std::memcpy(field, text, static_cast<size_t>(length));
  return 1;
}

}  // namespace

// ---------------------------------------------------------------- memory

far_pointer far_null() { return far_pointer{}; }
bool is_null(far_pointer p) { return p.segment == 0 && p.offset == 0; }

uint8_t* far_bytes(far_pointer p) { return is_null(p) ? nullptr : far_ptr(linear_of(p)); }

// The size is rounded up to whole paragraphs with the header included: 100 bytes need (100 + 16 +
// 15) / 16 = 8 paragraphs, 128 bytes in total. A size of 0 still gets a header and a non-null
// pointer.
int far_alloc(far_pointer& p, int32_t size) {
  p = far_null();
  if (size < 0) return 1;
  auto paragraphs = static_cast<uint32_t>((static_cast<int64_t>(size) + kHeaderBytes + 15) / 16);
  uint32_t linear = mem_alloc(paragraphs);
  int16_t error = last_dos_error;
  last_dos_error = 0;
  if (linear == 0 || error) return 1;
  uint8_t* block = far_ptr(linear);
  std::memcpy(block, &size, sizeof size);
  // The caller's pointer starts one paragraph past the real block. far_realloc and far_free
  // subtract kHeaderBytes again, so they must be given this pointer and not one moved into the
  // data.
  uint32_t data = linear + kHeaderBytes;
  p.segment = static_cast<uint16_t>(data / 16);
  p.offset = static_cast<uint16_t>(data % 16);
  return 0;
}

int far_alloc_checked(far_pointer& p, int32_t size) {
  if (far_alloc(p, size) == 0) return 0;
  show_message(msg_memory);
  return 1;
}

// The new block is allocated while the old one still exists, so both must fit in memory for a
// moment. The block may move: pointers taken earlier with far_bytes are stale afterwards. A null p
// acts as a plain allocation.
int far_realloc(far_pointer& p, int32_t size) {
  far_pointer grown;
  if (far_alloc(grown, size) != 0) {
    p = far_free(p);
    return 1;
  }
  if (!is_null(p)) {
    int32_t old_size = 0;
    std::memcpy(&old_size, far_ptr(linear_of(p) - kHeaderBytes), sizeof old_size);
    int32_t keep = old_size < size ? old_size : size;
    if (keep > 0) std::memcpy(far_bytes(grown), far_bytes(p), static_cast<std::size_t>(keep));
    far_free(p);
  }
  p = grown;
  return 0;
}

// The argument is a copy, so the caller's pointer stays set unless the result is stored back, as
// in p = far_free(p).
far_pointer far_free(far_pointer p) {
  if (!is_null(p)) {
    mem_free(linear_of(p) - kHeaderBytes);
    last_dos_error = 0;
  }
  return far_null();
}

// ---------------------------------------------------------------- progress

void copy_progress_start(int32_t total, int16_t text_number) { progress_open(total, text_number); }
void copy_progress_mode(int16_t mode) { copy_progress_mode_word = mode; }
void copy_progress_update(int32_t position) { progress_step(position); }

void copy_progress_end() {
  progress_close();
  // Without this reset, a later copy_range would go on reporting positions to a display that is
  // closed.
  copy_progress_mode_word = 0;
}

void show_progress_text(int& row, int& column, int& n) {
  if (n < 0 || n >= kProgressTexts) return;
  set_write_pos(row, column);
  write_chars(static_cast<int>(std::strlen(progress_texts[n])), progress_texts[n]);
}

// ---------------------------------------------------------------- names

void file_name_part(const char* path, char* out, std::size_t out_size) {
  std::string s(path);
  std::size_t from = s.find_last_of("/\\");
  from = from == std::string::npos ? 0 : from + 1;
  // A drive prefix without a directory is dropped too: "C:data.d" gives "data.d".
  if (from == 0 && s.size() >= 2 && s[1] == ':') from = 2;
  copy_out(s.substr(from), out, out_size);
}

// With ".d", "data" becomes "data.d" and returns 1; "DATA.D" returns 0; "data.txt" returns 1 but
// keeps its extension unless force is set. The result says nothing about whether the name fitted;
// for that, test out for empty.
int set_default_extension(const char* path, const char* extension, char* out, std::size_t out_size, bool force) {
  std::string s(path);
  std::size_t dot = extension_dot(s);
  bool differs = dot == std::string::npos || !equal_ignoring_case(s.substr(dot), extension);
  if (dot == std::string::npos || force) s = s.substr(0, dot) + extension;
  copy_out(s, out, out_size);
  return differs ? 1 : 0;
}

void pad_name_41(char* name) {
  std::size_t n = strnlen(name, kNameField);
  if (n < static_cast<std::size_t>(kNameField)) std::memset(name + n, 0, kNameField - n);
}

int prompt_file_name(char* name, const char* extension, const char* label, bool review) {
  constexpr int kFieldLength = kNameField;  // 40 characters and the NUL
  int rows = screen_rows();
  open_clear_framed_window(rows - 5, 35, 45, 3, 1);
  put_label_reversed(rows - 5, 37, label, false);
  if (review) put_label_reversed(rows - 3, 61, " F1:review files ", false);

  std::string mask = std::string("*") + extension;
  char field[kFieldLength + 1] = {};
  auto start_over = [&] {
    std::memset(field, 0, sizeof field);
    char dir_mask[kFieldLength + 40] = {};
    make_dir_mask(dir_mask, mask.c_str());
    copy_out(trimmed_name(dir_mask, static_cast<int>(sizeof dir_mask)), field, kFieldLength);
  };
  std::string given = trimmed_name(name, kNameField);
  if (given.empty())
    start_over();
  else
    copy_out(given, field, kFieldLength);

  bool first = true;
  int result = 1;
  for (;;) {
    int key = edit_input_field(first, 0, 0, rows - 4, 37, field, kFieldLength);
    first = false;
    if (key == char_esc) break;
    bool chosen = false;
    if (key == scan_f1) {
      if (!review || review_files(field) != 1) continue;
      chosen = true;
    }
    if (key != char_enter && !chosen) continue;
    std::string text = trimmed_name(field, kFieldLength);
    if (text.empty()) {
      start_over();
      continue;
    }
    char answer[kFieldLength] = {};
    set_default_extension(text.c_str(), extension, answer, sizeof answer, false);
    if (answer[0] == 0) {  // the extension makes it longer than the field
      show_message(msg_invalid_path);
      continue;
    }
    std::memcpy(field, answer, sizeof answer);
    if (std::strpbrk(answer, "?*")) {
      if (review && review_files(field) == 1) {
        std::memcpy(answer, field, sizeof answer);
        answer[kFieldLength - 1] = 0;
      } else {
        continue;
      }
    }
    std::memset(name, 0, kNameField);
    std::memcpy(name, answer, strnlen(answer, kNameField - 1));
    result = 0;
    break;
  }
  pad_name_41(name);
  close_window();
  return result;
}

int prompt_output_file_name(const char* current, char* out, const char* label, int& label_length,
                            const char* extension_text) {
  std::string cut_label(label, strnlen(label, label_length > 0 ? static_cast<std::size_t>(label_length) : 0));
  char extension[3] = {'.', extension_text[0], 0};
  std::string proposed = trimmed_name(current, 40);
  std::size_t dot = extension_dot(proposed);
  if (dot != std::string::npos) proposed = proposed.substr(0, dot) + extension;
  char name[kNameField + 1] = {};
  copy_out(proposed.substr(0, kNameField - 1), name, sizeof name);
  if (prompt_file_name(name, extension, cut_label.c_str(), false) != 0) return 1;
  std::memset(out, 0, 40);
  std::memcpy(out, name, strnlen(name, 40));
  return 0;
}

int same_file(const char* a, const char* b) {
  return plat::same_file(trimmed_name(a, kNameField), trimmed_name(b, kNameField)) ? 1 : 0;
}

// ---------------------------------------------------------------- files

int file_can_open(const char* name) {
  int16_t h = file_open(name);
  bool opened = h >= 0 && last_dos_error == 0;
  last_dos_error = 0;
  if (opened) close_file(h);
  return opened ? 1 : 0;
}

void delete_file(const char* name) {
  file_delete(name);
  last_dos_error = 0;
}

void close_file(int16_t handle) {
  // Handle -1 is accepted, so error paths can close a handle whose open failed.
  if (handle == -1) return;
  file_close(handle);
  last_dos_error = 0;
}

void close_handle(int16_t& handle) {
  close_file(handle);
  handle = -1;
}

// An unknown size gives 0, and one beyond 32 bits signed is held at INT32_MAX.
int32_t file_size(int16_t handle) {
  int64_t size = plat::file_size(handle);
  if (size < 0) return 0;
  return size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size);
}

int open_checked(int16_t& handle, const char* name) {
  // Only read: a regular file, so a device or a pipe never hangs the read.
  handle = file_open_read(name);
  if (handle != -1 && last_dos_error == 0) return 0;
  int error = last_dos_error;
  last_dos_error = 0;
  if (handle != -1) close_handle(handle);
  handle = -1;
  show_message(message_for_open_error(error));
  return 1;
}

// A short read counts as an error, so callers must not ask for bytes past the end of the file. A
// count of 70000 goes in pieces of 32766, 32766 and 4468. The interrupt test is made once per
// call, before the first piece.
int read_file_block(int16_t handle, uint8_t* buffer, int32_t position, int32_t count) {
  if (count == 0) return 0;
  if (check_interrupt()) return 1;
  while (count > 0) {
    int piece = static_cast<int>(count > kBlockPiece ? kBlockPiece : count);
    int n = file_read_at(handle, position, buffer, piece);
    if (n != piece || last_dos_error) {
      last_dos_error = 0;
      show_message(msg_read_error);
      return 1;
    }
    buffer += piece;
    position += piece;
    count -= piece;
  }
  return 0;
}

int write_file_block(int16_t handle, const uint8_t* buffer, int32_t position, int32_t count) {
  if (check_interrupt()) return 1;
  while (count > 0) {
    int piece = static_cast<int>(count > kBlockPiece ? kBlockPiece : count);
    int n = file_write_at(handle, position, buffer, piece);
    // The error word is tested before the count: a short write without an error is how DOS reports
    // a full disk, and it needs its own message.
    if (last_dos_error) {
      last_dos_error = 0;
      show_message(msg_write_error);
      return 1;
    }
    if (n != piece) {
      show_message(msg_disk_full);
      return 1;
    }
    buffer += piece;
    position += piece;
    count -= piece;
  }
  return 0;
}

// The copy runs front to back, so within one file an overlapping range may move towards the start
// but not towards the end, where unread bytes would be overwritten. 20000 bytes go as 8192, 8192
// and 3616, and the user can stop between pieces.
int copy_range(int16_t source, int32_t source_position, int32_t count, int16_t target, int32_t target_position) {
  if (count <= 0) return 0;
  far_pointer buffer;
  int32_t size = count < kCopyPiece ? count : kCopyPiece;
  if (far_alloc_checked(buffer, size) != 0) return 1;
  int result = 0;
  while (count > 0) {
    int32_t piece = count < size ? count : size;
    if (read_file_block(source, far_bytes(buffer), source_position, piece) != 0 ||
        write_file_block(target, far_bytes(buffer), target_position, piece) != 0) {
      result = 1;
      break;
    }
    source_position += piece;
    target_position += piece;
    count -= piece;
    if (copy_progress_mode_word == 2) copy_progress_update(target_position);
  }
  far_free(buffer);
  return result;
}

int rename_or_copy(const char* old_name, const char* new_name) {
  // A symbolic link the user made is copied, so that it stays a link.
  if (!plat::is_symbolic_link(trimmed_name(old_name, kNameField))) {
    file_rename(old_name, new_name);
    if (last_dos_error == 0) return 0;
  }
  last_dos_error = 0;
  int16_t from = file_open_read(old_name);
  int16_t to = -1;
  if (last_dos_error == 0) to = file_replace_open(new_name, false);
  if (last_dos_error != 0 || from == -1 || to == -1) {
    last_dos_error = 0;
    close_file(from);
    close_file(to);
    show_message(msg_internal_error);
    return 1;
  }
  int32_t size = file_size(from);
  copy_progress_start(size + 1, 1);
  copy_progress_mode(2);
  int result = copy_range(from, 0, size, to, 0);
  copy_progress_end();
  close_file(from);
  // A copy that stopped half way is no copy: closed unfinished, the new
  // file goes and the old one is all there is.
  if (result != 0) {
    close_file(to);
    return result;
  }
  if (file_replace_commit(to, true) != 0) {
    last_dos_error = 0;
    show_message(msg_internal_error);
    return 1;
  }
  return 0;
}

void reset_file_services() { copy_progress_mode_word = 0; }

}  // namespace qor
