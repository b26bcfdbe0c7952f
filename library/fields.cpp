#include "library/fields.h"

#include <cstring>

#include "library/bindings.h"
#include "library/bytes.h"
#include "library/dos.h"
#include "library/keys.h"
#include "library/messages.h"
#include "library/numbers.h"
#include "library/options.h"
#include "library/screen.h"
#include "library/state.h"
#include "library/text.h"
#include "library/windows.h"

namespace qor {

bool field_insert_mode = true;
value_label_source_record value_label_source;
review_values_fn review_all_values_hook = nullptr;
field_chooser_fn field_file_chooser = nullptr;
char number_field_text[82];

namespace {
int cancel_prompt(const char*, char*, const char*, int&, const char*) { return 1; }
int refuse_name(char*) { return 1; }
}  // namespace

output_file_prompt_fn output_file_prompt_hook = cancel_prompt;
check_file_name_fn check_file_name = refuse_name;

namespace {

// The characters edit_field compares against besides the scan codes of
// Home, End, Left, Right, Ins and Del (keys.h).
enum edit_char : uint8_t {
  char_backspace = 0x08, char_ctrl_backspace = 0x7F, char_esc = 0x1B, char_ctrl_enter = 0x0A, char_enter = 0x0D,
};
constexpr uint8_t kHotKeyUsed = kConsumedKey;
constexpr int kFileMaskLength = 5;  // "*.qor"

bool is_blank(char c) { return c == ' ' || c == 0; }

// Position after the last character that is neither blank nor NUL among
// positions 1 .. limit.
int text_end(const char* text, int limit) {
  int end = limit;
  while (end > 0 && is_blank(text[end - 1])) --end;
  return end + 1;
}

void park_cursor() { set_cursor(1, row_from_bottom(-1)); }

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
  end = text_end(text, limit);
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
  field_insert_mode = true;
  value_label_source = value_label_source_record{};
  review_all_values_hook = nullptr;
  field_file_chooser = nullptr;
  output_file_prompt_hook = cancel_prompt;
  check_file_name = refuse_name;
  std::memset(number_field_text, ' ', sizeof number_field_text);
  number_field_text[0] = '*';
}

void draw_field_text(const char* text, int max_length, int shown, int from, int end, int col, int row) {
  if (shown < 1 || max_length < 1) return;
  colour_active_text();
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
  if (col + shown - 1 <= 81 && rows >= 1) {
    colour_frames();
    put_char_at(row + rows - 1, col + shown - 1, static_cast<uint8_t>(text[max_length - 1]));
  }
  colour_normal();
}

void edit_field(int& mode, int& key, int row, int col, char* text, int max_length, int shown, int& cursor,
                int& end) {
  if (max_length < 2) max_length = 2;
  if (shown < 1) shown = 1;
  int limit = max_length - 1;
  if (limit > kFieldSaveLength) limit = kFieldSaveLength;

  // Entry.
  cursor_by_insert_flag(field_insert_mode);
  bool replace = mode < 0 && cursor == 1;
  if (mode < 0) mode = 0;
  hot_key_context.field_text = text;
  end = text_end(text, limit);
  char saved[kFieldSaveLength];
  std::memcpy(saved, text, static_cast<size_t>(limit));
  auto enter_field = [&] {
    if (hot_key_context.file_field_end) fill_file_field(text, max_length, end);
    if (cursor < 1) cursor = 1;
    if (cursor > end) cursor = end;
    if (mode == 0) draw_field_text(text, max_length, shown, 1, end, col, row);
  };
  enter_field();

  bool first = true;
  for (;;) {
    place_cursor(row, col, shown, cursor);
    uint8_t b = read_byte();
    if (first) {
      cursor_by_insert_flag(field_insert_mode);
      first = false;
    }
    if (b == kHotKeyUsed) continue;
    bool was_replace = replace;
    replace = false;
    bool changed = false;

    if (b == 0) {
      uint8_t scan = read_byte();
      switch (scan) {
        case 0:  // the pair 0, 0: Enter, with the field redrawn
          draw_field_text(text, max_length, shown, 1, end, col, row);
          key = char_enter;
          goto done;
        case scan_home: cursor = 1; break;
        case scan_end: cursor = end; break;
        case scan_left: if (cursor > 1) --cursor; break;
        case scan_right: if (cursor < end) ++cursor; break;
        case scan_ins:
          field_insert_mode = !field_insert_mode;
          cursor_by_insert_flag(field_insert_mode);
          key = 256 * scan;
          goto done;
        case scan_del:
          if (end > 1 && cursor < end) {
            std::memmove(text + cursor - 1, text + cursor, static_cast<size_t>(end - 1 - cursor));
            text[end - 2] = ' ';
            --end;
            changed = true;
          }
          break;
        case scan_up:
        case scan_down: key = char_enter; goto done;
        default: key = 256 * scan; goto done;
      }
    } else if (b == char_backspace) {
      if (cursor > 1) {
        std::memmove(text + cursor - 2, text + cursor - 1, static_cast<size_t>(end - cursor));
        text[end - 2] = ' ';
        --end;
        --cursor;
        changed = true;
      }
    } else if (b == char_ctrl_backspace) {
      std::memset(text, ' ', static_cast<size_t>(limit));
      // Blank the whole field on the screen: a redraw from the new end
      // would leave the old text standing beside the cursor.
      draw_field_text(text, max_length, shown, 1, limit, col, row);
      cursor = 1;
      end = 1;
      enter_field();
      changed = true;
    } else if (b == char_esc) {
      std::memcpy(text, saved, static_cast<size_t>(limit));
      end = text_end(text, limit);
      cursor = 1;
      draw_field_text(text, max_length, shown, 1, end, col, row);
      key = char_esc;
      goto done;
    } else if (b == char_ctrl_enter) {
      key = kKeyCtrlEnter;
      goto done;
    } else if (b == char_enter) {
      macro_state.ready = 1;
      if (hot_key_context.file_field_end && holds_wildcard(text, end)) {
        int r = field_file_chooser ? field_file_chooser(text, max_length, end) : 2;
        macro_state.ready = 1;
        if (r == 1) {
          key = char_enter;
          goto done;
        }
        if (r != 2) {
          sound_tones();
          close_window();
        }
        end = text_end(text, limit);
        if (cursor > end) cursor = end;
        draw_field_text(text, max_length, shown, 1, end, col, row);
        continue;
      }
      key = char_enter;
      goto done;
    } else if ((b >= 1 && b <= 6) || (b >= 14 && b <= 25) || b >= 32) {
      if (was_replace && cursor == 1 && b > 31) {
        std::memset(text, ' ', static_cast<size_t>(limit));
        end = 1;
        draw_field_text(text, max_length, shown, 1, limit, col, row);
      }
      if (cursor < max_length && cursor <= limit) {
        if (field_insert_mode) {
          int last = end - 1 < limit ? end - 1 : limit;  // characters in use
          if (last >= limit) last = limit - 1;           // the last one drops off
          if (last >= cursor) std::memmove(text + cursor, text + cursor - 1, static_cast<size_t>(last - cursor + 1));
        }
        text[cursor - 1] = static_cast<char>(b);
        end = (end < limit ? end : limit) + 1;
        ++cursor;
        changed = true;
      }
    } else {
      key = b;  // any other control character ends the call
      goto done;
    }
    if (changed) draw_field_text(text, max_length, shown, cursor, end, col, row);
  }
done:
  if (end < 1) end = 1;
  if (cursor < 1) cursor = 1;
  if (cursor > end) cursor = end;
  park_cursor();
}

int edit_input_field(bool first, int key, int start, int row, int col, char* buffer, int length) {
  if (length < 2) return char_esc;
  buffer[length - 1] = 0;
  int cursor = 0;
  bool replace = false;
  bool insert = true;
  auto printable = [](int c) { return c >= 32 && c < 127; };
  auto text_length = [&] { return static_cast<int>(std::strlen(buffer)); };
  auto clear = [&] { std::memset(buffer, 0, static_cast<size_t>(length)); };
  auto put = [&](int c) {
    int n = text_length();
    if (cursor >= length - 1) return;
    if (insert) {
      int last = n < length - 1 ? n : length - 2;  // the last byte falls off
      std::memmove(buffer + cursor + 1, buffer + cursor, static_cast<size_t>(last - cursor > 0 ? last - cursor : 0));
      buffer[last + 1 < length - 1 ? last + 1 : length - 1] = 0;
    }
    while (text_length() < cursor) buffer[text_length()] = ' ';  // no hole before the cursor
    buffer[cursor] = static_cast<char>(c);
    ++cursor;
  };
  if (first) {
    if (start > 0) {
      cursor = start % length;
    } else {
      cursor = 0;
      replace = true;
    }
    if (cursor > text_length()) cursor = text_length();
    if (printable(key)) {
      clear();
      cursor = 0;
      put(key);
      replace = false;
    }
  }
  cursor_by_insert_flag(insert);
  int result = char_enter;
  char shown[81];
  int width = length - 1 < 80 ? length - 1 : 80;
  for (;;) {
    std::memset(shown, ' ', sizeof shown);
    std::memcpy(shown, buffer, static_cast<size_t>(text_length() < width ? text_length() : width));
    show_text_box(row, col, shown, width, width, false);
    set_cursor(col + cursor, row);
    uint8_t b = read_byte();
    if (b == kHotKeyUsed) continue;
    if (b == 0) {
      uint8_t scan = read_byte();
      replace = false;
      int n = text_length();
      switch (scan) {
        case scan_home: case scan_ctrl_left: cursor = 0; break;
        case scan_end: case scan_ctrl_right: {
          int t = trim_right(buffer, n);
          cursor = t < length - 1 ? t : length - 1;
          break;
        }
        case scan_left: if (cursor > 0) --cursor; break;
        case scan_right: if (cursor < n) ++cursor; break;
        case scan_ins: insert = !insert; cursor_by_insert_flag(insert); break;
        case scan_del:
          if (cursor < n) std::memmove(buffer + cursor, buffer + cursor + 1, static_cast<size_t>(n - cursor));
          break;
        default: result = scan; goto done;
      }
      continue;
    }
    if (b == char_esc) {
      result = char_esc;
      break;
    }
    if (b == char_enter) {
      result = char_enter;
      break;
    }
    if (printable(b) && replace) {
      clear();
      cursor = 0;
    }
    replace = false;
    if (b == char_ctrl_backspace) {
      clear();
      cursor = 0;
    } else if (b == char_backspace) {
      int n = text_length();
      if (cursor > 0 && cursor <= n) {
        std::memmove(buffer + cursor - 1, buffer + cursor, static_cast<size_t>(n - cursor + 1));
        --cursor;
      }
    } else {
      put(b);
    }
  }
done:
  cursor_insert_shape();
  cursor_off_screen();
  return result;
}

int enter_job_header(int row, const char* header, char* text, const char* name) {
  if (module_side()) {
    open_clear_framed_window(row, 1, 80, 3, 1);
    char title[64];
    int n = name ? trim_right(name, 40) : 0;
    if (n > 0) {
      std::memcpy(title, " Enter file header for ", 23);
      std::memcpy(title + 23, name, static_cast<size_t>(n));
      title[23 + n] = ' ';
      n += 24;
    } else {
      std::memcpy(title, " Enter file header for ", 19);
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
  if (key == char_esc) return 1;
  // The marker goes; the header has 79 characters, so nothing past them
  // is written.
  text[77] = text[78] = ' ';
  return 0;
}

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
    field_col = prompt_col + prompt_length + 2;
  }
  for (int p = end; p <= max_length; ++p) text[p - 1] = ' ';
  int key = 0;
  for (;;) {
    text[max_length - 1] = kFieldMarker;
    int mode = -1;
    edit_field(mode, key, row, field_col, text, max_length, shown, cursor, end);
    text[max_length - 1] = ' ';
    if (key == char_esc || key == char_enter) break;
  }
  if (hint_length > 0) blank_at(hint_row, hint_col, hint_length < 60 ? hint_length : 60);
  blank_at(legend_row, legend_col, 40);
  int from = prompt_length > 0 ? prompt_col : col;
  int count = prompt_length > 0 ? prompt_length + shown + 2 : shown;
  if (from + count - 1 > 80) count = 81 - from;
  if (count > 0) blank_at(row, from, count);
  hot_key_context.file_field_end = nullptr;
  return key == char_esc ? 1 : 0;
}

// ---------------------------------------------------------------- module side

namespace {

constexpr int kReviewMinimumBytes = 3840;
constexpr int kReviewReserveBytes = 2840;
constexpr int kLabelEntryBytes = 14;


// The value in the field's text: 0 parsed, else the column where the parse
// stopped (1-based); too_large when an integer does not fit.
int parse_field(bool real, int variable, int width, float& value, int32_t& number, bool& too_large, bool& read_error) {
  too_large = false;
  read_error = false;
  int16_t position = 1;
  bool ok = false, range = false;
  if (!real) {
    int32_t n = number;
    read_int4_at(number_field_text, width, position, width - 1, n, ok, range);
    if (ok) number = n;
    too_large = range;
    return ok ? 0 : position;
  }
  int first = 0;
  while (first < width - 1 && number_field_text[first] == ' ') ++first;
  if (variable == 0 || number_field_text[first] != '\'') {
    float v = value;
    read_real_at(number_field_text, width, position, width - 1, &v, false, ok, range);
    if (ok) value = v;
    return ok ? 0 : position;
  }
  // A value label between apostrophes, upper-cased, at most 8 characters.
  char label[8];
  std::memset(label, ' ', sizeof label);
  int p = first + 1, n = 0;
  while (p < width - 1 && number_field_text[p] != '\'') {
    char c = number_field_text[p];
    if (n < 8) {
      label[n++] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    } else {
      number_field_text[p] = ' ';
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

int edit_number_field(int row, int col, int width, int& cursor, int& end, bool real, int legend, int legend_row,
                      int legend_col, int message_row, int message_col, int decimals, float& value,
                      int32_t& number) {
  if (width < 2) width = 2;
  if (width > 80) width = 80;
  std::memset(output_line, ' ', kOutputLineLength);
  bool help_shown = false;
  if (hot_key_context.variable_field_end) {
    show_help_line(2);
    hot_key_context.fkey_table[8] = 0;
    help_shown = true;
  }
  int variable = 0;
  if (real && number != 0) {
    variable = number < 0 ? -number : number;
    show_help_line(3);
    hot_key_context.fkey_table[8] = 0;
    help_shown = true;
  }
  if (legend == 1) show_field(legend_row, legend_col);
  number_format_record saved_format = number_format;
  number_format.width = static_cast<int16_t>(width - 1);
  number_format.decimals = static_cast<int16_t>(decimals);

  if (end == width) {
    bool keep_label = real && variable && number_field_text[0] == '\'';
    if (!keep_label) {
      std::memset(number_field_text, ' ', static_cast<size_t>(width));
      int16_t start = 0, column = 1;
      // The number is formatted into the scratch text, then copied: right
      // aligned in the field's width, so that the text reaches the marker
      // and its drawing covers whatever the field showed before (an
      // accepted value shown one column further right, a longer text).
      if (real)
        put_real8_with(static_cast<double>(value), width - 1, decimals, start, column, 0);
      else
        format_int(number, width - 1, start, column, 0);
      int n = start < width - 1 ? start : width - 1;
      std::memcpy(number_field_text, number_scratch, static_cast<size_t>(n));
    }
  }
  number_field_text[width - 1] = kFieldMarker;

  int result = 1;
  int mode = -1, key = 0;
  for (;;) {
    edit_field(mode, key, row, col, number_field_text, width, width, cursor, end);
    if (key == char_esc) {
      result = 1;
      break;
    }
    if (key == 256 * scan_f1 && variable) {
      int32_t free_bytes = 0;
      uint8_t* work = window_free_space(free_bytes);
      if (free_bytes < kReviewMinimumBytes) {
        beep_times(1);
        show_numbered_message(19);
        continue;
      }
      if (!review_all_values_hook) continue;
      clear_prompt_line();
      char name[8];
      std::memset(name, ' ', sizeof name);
      if (hot_key_context.variable_names)
        std::memcpy(name, hot_key_context.variable_names + (variable - 1) * 8, 8);
      float chosen = value;
      int r = review_all_values_hook(variable, name, number < 0, work, free_bytes - kReviewReserveBytes, row, col,
                                     24 - row, chosen);
      if (r < 254) {
        value = chosen;
        number = -variable;
        show_value(row, col, width, decimals, real, value, number);
        result = 0;
        break;
      }
      continue;
    }
    if (key == char_enter) {
      bool too_large = false, read_error = false;
      int stop = parse_field(real, variable, width, value, number, too_large, read_error);
      if (stop == 0) {
        if (!read_error) show_value(row, col, width, decimals, real, value, number);
        result = 0;
        break;
      }
      beep_times(1);
      colour_reversed();
      put_text_at(message_row, message_col, 12, too_large ? " Too  Large " : "  Correct it");
      colour_normal();
      cursor = stop < end ? stop : end;
      mode = 1;
      continue;
    }
    mode = 1;  // any other key: editing goes on
  }
  colour_normal();
  if (legend == 1) blank_at(legend_row, legend_col, 40);
  blank_at(message_row, message_col, 12);
  number_format = saved_format;
  std::memset(number_field_text, ' ', sizeof number_field_text);
  number_field_text[0] = '*';
  if (help_shown) clear_prompt_line();
  hot_key_context.variable_field_end = nullptr;
  hot_key_context.fkey_table[8] = kKeyAvailable;
  return result;
}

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
  if (count > kMaxFarCopy / kLabelEntryBytes) return 2;
  uint32_t block = 0;
  if (alloc_block(kLabelEntryBytes * count, block)) return 2;
  uint8_t* labels = far_ptr(block);
  if (!labels || read_block_checked(src.handle, offset, labels, kLabelEntryBytes * count)) {
    free_blocks(true);
    return 2;
  }
  int result = 1;
  for (int i = 0; i < count && result; ++i) {
    const uint8_t* e = labels + i * kLabelEntryBytes;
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

void skip_blank_chars(int16_t& column, int length, const char* text) {
  int a = 0, b = length;
  while (a < b && is_blank(text[a])) ++a;
  while (b > a && is_blank(text[b - 1])) --b;
  int n = b - a;
  if (column < 1 || column + n - 1 > kOutputLineLength) n = column >= 1 ? kOutputLineLength - column + 1 : 0;
  if (n <= 0) return;
  std::memcpy(output_line + column - 1, text + a, static_cast<size_t>(n));
  column = static_cast<int16_t>(column + n);
}

int16_t& config_item(int n) {
  shared_state_record& s = shared_state;
  int16_t* const items[] = {&s.data_file_state, &s.selection_state, &s.weight_variable, &s.report_style,
                            &s.macro_key_check, &s.qpl_run_state,   &s.header_flags,    &s.from_main_menu,
                            &s.speed_click_beep};
  constexpr int count = sizeof items / sizeof items[0];
  return *items[n < 0 ? 0 : n >= count ? count - 1 : n];
}

}  // namespace qor
