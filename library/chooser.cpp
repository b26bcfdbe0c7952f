#include "library/chooser.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <vector>

#include "library/dos.h"
#include "library/fields.h"
#include "library/keys.h"
#include "library/launcher.h"
#include "library/menus.h"
#include "library/messages.h"
#include "library/output.h"
#include "library/paths.h"
#include "library/screen.h"
#include "library/state.h"
#include "library/text.h"
#include "library/windows.h"
#include "platform/platform.h"

namespace qor {

namespace {

// Viewers by the file's extension; the last row is every other extension.
struct viewer_entry {
  const char* extension;
  const char* program;
};
// The first matching row wins and the null extension matches everything, so that row must stay
// last.
constexpr viewer_entry kViewers[] = {
    {"QOR", "QOR_QDAT"},
    {"SEL", "QOR_SV"},
    {nullptr, "QOR_TV"},
};

constexpr char kWrongDisk[] = " Wrong disk spec. or invalid path.";
constexpr char kNoFiles[] = " No specified files or invalid path.";
constexpr char kViewerFailed[] = " QOR: VIEWER cannot be loaded";
constexpr char kLoadHint[] = " <cr>-load ";
constexpr char kReviewHint[] = " <space>-review/edit ";
constexpr char kPromptTitle[] = " Enter file name to view ";
constexpr char kPromptHint[] = " F1-expand global file name ";
constexpr char kInvalidName[] = " invalid file name: ";
constexpr char kDefaultMask[] = "*.qor";
constexpr int kLen(const char* s) { return static_cast<int>(std::char_traits<char>::length(s)); }

// The module side's "not available" messages of the chooser.
constexpr int kModuleListFullMessage = 8;
constexpr int kDataPathWidth = 31;

// The length of text up to its first zero byte, at most limit.
int bounded_length(const char* text, int limit) {
  int n = 0;
  while (n < limit && text[n]) ++n;
  return n;
}

bool is_separator(char c) { return c == '/' || c == '\\' || c == ':'; }

void park_cursor() { set_cursor(1, row_from_bottom(-1)); }

// A notice with a key wait in the form of the build: the message box, or
// the bottom line on the module side.
void notice_wait(const char* text, int length) {
  if (module_side())
    show_line_message(text, length, true);
  else
    message_box(text, length, 0);
}

// The saved screen around a viewer: attribute 07h while it runs, the
// normal colour and no typed-ahead keys after it.
int view_on_saved_screen(const char* name, int length) {
  open_screen_window();
  set_attr(0x07);
  int result = launch_viewer(name, length);
  colour_normal();
  flush_input();
  close_window();
  // The notice waits until the window is closed, so that it appears on the restored screen.
  if (result != 0) notice_wait(kViewerFailed, kLen(kViewerFailed));
  return result;
}

// The directory part's length: up to and including the last separator.
int directory_length_of(const char* text, int length) {
  // "C:\DATA\*.QOR" gives 8, "A:RUN" gives 2, and a name without a separator gives 0.
  int n = 0;
  for (int i = 0; i < length && text[i]; ++i)
    if (is_separator(text[i])) n = i + 1;
  return n;
}

// Slots are numbered from 1 when names lies one slot before the block: k = 1 then lands on the
// block's first byte.
uint8_t* slot_ptr(uint32_t names, int slot_size, int k) {
  return far_ptr(names + static_cast<uint32_t>(k) * static_cast<uint32_t>(slot_size));
}

// The found names of the last find-first, handed out by find-next.
struct find_state {
  std::vector<std::string> names;
  size_t next = 0;
};
// A new find-first replaces this state, which drops whatever names an earlier search had not yet
// handed out.
find_state g_find;

// Sets the field's end word whatever its width.
template <typename T>
void set_end_word(T* word, int value) {
  *word = static_cast<T>(value);
}

// The chooser on one field: file_mode false when no file-name field is
// active (text is then unused).
int browse(bool file_mode, char* text, int capacity, int& end) {
  // Held at 0 while the chooser is up; each way out of this function must set it back to 1.
  interrupt_mode = 0;
  open_clear_framed_window(1, 1, 32, 3, 1);
  show_wait_message(2, 2, 0);
  park_cursor();

  char pattern[kPatternLength + 1] = {};
  // end is the position after the last character, counted from 1, so a value below 2 means an
  // empty field and the data path is listed instead. A field holding "*.QOR" has end 6, and 5
  // characters are copied.
  if (!file_mode || end < 2) {
    int n = 0;
    while (n < kDataPathWidth && path_settings.data_path[n]) ++n;
    std::memcpy(pattern, path_settings.data_path, static_cast<size_t>(n));
  } else {
    int n = std::min(end - 1, std::min(capacity, kPatternLength));
    std::memcpy(pattern, text, static_cast<size_t>(n));
    pattern[n] = 0;
  }

  uint32_t block = 0;
  if (alloc_block(kNameListBytes, block) != 0) {
    interrupt_mode = 1;
    close_window();
    return 2;
  }
  int count = list_directory(pattern, block, kNameListBytes);
  if (count <= 0) {
    beep_times(1);
    // The message's key wait must not open the chooser again.
    auto* marker = hot_key_context.file_field_end;
    hot_key_context.file_field_end = nullptr;
    if (count == kListFull) {
      if (module_side())
        show_numbered_message(kModuleListFullMessage);
      else
        post_library_event(event_not_available);
    } else if (count == kListBadDrive) {
      notice_wait(kWrongDisk, kLen(kWrongDisk));
    } else {
      notice_wait(kNoFiles, kLen(kNoFiles));
    }
    hot_key_context.file_field_end = marker;
    free_blocks(true);
    interrupt_mode = 1;
    close_window();
    return 2;
  }
  // The address is moved back one slot because sort_names numbers the names from 1.
  sort_names(count, block - kNameSlot, kNameSlot);
  close_window();

  // Six names go on a row, with at most 23 rows and 2 more for the frame. 14 names need 3 rows, so
  // the window is 5 high and starts at row 21 of a 25-row screen.
  int rows = std::min(23, (count - 1) / 6 + 1) + 2;
  int top = screen_rows() + 1 - rows;
  open_framed_window(top, 1, 80, rows, 2);
  int directory_length = 0;
  draw_list_title(pattern, top, directory_length);
  colour_reversed();
  int bottom = screen_rows();
  if (file_mode) {
    put_text_at(bottom, 48, kLen(kLoadHint), kLoadHint);
    put_text_at(bottom, 48 + kLen(kLoadHint), kLen(kReviewHint), kReviewHint);
  } else {
    put_text_at(bottom, 59, kLen(kReviewHint), kReviewHint);
  }
  colour_normal();

  // The result if the loop ends without putting a name into a field: 2 for Esc from a field, 0
  // when there is no field.
  int result = file_mode ? 2 : 0;
  int16_t index = 0;
  for (;;) {
    colour_window();
    list_select(top, 1, 80, rows, reinterpret_cast<const char*>(far_ptr(block)), kNameSlot, count, index);
    colour_normal();
    if (index == 0) break;  // Esc
    // The sign of index tells the key, negative for Space and positive for Enter, and its size is
    // the name's number from 1.
    const uint8_t* slot = slot_ptr(block - kNameSlot, kNameSlot, index < 0 ? -index : index);
    // One byte longer than a slot, because a 12-character name fills its slot with no zero after
    // it.
    char name[kNameSlot + 1] = {};
    if (slot) std::memcpy(name, slot, kNameSlot);
    int name_length = static_cast<int>(std::strlen(name));
    if (index < 0) {
      // Space: the file's whole path to its viewer; the list goes on.
      char path[kPatternLength + kNameSlot + 1] = {};
      std::memcpy(path, pattern, static_cast<size_t>(directory_length));
      std::memcpy(path + directory_length, name, static_cast<size_t>(name_length));
      view_on_saved_screen(path, directory_length + name_length);
      continue;
    }
    if (!file_mode) break;  // Enter without a field
    // Enter: the directory and the name into the field; a name that does
    // not fit it is refused, never cut.
    if (directory_length + name_length > capacity) {
      beep_times(1);
      continue;
    }
    std::memmove(text, pattern, static_cast<size_t>(directory_length));
    std::memcpy(text + directory_length, name, static_cast<size_t>(name_length));
    // Blanks the rest of the field, so that no tail of a longer earlier text stays behind the new
    // name.
    for (int p = directory_length + name_length; p < capacity; ++p) text[p] = ' ';
    // A directory part of 8 and a name of 7 characters fill positions 1 to 15, and end becomes 16.
    end = directory_length + name_length + 1;
    macro_state.raw_char = 0;
    macro_state.raw_scan = 0;
    result = 1;
    break;
  }
  free_blocks(true);
  interrupt_mode = 1;
  close_window();
  return result;
}

}  // namespace

// ---------------------------------------------------------------- the chooser

int file_list_browser() {
  auto* marker = hot_key_context.file_field_end;
  bool file_mode = marker != nullptr && hot_key_context.field_text != nullptr;
  int end = file_mode ? static_cast<int>(*marker) : 0;
  const int capacity = std::min(hot_key_context.field_length, kFileFieldPositions);
  int result = browse(file_mode, hot_key_context.field_text, capacity, end);
  if (result == 1) set_end_word(marker, end);
  return result;
}

int field_chooser(char* text, int max_length, int& end) {
  // Leaves out the editor's marker position: max_length 41 gives 40 usable positions, and a
  // max_length of 1 leaves none and is refused.
  int capacity = std::min(max_length - 1, kFileFieldPositions);
  if (capacity < 1) return 2;
  return browse(true, text, capacity, end);
}

// pattern must have room for kPatternLength + 1 bytes, since it is trimmed and possibly lengthened
// in place. The caller goes on using the rewritten text for the title and the directory part.
int list_directory(char* pattern, uint32_t block, int32_t block_size) {
  int length = trimmed_length(pattern, kPatternLength);
  pattern[length] = 0;
  bool wildcard = std::strpbrk(pattern, "*?") != nullptr;
  if (!wildcard) {
    // The file part becomes "*" and its extension, or "*.*".
    int file_part = directory_length_of(pattern, length);
    // The search starts at the file part, so a dot in a directory name is not taken for an
    // extension. "C:\DATA\RUN.SEL" becomes "C:\DATA\*.SEL", and "C:\DATA\" becomes "C:\DATA\*.*".
    const char* dot = std::strrchr(pattern + file_part, '.');
    char rewritten[kPatternLength + 1];
    int n = std::snprintf(rewritten, sizeof rewritten, "%.*s*%s", file_part, pattern, dot ? dot : ".*");
    if (n < 0 || n > kPatternLength) return 0;  // no room for the rewritten pattern: a bad path
    std::memcpy(pattern, rewritten, static_cast<size_t>(n) + 1);
  }
  // Looks at the drive only when the second character is a colon: "c:" passes after upper-casing,
  // "1:" is refused.
  if (pattern[0] && pattern[1] == ':' &&
      !is_drive_letter(static_cast<char>(std::toupper(static_cast<unsigned char>(pattern[0])))))
    return kListBadDrive;

  char name[kNameSlot + 1];
  if (find_file_entry(pattern, name) != 0) return 0;
  int count = 0;
  while (name[0]) {
    // Checked before the slot is written: 666 names take 7992 of 8000 bytes, and a 667th would
    // need 8004. An overfull directory gives a refusal, not a shortened list.
    if (static_cast<int64_t>(kNameSlot) * (count + 1) > block_size) return kListFull;
    uint8_t* slot = far_ptr(block + static_cast<uint32_t>(kNameSlot * count));
    if (!slot) return kListFull;
    store_list_name(name, slot);
    ++count;
    // At the end find-next leaves name empty, which is what stops the loop.
    find_file_entry(nullptr, name);
  }
  return count;
}

// A Shell sort in place. Slots are compared as raw bytes, so upper case comes before lower case,
// and the zero padding puts a name before longer ones that begin with it.
void sort_names(int count, uint32_t names, int slot_size) {
  if (count < 2 || slot_size < 1) return;
  // The whole part of log2 count passes; the gaps halve down to 1.
  int passes = 0;
  // 14 names give 3 passes with gaps 7, 3 and 1. Halving count this many times always ends at 1,
  // and that last pass is what guarantees full order.
  for (int c = count; c > 1; c >>= 1) ++passes;
  int gap = count;
  std::vector<uint8_t> held(static_cast<size_t>(slot_size));
  for (int pass = 0; pass < passes; ++pass) {
    gap /= 2;
    for (int i = 1; i <= count - gap; ++i) {
      // Moves the name at i + gap down by swaps until its neighbour one gap below is not greater;
      // equal names stop it as well.
      for (int j = i; j >= 1; j -= gap) {
        uint8_t* a = slot_ptr(names, slot_size, j);
        uint8_t* b = slot_ptr(names, slot_size, j + gap);
        if (!a || !b || std::memcmp(b, a, static_cast<size_t>(slot_size)) >= 0) break;
        swap_bytes(a, b, slot_size);
      }
    }
  }
}

// The comparison is exact, so the extension must come upper-cased, as file_extension returns it.
const char* viewer_for_extension(const std::string& extension) {
  for (const viewer_entry& v : kViewers)
    if (!v.extension || extension == v.extension) return v.program;
  return kViewers[std::size(kViewers) - 1].program;
}

// Reads no further than length or the first zero byte, so a blank-padded field without a
// terminator can be passed directly.
int launch_viewer(const char* name, int length) {
  int n = trimmed_length(name, length);
  std::string file(name, static_cast<size_t>(n));
  const char* viewer = viewer_for_extension(file_extension(file.c_str()));
  if (!variant.has_xspawn) return run_program_plain(viewer, file.c_str(), kDirectStartBytes);
  return run_program(viewer, file.c_str());
}

void quick_view_prompt() {
  char text[kViewerNameLength + 1];
  std::memset(text, ' ', kViewerNameLength);
  text[kViewerNameLength] = 0;
  if (shared_state.data_file_state == 3)
    std::memcpy(text, shared_state.data_file_name, kFileFieldPositions);
  else
    std::memcpy(text, kDefaultMask, sizeof kDefaultMask - 1);

  int top = screen_rows() - 23;
  open_clear_framed_window(top, 35, 45, 3, 1);
  colour_reversed();
  put_text_at(top, 37, kLen(kPromptTitle), kPromptTitle);
  put_text_at(top + 2, 51, kLen(kPromptHint), kPromptHint);
  colour_normal();

  // The field's end-position word, which the chooser behind F1 reads.
  std::remove_pointer_t<decltype(hot_key_context.file_field_end)> end_word = kViewerNameLength;
  hot_key_context.file_field_end = &end_word;
  int mode = -1, key = 0, cursor = 1, end = kViewerNameLength;
  edit_field(mode, key, screen_rows() - 22, 37, text, kFileFieldPositions, kFileFieldPositions, cursor, end);
  if (key == char_enter) view_on_saved_screen(text, kFileFieldPositions);
  close_window();
  hot_key_context.file_field_end = nullptr;
  park_cursor();
}

void draw_list_title(const char* pattern, int row, int& directory_length) {
  int length = bounded_length(pattern, kPatternLength);
  directory_length = directory_length_of(pattern, length);
  int shown = std::min(length, 78);
  // Centres the title with a blank on each side: a pattern of 20 characters starts with its blank
  // in column 30 and its text in column 31.
  int column = std::max(1, 40 - length / 2);
  if (column + shown + 1 > 80) column = 80 - shown - 1;
  colour_window();
  put_char_at(row, column, ' ');
  put_text_at(row, column + 1, shown, pattern);
  put_char_at(row, column + 1 + shown, ' ');
  colour_normal();
}

// ---------------------------------------------------------------- small routines

std::string file_extension(const char* name) {
  int length = static_cast<int>(std::strlen(name));
  // Skipping the directory part makes "C:\A.B\RUN" give an empty extension, while "data.sel" gives
  // "SEL".
  int file_part = directory_length_of(name, length);
  const char* dot = std::strrchr(name + file_part, '.');
  std::string ext = dot ? dot + 1 : "";
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext;
}

int find_file_entry(const char* pattern, char* out) {
  // Cleared first, so that out is empty on failure and at the end of the names. Find-next returns
  // 0 even when no name is left, so callers must test out, not the result.
  out[0] = 0;
  if (pattern) {
    g_find = find_state{};
    std::vector<plat::DirEntry> entries;
    int error = 0;
    if (!plat::find_files(pattern, entries, error)) return 1;
    for (const plat::DirEntry& e : entries) {
      if (e.attributes & (plat::kAttrDirectory | plat::kAttrHidden)) continue;
      if (e.name.size() > static_cast<size_t>(kNameSlot)) continue;  // does not fit a slot
      g_find.names.push_back(e.name);
    }
    // Tested after the filtering, so a pattern that matches only directories, hidden files or
    // overlong names also counts as nothing found.
    if (g_find.names.empty()) return 1;
  }
  if (g_find.next >= g_find.names.size()) return 0;
  const std::string& name = g_find.names[g_find.next++];
  std::memcpy(out, name.c_str(), name.size() + 1);
  return 0;
}

// Lower case is not accepted; the caller upper-cases first.
bool is_drive_letter(char c) { return c >= 'A' && c <= 'Z'; }

// Address 12345h splits into segment 1234h and offset 5. The segment keeps 16 bits, so the address
// must be below 100000h to survive the split.
void split_linear(uint32_t address, uint16_t& offset, uint16_t& segment) {
  offset = static_cast<uint16_t>(address % 16);
  segment = static_cast<uint16_t>(address / 16);
}

// The whole slot is zeroed first, because sort_names compares all of its bytes.
void store_list_name(const char* found, uint8_t* slot) {
  std::memset(slot, 0, kNameSlot);
  std::memcpy(slot, found, static_cast<size_t>(bounded_length(found, kNameSlot)));
}

// ---------------------------------------------------------------- module side

int check_typed_file_name(char* name) {
  if (fix_data_file_name(name) == 0) return 0;
  int n = trimmed_length(name, kFileFieldPositions);
  std::string message = std::string(kInvalidName) + std::string(name, static_cast<size_t>(n)) + " ";
  notice_wait(message.c_str(), static_cast<int>(message.size()));
  return 1;
}

// "RUN.QOR" has 7 characters and gives 5, the position of the Q counted from 1; names of three
// characters or fewer give 1.
void name_stem_length(const char* name, int& out, int length) { out = std::max(1, trimmed_length(name, length) - 2); }

// Only end marks the cut: characters after a dot stay in name. "RUN.QOR" and "RUN" both give end
// 5, the second after a dot is written; an empty name gives 1 and stays unchanged.
void stem_with_dot(char* name, int declared_length, int& end) {
  int n = trimmed_length(name, declared_length);
  end = n + 1;
  if (n == 0) return;
  // A dot further back does not count as the start of an extension: "A.BCDE" gets a second dot at
  // its end if there is room.
  for (int i = n - 1; i >= 0 && i >= n - 4; --i) {
    if (name[i] == '.') {
      end = i + 2;
      return;
    }
  }
  if (n >= declared_length) return;  // no room for the dot: the name stays whole
  name[n] = '.';
  end = n + 2;
}

// Until this has run, the field editor's hooks do not lead to field_chooser or
// check_typed_file_name.
void install_chooser_hooks() {
  field_file_chooser = field_chooser;
  check_file_name = check_typed_file_name;
}

}  // namespace qor
