#include "matrix/value_review.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "library/bytes.h"
#include "library/dos.h"
#include "library/fields.h"
#include "library/keys.h"
#include "library/menus.h"
#include "library/messages.h"
#include "library/numbers.h"
#include "library/progress.h"
#include "library/screen.h"
#include "library/startup.h"
#include "library/state.h"
#include "library/windows.h"
#include "matrix/case_reader.h"
#include "matrix/datafile.h"

namespace qor {

namespace {

constexpr int kListWidth = 25;
constexpr int kReviewProgressRow = 15;
constexpr int kNoCasesMessage = 24;  // " NO CASES in this subset "
constexpr int kMaxProbes = 25;
constexpr int kProbeStop = 26;
constexpr char kShortSpace[] = " Insufficient DOS work space to review ALL values of variable ";
// The fixed text has 62 characters and the variable name 8, which makes 70.
constexpr int kShortSpaceLength = 70;
constexpr char kSelectHint[] = " <cr>-select ";
constexpr char kEscHint[] = " <esc> ";
// Reading in pieces keeps the stack buffer at a fixed size however many labels the variable has.
constexpr int kLabelChunk = 64;  // value labels read at a time

// The list of the previous review, shown again by show_previous.
struct previous_list {
  // Only the description of the list is kept here. The values and labels stay in the caller's work
  // area, which is not owned and must be unchanged when the list is shown again.
  bool valid = false;
  int variable = 0;
  uint8_t* area = nullptr;
  int32_t area_size = 0;
  int32_t count = 0;
  bool labels = false;
  int32_t long_base = -1;
  // show_value_list moves these through references, so the cursor is found where it was left.
  int16_t cursor_row = 1, first_row = 0;
};

// What the review keeps between calls.
struct review_state {
  previous_list previous;  // the list of the previous review
  bool warn = false;       // the warning is shown at most once per review
  uint8_t field_case_buffer[kCaseBufferBytes];  // the number field's F1 reads its cases here
};
review_state review;

bool unordered(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, 4);
  return std::isnan(f);
}

float as_float(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

// With a base of area - 4, value 1 is at the start of the area. Index 0 would lie before it and
// must not be used.
uint32_t value_at(const uint8_t* base, int32_t i) { return get_le32u(base + 4 * i); }
void set_value_at(uint8_t* base, int32_t i, uint32_t v) { put_le32(base + 4 * i, static_cast<int32_t>(v)); }

int16_t data_handle() {
  int unit = shared_state.data_unit;
  return bad_unit(unit) ? int16_t{-1} : unit_table.handle[unit];
}

// A table entry is an 8-byte label, padded with blanks, followed by a 2-byte offset of its long
// text.
struct label_entry_view {
  uint8_t* p;
  bool blank() const {
    for (int i = 0; i < 8; ++i)
      if (p[i] != ' ') return false;
    return true;
  }
  int16_t long_offset() const { return get_le16(p + 8); }
};

void restore_progress_row(int16_t kept) { shared_state.progress_row = kept; }

// ---------------------------------------------------------------- the list window

struct list_view {
  int row, col, height;
  int variable;
  const char* name8;
  bool selectable;
  const uint8_t* values;  // base: value i at values + 4i
  int32_t count;
  const uint8_t* labels;  // entry i at labels + 10 (i - 1); null without labels
  // Two lines of the height belong to the frame. A height of 12 shows 10 values, or fewer if the
  // list is shorter.
  int shown() const { return height - 2 < count ? height - 2 : static_cast<int>(count); }
};

void draw_list_rows(const list_view& v, int16_t cursor_row, int16_t first_row) {
  const int rows = v.height - 2;
  for (int r = 1; r <= rows; ++r) {
    // Window row r shows value first_row + r: with first_row 5, row 3 shows value 8. Rows past the
    // end are only blanked.
    const int32_t i = first_row + r;
    if (r == cursor_row && i <= v.count)
      colour_window_inverse();
    else
      colour_window();
    set_write_pos(v.row + r, v.col + 1);
    write_blanks(kListWidth - 2);
    if (i > v.count) continue;
    set_write_pos(v.row + r, v.col + 2);
    int16_t start = 0, column = 1;
    // The shared number format is kept and put back around the call, so printing a value cannot
    // change it for other screens.
    number_format_record kept = number_format;
    put_real8_with(widen_real4(value_at(v.values, i)), 9, 3, start, column, nf_screen);
    number_format = kept;
    if (v.labels) {
      set_write_pos(v.row + r, v.col + 11);
      write_chars(3, "   ");
      write_chars(8, reinterpret_cast<const char*>(v.labels + kReviewLabelBytes * (i - 1)));
      write_char(' ');
    }
  }
  colour_normal();
}

void draw_list_frame(const list_view& v) {
  colour_reversed();
  set_write_pos(v.row, v.col + 1);
  write_chars(2, " V");
  int16_t start = 0, column = 1;
  format_int(v.variable, 3, start, column, nf_screen);
  write_chars(2, ": ");
  write_chars(8, v.name8);
  write_chars(8, " values ");
  int end = v.col + kListWidth - 1;  // the right frame
  // The hints are placed from the right. With the window at column 1 the frame is at 25, the esc
  // hint fills 18 to 24 and the select hint 5 to 17.
  int at = end - 7;
  put_text_at(v.row + v.height - 1, at, 7, kEscHint);
  if (v.selectable) put_text_at(v.row + v.height - 1, at - 13, 13, kSelectHint);
  colour_normal();
}

// Enter: the choice into the output line; the result byte.
uint8_t choose(const list_view& v, int32_t i, int32_t long_base) {
  // The result is a sum: 1 for a value, 2 more if it has a label, 4 more if it has a long text. A
  // value with both gives 7.
  value_choice_record c{};
  std::memset(c.label, ' ', 8);
  std::memset(c.long_text, ' ', 40);
  c.value_bits = value_at(v.values, i);
  uint8_t result = 1;
  if (v.labels) {
    label_entry_view e{const_cast<uint8_t*>(v.labels) + kReviewLabelBytes * (i - 1)};
    std::memcpy(c.label, e.p, 8);
    if (!e.blank()) result = static_cast<uint8_t>(result + 2);
    int16_t offset = e.long_offset();
    // A base of -1 means the variable has no long texts, and a negative offset that this value has
    // none.
    if (long_base > 0 && offset >= 0) {
      uint8_t text[kLongValueTextBytes];
      int64_t at = int64_t{data_file_layout.area_c_start} + long_base + offset;
      // The position is added up in 64 bits and checked before it is narrowed. If the read fails,
      // the choice stands without its long text.
      if (at <= INT32_MAX - kLongValueTextBytes &&
          read_block_checked(data_handle(), static_cast<int32_t>(at), text, kLongValueTextBytes) == 0) {
        long_value_text t = decode_long_value_text(text);
        c.long_length = t.length > 40 ? uint8_t{40} : t.length;
        std::memcpy(c.long_text, t.text, 40);
      }
    }
  }
  if (c.long_length != 0) result = static_cast<uint8_t>(result + 4);
  // Layout in the output line: label in bytes 0 to 7, value bits in 8 to 11, length in 12, long
  // text in 13 to 52. value_choice and field_review read the same places, so all three must change
  // together.
  uint8_t* out = reinterpret_cast<uint8_t*>(output_line);
  std::memcpy(out, c.label, 8);
  put_le32(out + 8, static_cast<int32_t>(c.value_bits));
  out[12] = c.long_length;
  std::memcpy(out + 13, c.long_text, 40);
  return result;
}

uint8_t show_value_list(list_view v, int32_t long_base) {
  // The window stays on the screen whatever the caller asked.
  const int rows = screen_rows();
  if (v.height < 3) v.height = 3;
  if (v.height > rows) v.height = rows;
  if (v.row + v.height - 1 > rows) v.row = rows - v.height + 1;
  if (v.row < 1) v.row = 1;
  if (v.col < 1) v.col = 1;
  if (v.col + kListWidth - 1 > 80) v.col = 80 - kListWidth + 1;
  if (open_framed_window(v.row, v.col, kListWidth, v.height, 1) != 0) return kReviewNothing;
  draw_list_frame(v);
  int16_t& cursor = review.previous.cursor_row;
  int16_t& first = review.previous.first_row;
  const int shown = v.shown();
  if (cursor < 1 || cursor > shown) cursor = 1;
  if (first < 0 || first + shown > v.count) first = 0;
  uint8_t result = kReviewEscape;
  for (;;) {
    draw_list_rows(v, cursor, first);
    key_press k = read_key_press();
    if (!k.extended && k.code == char_enter) {
      result = choose(v, first + cursor, long_base);
      break;
    }
    if (!k.extended && k.code == char_esc) break;
    if (k.extended) {
      int16_t col = 1, first_col = 0;
      grid_move(k.code, cursor, col, first, first_col, shown, 1, v.count, 1, false);
    }
  }
  close_window();
  return result;
}

// ---------------------------------------------------------------- collecting

enum class collected { ok, nothing, failed };

// A key that orders values as value_before does and is equal exactly where
// values_equal is: ordered reals by size (-0 as 0), then the unordered ones
// by their patterns read as int32, largest first.
uint64_t order_key(uint32_t bits) {
  if (bits == 0x80000000u) bits = 0;
  const bool special = (bits & 0x7FFFFFFFu) > 0x7F800000u;
  const uint64_t ordered = (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
  const uint64_t unordered_key = (uint64_t{1} << 32) | (0x7FFFFFFFu - bits);
  return special ? unordered_key : ordered;
}

// The places of N keys among values 1..count (in order): for each, the
// first value not below it, count + 1 when there is none.  The searches
// halve without a branch on the outcome, which is as good as random, and go
// side by side, so that their loads overlap.
template <int N>
void places_of(const uint8_t* base, int32_t count, const uint64_t (&keys)[N], int32_t (&at)[N]) {
  for (int32_t& a : at) a = 1;
  if (count <= 0) return;
  for (int32_t n = count; n > 1;) {
    const int32_t half = n / 2;
    for (int m = 0; m < N; ++m) at[m] = order_key(value_at(base, at[m] + half - 1)) < keys[m] ? at[m] + half : at[m];
    n -= half;
  }
  for (int m = 0; m < N; ++m) at[m] += order_key(value_at(base, at[m])) < keys[m] ? 1 : 0;
}

bool holds_at(const uint8_t* base, int32_t count, int32_t at, uint64_t key) {
  return at <= count && order_key(value_at(base, at)) == key;
}

bool holds(const uint8_t* base, int32_t count, uint64_t key) {
  const uint64_t keys[1] = {key};
  int32_t at[1];
  places_of(base, count, keys, at);
  return holds_at(base, count, at[0], key);
}

// The zeros among values 1..count, of which 1..kept are distinct and in
// order: whether 0 and -0 both come up, and else the pattern of the one
// that does.
struct zeros_seen {
  bool both;
  uint32_t bits;
};
zeros_seen zeros_among(const uint8_t* base, int32_t kept, int32_t count) {
  bool plus = false, minus = false;
  const uint64_t zero[1] = {order_key(0)};
  int32_t at[1];
  places_of(base, kept, zero, at);
  if (holds_at(base, kept, at[0], zero[0])) (value_at(base, at[0]) == 0 ? plus : minus) = true;
  for (int32_t i = kept + 1; i <= count; ++i) {
    const uint32_t v = value_at(base, i);
    plus |= v == 0;
    minus |= v == 0x80000000u;
  }
  return {plus && minus, minus ? 0x80000000u : 0u};
}

// The value of a key; zero: the pattern that 0 has among the values.
uint32_t value_of_key(uint64_t key, uint32_t zero) {
  const auto low = static_cast<uint32_t>(key);
  if (key >> 32) return 0x7FFFFFFFu - low;
  if (low == 0x80000000u) return zero;
  return (low & 0x80000000u) ? low & 0x7FFFFFFFu : ~low;
}

// Drops the values among kept + 1 .. count that values 1..kept hold; the
// others go to the end of the area.  The first of them, where they start.
constexpr int kSideBySide = 4;  // searches at once

int32_t drop_held_values(uint8_t* base, int32_t kept, int32_t count) {
  int32_t fresh_from = count + 1;
  int32_t i = count;
  for (; i - kSideBySide >= kept; i -= kSideBySide) {
    uint32_t v[kSideBySide];
    uint64_t keys[kSideBySide];
    int32_t at[kSideBySide];
    for (int m = 0; m < kSideBySide; ++m) {
      v[m] = value_at(base, i - m);
      keys[m] = order_key(v[m]);
    }
    places_of(base, kept, keys, at);
    for (int m = 0; m < kSideBySide; ++m)
      if (!holds_at(base, kept, at[m], keys[m])) set_value_at(base, --fresh_from, v[m]);
  }
  for (; i > kept; --i) {
    const uint32_t v = value_at(base, i);
    if (!holds(base, kept, order_key(v))) set_value_at(base, --fresh_from, v);
  }
  return fresh_from;
}

// Drops the keys among keys[0 .. count) that values 1..kept hold, closing
// the gaps; how many are left.
int32_t drop_held_keys(const uint8_t* base, int32_t kept, uint64_t* keys, int32_t count) {
  int32_t left = 0, j = 0;
  for (; j + kSideBySide <= count; j += kSideBySide) {
    uint64_t some[kSideBySide];
    int32_t at[kSideBySide];
    for (int m = 0; m < kSideBySide; ++m) some[m] = keys[j + m];
    places_of(base, kept, some, at);
    for (int m = 0; m < kSideBySide; ++m)
      if (!holds_at(base, kept, at[m], some[m])) keys[left++] = some[m];
  }
  for (; j < count; ++j)
    if (!holds(base, kept, keys[j])) keys[left++] = keys[j];
  return left;
}

// New values are sorted this many at a time, beside the work area.
constexpr int32_t kFreshChunk = 1024;

// Folds the values read since the last compaction (kept + 1 .. count, in
// the order of the cases) into the distinct values kept before them (1 ..
// kept, in order): the distinct values of all, in order, from 1 on; their
// number.  The work is in the values read, and in the kept ones only where
// new values go among them.
int32_t compact_values(uint8_t* base, int32_t kept, int32_t count) {
  const zeros_seen zeros = zeros_among(base, kept, count);
  if (zeros.both) {
    // Which of 0 and -0 stands for both is the sort's own outcome over the
    // whole area as it lies.
    sort_values(count, base);
    drop_duplicate_values(count, base);
    return count / 4;
  }
  // Apart from 0 and -0, values that compare equal are the same pattern:
  // the order of the distinct values is the only one there is, and a value
  // is told by its key.
  int32_t fresh_from = drop_held_values(base, kept, count);
  // A chunk at a time: sorted, its duplicates and the values kept meanwhile
  // dropped, merged into the kept values from their end.  The kept values
  // never reach the chunks still waiting: there are no more of them than
  // the slots below those.
  uint64_t chunk[kFreshChunk];
  bool first_chunk = true;
  while (fresh_from <= count) {
    int32_t c = count - fresh_from + 1;
    if (c > kFreshChunk) c = kFreshChunk;
    for (int32_t j = 0; j < c; ++j) chunk[j] = order_key(value_at(base, fresh_from + j));
    fresh_from += c;
    std::sort(chunk, chunk + c);
    int32_t taken = static_cast<int32_t>(std::unique(chunk, chunk + c) - chunk);
    // The first chunk holds none of the kept values; a later one may hold
    // what an earlier one brought.
    if (!first_chunk) taken = drop_held_keys(base, kept, chunk, taken);
    first_chunk = false;
    const int32_t added = taken;
    int32_t from = kept;
    for (int32_t to = kept + taken; taken > 0; --to) {
      if (from > 0 && order_key(value_at(base, from)) > chunk[taken - 1])
        set_value_at(base, to, value_at(base, from--));
      else
        set_value_at(base, to, value_of_key(chunk[--taken], zeros.bits));
    }
    kept += added;
  }
  return kept;
}

// Fills the work area with the variable's values, compacting it whenever it
// fills, until the cases end or compaction no longer frees room.  count:
// the distinct values kept.
collected collect_values(int variable, const char* name8, uint8_t* case_buffer, uint8_t* area, int32_t area_size,
                         int32_t& count) {
  const int16_t n = shared_state.variable_count;
  const int32_t cases = shared_state.case_count;
  const int w = value_width();
  const int32_t capacity = area_size / 4;
  uint8_t* base = area - 4;
  int64_t position = int64_t{data_file_layout.first_case} + data_file_layout.label_bytes + int64_t{variable - 1} * w;
  const int64_t record = int64_t{n} * w + data_file_layout.label_bytes;
  const bool selection = case_reader.selection_active != 0;

  progress_open_window(cases);
  if (selection) rewind_to_first_case();
  count = 0;
  int32_t kept = 0;  // the distinct values at the front, in order
  int32_t k = 1;
  for (;;) {
    while (k <= cases && count < capacity) {
      uint32_t bits;
      if (selection) {
        int16_t r = read_case(k, case_buffer);
        ++k;
        if (r == case_excluded) continue;
        if (r == case_stopped) {
          progress_finish();
          return collected::failed;
        }
        get_value(data_file_layout.value_scratch, case_buffer + kCaseBufferFront, variable);
      } else {
        if (position > INT32_MAX - 8 || read_value_ahead(static_cast<int32_t>(position))) {
          progress_finish();
          return collected::failed;
        }
        progress_step(k);
        position += record;
        ++k;
      }
      bits = scratch_value4();
      set_value_at(base, ++count, bits);
    }
    if (count == 0) {
      if (selection) rewind_to_first_case();
      beep_times(1);
      show_numbered_message(kNoCasesMessage);
      progress_finish();
      return collected::nothing;
    }
    count = compact_values(base, kept, count);
    kept = count;
    const bool more = k <= cases;
    if (more && (capacity - count) * 4 > kReviewSlackBytes) continue;
    if (selection) rewind_to_first_case();
    progress_finish();
    if (more && review.warn) {
      warn_short_work_space(name8);
      review.warn = false;
    }
    return collected::ok;
  }
}

// The labels of the variable into the table after the values.  false: a
// read failed.
bool attach_labels(int variable, const char* name8, uint8_t* area, int32_t area_size, int32_t& count, bool& labels,
                   int32_t& long_base) {
  labels = false;
  long_base = -1;
  if (!data_file_layout.area_b_present) return true;
  const int16_t n = shared_state.variable_count;
  const int16_t handle = data_handle();
  const int32_t s6 = data_file_layout.section6_offset;
  uint8_t word[4];
  if (read_block_checked(handle, s6 + 2 * (variable - 1), word, 2)) return false;
  const int16_t label_count = get_le16(word);
  if (label_count <= 0) return true;
  if (int64_t{count} * (4 + kReviewLabelBytes) > area_size) {
    if (review.warn) {
      warn_short_work_space(name8);
      review.warn = false;
    }
    count = area_size / (4 + kReviewLabelBytes);
  }
  uint8_t* table = area + 4 * count;
  for (int32_t i = 0; i < count; ++i) {
    std::memset(table + kReviewLabelBytes * i, ' ', 8);
    // A value without a label has no long text either: its offset word is
    // negative, never the 0 that would name the variable's first text.
    put_le16(table + kReviewLabelBytes * i + 8, -1);
  }
  labels = true;
  if (read_block_checked(handle, s6 + 2 * n + 4 * (variable - 1), word, 4)) return false;
  const int32_t offset = get_le32(word);
  if (data_file_layout.area_c_present) {
    if (read_block_checked(handle, s6 + 6 * n + 4 * (variable - 1), word, 4)) return false;
    long_base = get_le32(word);
  }
  int64_t at = int64_t{data_file_layout.area_b_start} + offset;
  uint8_t chunk[kLabelChunk * kTextValueEntryBytes];
  for (int i = 0; i < label_count;) {
    int take = label_count - i < kLabelChunk ? label_count - i : kLabelChunk;
    int64_t from = at + int64_t{i} * kTextValueEntryBytes;
    if (from < 0 || from + take * kTextValueEntryBytes > INT32_MAX) return false;
    if (read_block_checked(handle, static_cast<int32_t>(from), chunk, take * kTextValueEntryBytes)) return false;
    for (int j = 0; j < take; ++j) {
      text_value_entry e = decode_text_value(chunk + j * kTextValueEntryBytes);
      int32_t index = 0;
      find_value(area - 4, count, e.value_bits, index);
      if (index == 0) continue;
      uint8_t* entry = table + kReviewLabelBytes * (index - 1);
      std::memcpy(entry, e.label, 8);
      put_le16(entry + 8, e.long_text_offset);
    }
    i += take;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------- the hooks

int field_review(int variable, const char* name8, bool show_previous, uint8_t* work, int32_t work_size, int list_row,
                 int list_col, int max_height, float& value) {
  uint8_t result = kReviewNothing;
  review_all_values(true, show_previous, variable, name8, review.field_case_buffer, work, work_size, list_row, list_col,
                    max_height, result);
  if (result < kReviewNothing) {
    uint32_t bits = get_le32u(reinterpret_cast<const uint8_t*>(output_line) + 8);
    std::memcpy(&value, &bits, 4);
  }
  return result;
}

void list_review(int selectable, int show_previous, int variable, const char* name8, uint8_t* case_buffer,
                 uint32_t area_start, int32_t area_size, int list_row, int list_col, int max_height, uint8_t& result) {
  // The area arrives as a far address here, while field_review gets a pointer. A null result ends
  // the review before anything is drawn.
  uint8_t* area = far_ptr(area_start);
  if (!area) {
    result = kReviewNothing;
    return;
  }
  review_all_values(selectable != 0, show_previous != 0, variable, name8, case_buffer, area, area_size, list_row,
                    list_col, max_height, result);
}

value_choice_record value_choice() {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(output_line);
  value_choice_record c{};
  std::memcpy(c.label, p, 8);
  c.value_bits = get_le32u(p + 8);
  c.long_length = p[12];
  std::memcpy(c.long_text, p + 13, 40);
  return c;
}

bool value_before(uint32_t a, uint32_t b) {
  // A plain comparison with a NaN is false both ways and would leave the sort without a fixed
  // order, so all unordered values go behind the ordered ones. Among themselves, the pattern that
  // reads as -1 comes before the one that reads as -2.
  const bool ua = unordered(a), ub = unordered(b);
  // Unordered values by their special code, code 1 first (the patterns
  // read as int32 are -code).
  if (ua || ub) return !ua ? true : (ub && static_cast<int32_t>(a) > static_cast<int32_t>(b));
  return as_float(a) < as_float(b);
}

bool values_equal(uint32_t a, uint32_t b) {
  const bool ua = unordered(a), ub = unordered(b);
  // A NaN never equals itself as a float, so special codes are compared by their bits. Ordered
  // values are compared as numbers, which makes 0 and -0 one value.
  if (ua || ub) return ua && ub && a == b;
  return as_float(a) == as_float(b);
}

int sort_passes(int32_t count) {
  int passes = 0;
  // Counts how often the number can be halved before it reaches 1. For 10 the steps are 10, 5 and
  // 2, so there are 3 passes; 0 and 1 need none.
  for (int32_t c = count; c > 1; c /= 2) ++passes;
  return passes;
}

void sort_values(int32_t count, uint8_t* base) {
  int32_t gap = count;
  for (int pass = sort_passes(count); pass > 0; --pass) {
    // A Shell sort: 10 values are sorted with gaps 5, 2 and 1. The number of passes makes the last
    // gap 1, which is what completes the order.
    gap /= 2;
    for (int32_t j = 1; j <= count - gap; ++j) {
      // A value moves down in steps of the gap until its lower neighbour is not greater; the break
      // relies on the part below being in order already.
      for (int32_t i = j; i >= 1; i -= gap) {
        uint32_t low = value_at(base, i), high = value_at(base, i + gap);
        if (!value_before(high, low)) break;
        set_value_at(base, i, high);
        set_value_at(base, i + gap, low);
      }
    }
  }
}

void drop_duplicate_values(int32_t& count, uint8_t* base) {
  if (count <= 0) {
    count = 0;
    return;
  }
  // The values must be sorted. Kept ones move to the front in place: 1, 1, 2, 5, 5 becomes 1, 2,
  // 5.
  int32_t kept = 1;
  for (int32_t i = 2; i <= count; ++i) {
    uint32_t v = value_at(base, i);
    if (values_equal(v, value_at(base, kept))) continue;
    set_value_at(base, ++kept, v);
  }
  // The count goes in as values and comes out as bytes, so the three values above give 12.
  count = 4 * kept;
}

void find_value(const uint8_t* base, int32_t count, uint32_t key, int32_t& index) {
  // The key lies in lo up to, but not including, hi, and the list must be in value_before order.
  // For 2, 5, 9 and key 9 the probes are 2 and 3.
  int32_t lo = 1, hi = count + 1, previous = -1;
  index = 0;
  for (int probe = 1;; ++probe) {
    // Each probe halves the range, so even a million values need far fewer than 25. Reaching the
    // limit means the search is not converging, and it stops as a system error.
    if (probe > kMaxProbes) {
      system_error(kProbeStop);
      return;
    }
    int32_t mid = lo + (hi - lo) / 2;
    // A middle that repeats means the range cannot shrink further and the key is absent; index
    // stays 0. An empty list ends here at once, since the middle is 1.
    if (mid == previous || mid < 1 || mid > count) return;
    previous = mid;
    uint32_t v = value_at(base, mid);
    if (values_equal(key, v)) {
      index = mid;
      return;
    }
    if (value_before(key, v))
      hi = mid;
    else
      lo = mid;
  }
}

void warn_short_work_space(const char* name8) {
  beep_times(1);
  char text[kShortSpaceLength];
  std::memset(text, ' ', sizeof text);
  const int lead = static_cast<int>(sizeof kShortSpace - 1);
  std::memcpy(text, kShortSpace, static_cast<size_t>(lead));
  std::memcpy(text + lead, name8, 8);
  show_line_message(text, kShortSpaceLength, true);
}

void review_all_values(bool selectable, bool show_previous, int variable, const char* name8, uint8_t* case_buffer,
                       uint8_t* area, int32_t area_size, int list_row, int list_col, int max_height,
                       uint8_t& result) {
  const int16_t kept_row = shared_state.progress_row;
  shared_state.progress_row = kReviewProgressRow;
  review.warn = true;
  result = kReviewNothing;
  const int16_t n = shared_state.variable_count;
  if (variable < 1 || variable > n || n > kMaxFileVariables || !area || area_size < 4 || data_handle() == -1) {
    restore_progress_row(kept_row);
    return;
  }
  // The previous list is shown again only from the same variable in the
  // same work area.
  previous_list& p = review.previous;
  const bool again = show_previous && p.valid && p.variable == variable && p.area == area &&
                     p.area_size <= area_size;
  int32_t count = 0;
  bool labels = false;
  int32_t long_base = -1;
  if (again) {
    count = p.count;
    labels = p.labels;
    long_base = p.long_base;
  } else {
    p.valid = false;
    p.cursor_row = 1;
    p.first_row = 0;
    collected c = collect_values(variable, name8, case_buffer, area, area_size, count);
    if (c != collected::ok) {
      restore_progress_row(kept_row);
      return;
    }
    if (!attach_labels(variable, name8, area, area_size, count, labels, long_base)) {
      restore_progress_row(kept_row);
      return;
    }
    p = previous_list{true, variable, area, area_size, count, labels, long_base, 1, 0};
  }
  int height = max_height < count + 4 ? max_height : static_cast<int>(count + 4);
  list_view v{list_row, list_col, height, variable, name8, selectable, area - 4, count,
              labels ? area + 4 * count : nullptr};
  result = show_value_list(v, long_base);
  colour_normal();
  restore_progress_row(kept_row);
}

void reset_value_review() { review = {}; }

}  // namespace qor
