#include "library/fields.h"

#include <cstring>
#include <optional>

#include "library/bindings.h"
#include "library/bytes.h"
#include "library/dos.h"
#include "library/keys.h"
#include "library/line_editor.h"
#include "library/messages.h"
#include "library/numbers.h"
#include "library/options.h"
#include "library/screen.h"
#include "library/state.h"
#include "library/text.h"
#include "library/windows.h"
#include "library/datafile_sections.h"

namespace qor {

field_editors_record field_editors;
value_label_source_record value_label_source;
review_values_fn review_all_values_hook = nullptr;
field_chooser_fn field_file_chooser = nullptr;

namespace {
// Until a program installs its own functions, the prompt hook answers 1 (Esc) and the name check
// answers 1 (bad), so callers can call both without a null test.
int cancel_prompt(const char*, char*, const char*, int&, const char*) { return 1; }
int refuse_name(char*) { return 1; }
}  // namespace

output_file_prompt_fn output_file_prompt_hook = cancel_prompt;
check_file_name_fn check_file_name = refuse_name;

namespace {

constexpr int kFileMaskLength = 5;  // "*.qor"

bool is_blank(char c) { return c == ' ' || c == 0; }

void park_cursor() { set_cursor(1, row_from_bottom(-1)); }

// Position is 1-based and wraps after shown cells: with shown 40, position 41 falls in the first
// column of the next row. Note that set_cursor takes the column before the row.
void place_cursor(int row, int col, int shown, int position) {
  set_cursor(col + (position - 1) % shown, row + (position - 1) / shown);
}

// A file-name field starts from the data path: an empty text becomes the
// data path and "*.qor", a text that begins with "*" gets the data path in
// front of its first characters.
void fill_file_field(char* text, int max_length, int& end) {
  int limit = max_length - 1;
  int path_length = trim_right(path_settings.data_path, 30);
  char built[kFieldSaveLength + 40];
  int n = 0;
  if (end == 1) {
    std::memcpy(built, path_settings.data_path, static_cast<size_t>(path_length));
    std::memcpy(built + path_length, "*.qor", kFileMaskLength);
    n = path_length + kFileMaskLength;
  } else if (text[0] == '*') {
    int keep = end - 1 < kFileMaskLength ? end - 1 : kFileMaskLength;
    std::memcpy(built, path_settings.data_path, static_cast<size_t>(path_length));
    std::memcpy(built + path_length, text, static_cast<size_t>(keep));
    n = path_length + keep;
  } else {
    return;
  }
  if (n > limit) n = limit;  // no more than fit
  std::memset(text, ' ', static_cast<size_t>(limit));
  std::memcpy(text, built, static_cast<size_t>(n));
  end = trim_right(text, limit) + 1;
}

bool holds_wildcard(const char* text, int end) {
  for (int i = 0; i < end && text[i]; ++i)
    if (text[i] == '*' || text[i] == '?') return true;
  return false;
}

// One key byte through the key reader, kept in last_key_code.
uint8_t read_byte() {
  uint8_t b = 0;
  key_reader(b);
  last_key_code = b;
  return b;
}

}  // namespace

void reset_field_editors() {
  field_editors = {};
  value_label_source = {};
  review_all_values_hook = nullptr;
  field_file_chooser = nullptr;
  output_file_prompt_hook = cancel_prompt;
  check_file_name = refuse_name;
}

// Redraws only what an edit can have touched, clipped row by row. With shown 40, max_length 80,
// from 39 and end 45, positions 38 to 46 are drawn: 38 to 40 on the first row and 41 to 46 on the
// second. The layout expects max_length to be a multiple of shown, so that the last position is
// the last cell of the last row.
void draw_field_text(const char* text, int max_length, int shown, int from, int end, int col, int row) {
  if (shown < 1 || max_length < 1) return;
  colour_active_text();
  // After typing, the cursor already stands behind the new character, so drawing starts one
  // position before it. One position past the end is drawn too, which wipes the cell a deletion
  // has freed.
  int start = from - 1 > 1 ? from - 1 : 1;
  int stop = end + 1 < max_length ? end + 1 : max_length;
  int rows = max_length / shown;
  for (int r = 1; r <= rows; ++r) {
    int first = (r - 1) * shown + 1, last = r * shown;
    int a = start > first ? start : first, b = stop < last ? stop : last;
    if (a > b) continue;
    int count = b - a + 1;
    if (count > 80) count = 80;
    put_text_at(row + r - 1, col + (a - 1) % shown, count, text + a - 1);
  }
  // The last position is drawn again in the frame colour, so the marker stands apart from the
  // text.
  if (col + shown - 1 <= 81 && rows >= 1) {
    colour_frames();
    put_char_at(row + rows - 1, col + shown - 1, static_cast<uint8_t>(text[max_length - 1]));
  }
  colour_normal();
}

namespace {

// The editing keys of a text field; its other keys end the call or do the
// field's own work.
constexpr line_key_code kFieldScanEdits[] = {
    {scan_home, line_key::home},   {scan_end, line_key::end}, {scan_left, line_key::left},
    {scan_right, line_key::right}, {scan_del, line_key::del},
};
constexpr line_key_code kFieldCharEdits[] = {
    {char_backspace, line_key::backspace},
    {char_ctrl_backspace, line_key::clear},
};

// The characters a text field takes; any other control character ends it.
bool field_takes(uint8_t b) { return (b >= 1 && b <= 6) || (b >= 14 && b <= 25) || b >= 32; }

// One call of edit_field: the field on the screen, its text as a line, and
// the text of the entry that Esc gives back.
class text_field {
 public:
  text_field(int row, int col, char* text, int max_length, int shown, int limit, int& end, int mode)
      : row_(row), col_(col), text_(text), max_length_(max_length), shown_(shown), limit_(limit), end_(end),
        mode_(mode), line_(text, limit, end, field_editors.insert_mode) {
    hot_key_context.field_text = text;
    hot_key_context.field_length = max_length;
    line_.measure();
    std::memcpy(saved_, text, static_cast<size_t>(limit));
  }

  line_editor& line() { return line_; }

  // A file-name field starts from the data path; the cursor within the
  // text; the field drawn unless the caller has drawn it.
  void enter(int cursor) {
    if (hot_key_context.file_field_end) fill_file_field(text_, max_length_, end_);
    line_.place(cursor);
    if (mode_ == 0) draw(1);
  }

  void draw(int from) { draw_field_text(text_, max_length_, shown_, from, end_, col_, row_); }
  // Every position, so that none of an old text stays beside the cursor.
  void draw_blanked() { draw_field_text(text_, max_length_, shown_, 1, limit_, col_, row_); }
  void show_cursor() { place_cursor(row_, col_, shown_, line_.cursor()); }

  // The key that ends the call, or none when editing goes on.
  std::optional<int> extended_key(uint8_t scan) {
    if (const line_key* k = find_line_key(kFieldScanEdits, scan)) {
      if (line_.edit(*k)) draw(line_.cursor());
      return std::nullopt;
    }
    switch (scan) {
      case 0:  // the pair 0, 0: Enter, with the field redrawn
        draw(1);
        return char_enter;
      case scan_ins:  // the mode changes and the caller hears of it
        line_.edit(line_key::insert_mode);
        cursor_by_insert_flag(field_editors.insert_mode);
        return bios_word(scan);
      case scan_up:
      case scan_down: return char_enter;
      default: return bios_word(scan);
    }
  }

  std::optional<int> character(uint8_t b, bool replacing) {
    if (const line_key* k = find_line_key(kFieldCharEdits, b)) {
      bool changed = line_.edit(*k);
      if (*k == line_key::clear) {
        draw_blanked();
        enter(1);  // a file-name field is filled again
      }
      if (changed) draw(line_.cursor());
      return std::nullopt;
    }
    switch (b) {
      case char_esc:
        std::memcpy(text_, saved_, static_cast<size_t>(limit_));
        line_.measure();
        line_.place(1);
        draw(1);
        return char_esc;
      case char_ctrl_enter: return kKeyCtrlEnter;
      case char_enter: return enter_key();
      default: break;
    }
    if (!field_takes(b)) return b;
    if (replacing && line_.cursor() == 1 && b > 31) {
      line_.edit(line_key::clear);
      draw_blanked();
    }
    if (line_.type(static_cast<char>(b))) draw(line_.cursor());
    return std::nullopt;
  }

 private:
  // Enter ends the call, except in a file-name field holding a wildcard,
  // which opens the file chooser on the field first.
  std::optional<int> enter_key() {
    macro_state.ready = 1;
    if (!hot_key_context.file_field_end || !holds_wildcard(text_, end_)) return char_enter;
    int r = field_file_chooser ? field_file_chooser(text_, max_length_, end_) : 2;
    macro_state.ready = 1;
    if (r == 1) return char_enter;
    if (r != 2) {
      sound_tones();
      close_window();
    }
    line_.measure();
    line_.place(line_.cursor());
    draw(1);
    return std::nullopt;
  }

  int row_, col_;
  char* text_;
  int max_length_, shown_, limit_;
  int& end_;
  int mode_;
  line_editor line_;
  char saved_[kFieldSaveLength];
};

}  // namespace

void edit_field(int& mode, int& key, int row, int col, char* text, int max_length, int shown, int& cursor,
                int& end) {
  if (max_length < 2) max_length = 2;
  if (shown < 1) shown = 1;
  int limit = max_length - 1;
  if (limit > kFieldSaveLength) limit = kFieldSaveLength;

  cursor_by_insert_flag(field_editors.insert_mode);
  bool replace = mode < 0 && cursor == 1;
  if (mode < 0) mode = 0;
  text_field field(row, col, text, max_length, shown, limit, end, mode);
  if (replace) field.line().arm_replace();
  field.enter(cursor);

  bool first = true;
  for (;;) {
    field.show_cursor();
    uint8_t b = read_byte();
    if (first) {
      cursor_by_insert_flag(field_editors.insert_mode);
      first = false;
    }
    if (b == kConsumedKey) continue;
    bool replacing = field.line().first_key();
    std::optional<int> ended = b == kExtendedPrefix ? field.extended_key(read_byte()) : field.character(b, replacing);
    if (ended) {
      key = *ended;
      break;
    }
  }
  cursor = field.line().cursor();
  if (end < 1) end = 1;
  if (cursor < 1) cursor = 1;
  if (cursor > end) cursor = end;
  park_cursor();
}

namespace {

// The editing keys of qor_com's editor; Enter, Esc and any other extended
// key end it, any other character is typed.
constexpr line_key_code kInputScanEdits[] = {
    {scan_home, line_key::home},       {scan_ctrl_left, line_key::home},
    {scan_end, line_key::after_last},  {scan_ctrl_right, line_key::after_last},
    {scan_left, line_key::left},       {scan_right, line_key::right},
    {scan_ins, line_key::insert_mode}, {scan_del, line_key::del},
};
constexpr line_key_code kInputCharEdits[] = {
    {char_ctrl_backspace, line_key::clear},
    {char_backspace, line_key::backspace},
};

// The characters that replace an offered text.
bool printable(int c) { return c >= 32 && c < 127; }

// The editor ends with the insert shape of the cursor, the cursor hidden.
int finish_input(int key) {
  cursor_insert_shape();
  cursor_off_screen();
  return key;
}

}  // namespace

int edit_input_field(bool first, int key, int start, int row, int col, char* buffer, int length) {
  if (length < 2) return char_esc;
  buffer[length - 1] = 0;
  bool insert = true;
  line_editor line(buffer, length - 1, insert);
  if (first) {
    if (start > 0)
      line.place(start % length);
    else
      line.arm_replace();
    if (printable(key)) {
      line.edit(line_key::clear);
      line.type(static_cast<char>(key));
      line.first_key();
    }
  }
  cursor_by_insert_flag(insert);
  int width = length - 1 < 80 ? length - 1 : 80;
  for (;;) {
    char shown[81];
    std::memset(shown, ' ', sizeof shown);
    int n = line.end();
    std::memcpy(shown, buffer, static_cast<size_t>(n < width ? n : width));
    show_text_box(row, col, shown, width, width, false);
    set_cursor(col + line.cursor(), row);
    uint8_t b = read_byte();
    if (b == kConsumedKey) continue;
    if (b == kExtendedPrefix) {
      uint8_t scan = read_byte();
      line.first_key();
      const line_key* k = find_line_key(kInputScanEdits, scan);
      if (!k) return finish_input(scan);
      line.edit(*k);
      if (*k == line_key::insert_mode) cursor_by_insert_flag(insert);
      continue;
    }
    if (b == char_esc || b == char_enter) return finish_input(b);
    if (line.first_key() && printable(b)) line.edit(line_key::clear);
    if (const line_key* k = find_line_key(kInputCharEdits, b))
      line.edit(*k);
    else
      line.type(static_cast<char>(b));
  }
}

// The field covers columns 2 to 78 plus the marker at 79, inside an 80-column frame. The text
// buffer needs at least 79 characters, since text[78] is written as well.
int enter_job_header(int row, const char* header, char* text, const char* name) {
  if (module_side()) {
    open_clear_framed_window(row, 1, 80, 3, 1);
    char title[64];
    int n = name ? trim_right(name, 40) : 0;
    if (n > 0) {
      std::memcpy(title, " Enter file header for ", 23);
      std::memcpy(title + 23, name, static_cast<size_t>(n));
      title[23 + n] = ' ';
      // The fixed part has 23 characters and a blank closes the title: a name of 5 gives 29, the
      // longest name of 40 gives 64, just the size of title.
      n += 24;
    } else {
      std::memcpy(title, " Enter file header for ", 19);
      // Overwrites "file" with " job", so that 19 characters of the same text serve as the title
      // without a name.
      std::memcpy(title + 7, " job", 4);
      n = 19;
    }
    colour_reversed();
    put_text_at(row, 2, n, title);
    colour_normal();
  } else {
    open_window(row, 1, 80, 3);
    colour_frames();
    frame_box(row, 1, 80, 3, 1);
    colour_reversed();
    put_text_at(row, 2, 15, " Enter header: ");
    colour_normal();
  }
  std::memcpy(text, header, 77);
  text[77] = kFieldMarker;
  int mode = -1, key = 0, cursor = 1, end = 78;
  for (;;) {
    edit_field(mode, key, row + 1, 2, text, 78, 78, cursor, end);
    if (key == char_enter || key == char_esc) break;
    mode = 1;  // the field is drawn: edit on with the text as it stands
  }
  close_window();
  // On Esc the marker is still in text[77], so the text is not a usable header then.
  if (key == char_esc) return 1;
  // The marker goes; the header has 79 characters, so nothing past them
  // is written.
  text[77] = text[78] = ' ';
  return 0;
}

// Shows prompt, hint and legend, edits the line, and blanks them again. On return the text has a
// blank in place of the marker, whichever key ended it.
int input_line_dialog(int row, int col, int shown, int max_length, char* text, int& cursor, int& end,
                      int prompt_col, const char* prompt, int prompt_length, int hint_row, int hint_col,
                      const char* hint, int hint_length, int legend_row, int legend_col) {
  if (max_length < 2) max_length = 2;
  end = end < max_length ? end : max_length;
  if (end < 1) end = 1;
  cursor = cursor < end ? cursor : end;
  if (cursor < 1) cursor = 1;
  if (hint_length > 0) put_text_at(hint_row, hint_col, hint_length < 60 ? hint_length : 60, hint);
  show_field(legend_row, legend_col);
  int field_col = col;
  if (prompt_length > 0) {
    int n = prompt_length < 60 ? prompt_length : 60;
    put_text_at(row, prompt_col, n, prompt);
    write_chars(2, ": ");
    // A prompt of 10 characters at column 5 fills 5 to 14, the colon and blank take 15 and 16, and
    // the field starts at 17.
    field_col = prompt_col + prompt_length + 2;
  }
  // What the caller's buffer holds from end on is not part of the text; left there, edit_field
  // would count it in when it looks for the end.
  for (int p = end; p <= max_length; ++p) text[p - 1] = ' ';
  int key = 0;
  for (;;) {
    text[max_length - 1] = kFieldMarker;
    // Set anew in each round, so the field is drawn again after Ins or another key that does not
    // finish the dialog.
    int mode = -1;
    edit_field(mode, key, row, field_col, text, max_length, shown, cursor, end);
    text[max_length - 1] = ' ';
    if (key == char_esc || key == char_enter) break;
  }
  if (hint_length > 0) blank_at(hint_row, hint_col, hint_length < 60 ? hint_length : 60);
  blank_at(legend_row, legend_col, 40);
  int from = prompt_length > 0 ? prompt_col : col;
  int count = prompt_length > 0 ? prompt_length + shown + 2 : shown;
  // Blanking must stop at column 80: from 60 with a count of 30 is cut to 21.
  if (from + count - 1 > 80) count = 81 - from;
  if (count > 0) blank_at(row, from, count);
  // The file-name setting holds for one dialog; edit_field does not clear it, so a later plain
  // field would otherwise be filled with the data path.
  hot_key_context.file_field_end = nullptr;
  return key == char_esc ? 1 : 0;
}

// ---------------------------------------------------------------- module side

namespace {

constexpr int kReviewMinimumBytes = 3840;
constexpr int kReviewReserveBytes = 2840;


// The value in the field's text: 0 parsed, else the column where the parse
// stopped (1-based); too_large when an integer does not fit.
int parse_field(bool real, int variable, int width, float& value, int32_t& number, bool& too_large, bool& read_error) {
  char* text = field_editors.number_text.data();
  too_large = false;
  read_error = false;
  int16_t position = 1;
  bool ok = false, range = false;
  if (!real) {
    int32_t n = number;
    read_int4_at(text, width, position, width - 1, n, ok, range);
    if (ok) number = n;
    too_large = range;
    return ok ? 0 : position;
  }
  int first = 0;
  while (first < width - 1 && text[first] == ' ') ++first;
  if (variable == 0 || text[first] != '\'') {
    float v = value;
    read_real_at(text, width, position, width - 1, &v, false, ok, range);
    if (ok) value = v;
    return ok ? 0 : position;
  }
  // A value label between apostrophes, upper-cased, at most 8 characters.
  char label[8];
  std::memset(label, ' ', sizeof label);
  int p = first + 1, n = 0;
  while (p < width - 1 && text[p] != '\'') {
    char c = text[p];
    if (n < 8) {
      label[n++] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    } else {
      text[p] = ' ';
    }
    ++p;
  }
  float v = value;
  int r = lookup_text_value(true, variable, label, v);
  if (r == 0) value = v;
  if (r == 2) read_error = true;
  return r == 1 ? first + 1 : 0;
}

void show_value(int row, int col, int width, int decimals, bool real, float value, int32_t number) {
  colour_active_text();
  blank_at(row, col, width);
  colour_active_text();
  set_write_pos(row, col);
  write_char(' ');
  int16_t start = 0, column = 1;
  if (real)
    put_real8_with(static_cast<double>(value), width - 1, decimals, start, column, nf_screen);
  else
    format_int(number, width - 1, start, column, nf_screen);
  colour_normal();
}

}  // namespace

namespace {

// Where a number field and its companions stand: the key legend (shown
// when legend is 1) and the message area of a refused number.
struct number_layout {
  int row, col, width;
  int legend, legend_row, legend_col;
  int message_row, message_col;
  int decimals;
};

// One call of edit_number_field: the value it edits through edit_field's
// text, and what it shows and sets beside the field until it closes.
class number_field {
 public:
  number_field(const number_layout& at, bool real, float& value, int32_t& number)
      : at_(at), real_(real), value_(value), number_(number) {}

  // The help lines of a variable field and of a field whose variable's
  // values F1 reviews (each takes F9 away), the legend, the number format
  // of the field; the text made from the value when the caller's end asks
  // for it (end at the field's width).
  void open(int end) {
    std::memset(output_line, ' ', kOutputLineLength);
    if (hot_key_context.variable_field_end) {
      show_help_line(2);
      hot_key_context.fkey_table[8] = 0;
      help_shown_ = true;
    }
    if (real_ && number_ != 0) {
      variable_ = number_ < 0 ? -number_ : number_;
      show_help_line(3);
      hot_key_context.fkey_table[8] = 0;
      help_shown_ = true;
    }
    if (at_.legend == 1) show_field(at_.legend_row, at_.legend_col);
    saved_format_ = number_format;
    number_format.width = static_cast<int16_t>(at_.width - 1);
    number_format.decimals = static_cast<int16_t>(at_.decimals);
    if (end == at_.width) refill();
    field_editors.number_text[at_.width - 1] = kFieldMarker;
  }

  // Whether F1 reviews the values of a variable.
  bool reviews() const { return variable_ != 0; }

  // F1: the review of all values of the variable, when the window save
  // area has room for it.  true when a value was picked.
  bool review() {
    int32_t free_bytes = 0;
    uint8_t* work = window_free_space(free_bytes);
    if (free_bytes < kReviewMinimumBytes) {
      beep_times(1);
      show_numbered_message(19);
      return false;
    }
    if (!review_all_values_hook) return false;
    clear_prompt_line();
    char name[8];
    std::memset(name, ' ', sizeof name);
    if (hot_key_context.variable_names) std::memcpy(name, hot_key_context.variable_names + (variable_ - 1) * 8, 8);
    float chosen = value_;
    int r = review_all_values_hook(variable_, name, number_ < 0, work, free_bytes - kReviewReserveBytes, at_.row,
                                   at_.col, 24 - at_.row, chosen);
    if (r >= 254) return false;
    value_ = chosen;
    number_ = -variable_;
    show();
    return true;
  }

  // Enter: true when the text gives the value (or a read error, already
  // reported, ends the field with the value as it was); else a beep, the
  // message, and the cursor where the reading stopped.
  bool take(int& cursor, int end) {
    bool too_large = false, read_error = false;
    int stop = parse_field(real_, variable_, at_.width, value_, number_, too_large, read_error);
    if (stop == 0) {
      if (!read_error) show();
      return true;
    }
    beep_times(1);
    colour_reversed();
    put_text_at(at_.message_row, at_.message_col, 12, too_large ? " Too  Large " : "  Correct it");
    colour_normal();
    cursor = stop < end ? stop : end;
    return false;
  }

  // Everything beside the field erased or given back; the text "*" again.
  void close() {
    colour_normal();
    if (at_.legend == 1) blank_at(at_.legend_row, at_.legend_col, 40);
    blank_at(at_.message_row, at_.message_col, 12);
    number_format = saved_format_;
    field_editors.number_text = number_text_at_rest();
    if (help_shown_) clear_prompt_line();
    hot_key_context.variable_field_end = nullptr;
    hot_key_context.fkey_table[8] = kKeyAvailable;
  }

 private:
  // The text from the value, unless a typed label is kept: the number is
  // formatted into the scratch text, then copied right-aligned in the
  // field's width, so that the text reaches the marker and its drawing
  // covers whatever the field showed before (an accepted value shown one
  // column further right, a longer text).
  void refill() {
    if (real_ && variable_ && field_editors.number_text[0] == '\'') return;
    std::memset(field_editors.number_text.data(), ' ', static_cast<size_t>(at_.width));
    int16_t start = 0, column = 1;
    if (real_)
      put_real8_with(static_cast<double>(value_), at_.width - 1, at_.decimals, start, column, 0);
    else
      format_int(number_, at_.width - 1, start, column, 0);
    int n = start < at_.width - 1 ? start : at_.width - 1;
    std::memcpy(field_editors.number_text.data(), number_scratch(), static_cast<size_t>(n));
  }

  void show() { show_value(at_.row, at_.col, at_.width, at_.decimals, real_, value_, number_); }

  number_layout at_;
  bool real_;
  float& value_;
  int32_t& number_;
  int variable_ = 0;  // the variable whose labels and values apply, 0 none
  bool help_shown_ = false;
  number_format_record saved_format_{};
};

}  // namespace

int edit_number_field(int row, int col, int width, int& cursor, int& end, bool real, int legend, int legend_row,
                      int legend_col, int message_row, int message_col, int decimals, float& value,
                      int32_t& number) {
  if (width < 2) width = 2;
  if (width > 80) width = 80;
  number_field field({row, col, width, legend, legend_row, legend_col, message_row, message_col, decimals}, real,
                     value, number);
  field.open(end);
  int result = 1;
  int mode = -1, key = 0;
  for (;;) {
    edit_field(mode, key, row, col, field_editors.number_text.data(), width, width, cursor, end);
    if (key == char_esc) break;
    if (key == bios_word(scan_f1) && field.reviews()) {
      if (field.review()) {
        result = 0;
        break;
      }
      continue;  // with the mode edit_field left: a field not edited on since its first call is drawn again
    }
    if (key == char_enter && field.take(cursor, end)) {
      result = 0;
      break;
    }
    mode = 1;  // any other key, or a refused number: editing goes on
  }
  field.close();
  return result;
}

// Both bounds are allowed values. The message stays on the screen, so the caller has to remove it.
int check_bounds(int row, int col, int32_t value, int32_t lower, int32_t upper) {
  if (value >= lower && value <= upper) return 0;
  colour_reversed();
  put_text_at(row, col, 12, value < lower ? " TOO  SMALL " : " TOO  LARGE ");
  colour_normal();
  beep_times(1);
  return 1;
}

int check_range(int row, int col, int16_t value, int16_t lower, int16_t upper) {
  return check_bounds(row, col, value, lower, upper);
}

int enter_integer(int row, int col, int width, int& cursor, int& end, bool real, int legend, int legend_row,
                  int legend_col, int message_row, int message_col, int decimals, float& value, int32_t& number) {
  // For a real field this stays 0 and passes the bounds check, so just integers are limited. The
  // caller's number is written after the check: 40000 is refused, shown again for correction, and
  // has not reached number.
  int32_t integer = real ? 0 : number;
  for (;;) {
    if (edit_number_field(row, col, width, cursor, end, real, legend, legend_row, legend_col, message_row,
                          message_col, decimals, value, real ? number : integer))
      return 1;
    if (check_bounds(message_row, message_col, integer, -32767, 32767) == 0) {
      if (!real) number = integer;
      return 0;
    }
    end = width;  // show the number again for the next try
  }
}

int lookup_text_value(bool text_to_value, int variable, char* label8, float& value) {
  const value_label_source_record& src = value_label_source;
  if (src.handle < 0 || variable < 1 || variable > src.variables) return 1;
  uint8_t count_bytes[2], offset_bytes[4];
  if (read_block_checked(src.handle, src.counts_at + 2 * (variable - 1), count_bytes, 2) ||
      read_block_checked(src.handle, src.offsets_at + 4 * (variable - 1), offset_bytes, 4))
    return 2;
  int count = static_cast<int16_t>(count_bytes[0] | count_bytes[1] << 8);
  int32_t offset = src.entries_at + get_le32(offset_bytes);
  if (count <= 0) return 1;
  // A count whose entries could not be one far block is damage, not labels.
  if (count > kMaxFarCopy / kTextValueEntryBytes) return 2;
  uint32_t block = 0;
  if (alloc_block(kTextValueEntryBytes * count, block)) return 2;
  uint8_t* labels = far_ptr(block);
  if (!labels || read_block_checked(src.handle, offset, labels, kTextValueEntryBytes * count)) {
    free_blocks(true);
    return 2;
  }
  int result = 1;
  for (int i = 0; i < count && result; ++i) {
    const uint8_t* e = labels + i * kTextValueEntryBytes;
    if (text_to_value) {
      if (std::memcmp(e + 4, label8, 8) == 0) {
        std::memcpy(&value, e, 4);
        result = 0;
      }
    } else {
      float v;
      std::memcpy(&v, e, 4);
      if (std::memcmp(&v, &value, 4) == 0) {
        std::memcpy(label8, e + 4, 8);
        result = 0;
      }
    }
  }
  free_blocks(true);
  return result;
}

void wait_key_message_line() {
  int row = screen_rows();
  press_any_key_at(row, 1, true);
  blank_at(row, 1, 80);
}

// Copies text without its outer blanks into output_line and moves column past it: "  ab " at
// column 10 puts "ab" there and makes column 12. Inner blanks stay.
void skip_blank_chars(int16_t& column, int length, const char* text) {
  int a = 0, b = length;
  while (a < b && is_blank(text[a])) ++a;
  while (b > a && is_blank(text[b - 1])) --b;
  int n = b - a;
  // Text that would pass the end of the line is cut; with a column below 1 or no room left,
  // nothing is copied and column stays.
  if (column < 1 || column + n - 1 > kOutputLineLength) n = column >= 1 ? kOutputLineLength - column + 1 : 0;
  if (n <= 0) return;
  std::memcpy(output_line + column - 1, text + a, static_cast<size_t>(n));
  column = static_cast<int16_t>(column + n);
}

// Gives a reference, so callers can set an item as well as read it. The order of the table is the
// numbering, from 0 to 8; a negative n means the first item and one past the end the last.
int16_t& config_item(int n) {
  shared_state_record& s = shared_state;
  int16_t* const items[] = {&s.data_file_state, &s.selection_state, &s.weight_variable, &s.report_style,
                            &s.macro_key_check, &s.qpl_run_state,   &s.header_flags,    &s.from_main_menu,
                            &s.speed_click_beep};
  constexpr int count = sizeof items / sizeof items[0];
  return *items[n < 0 ? 0 : n >= count ? count - 1 : n];
}

}  // namespace qor
