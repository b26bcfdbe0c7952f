#include "customise/settings.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "customise/colours.h"
#include "customise/cus_start.h"
#include "customise/usermenu.h"
#include "library/conf.h"
#include "library/dos.h"
#include "library/fields.h"
#include "library/keys.h"
#include "library/menus.h"
#include "library/messages.h"
#include "library/module_table.h"
#include "library/numbers.h"
#include "library/options.h"
#include "library/paths.h"
#include "library/screen.h"
#include "library/startup.h"
#include "library/state.h"
#include "library/text.h"
#include "library/windows.h"

namespace qor {

customiser_state_record customiser_state;

namespace {

constexpr int kFunctionKeyMask = 0x373;  // F1, F4, F5, F6, F8, F9
// Two characters packed in one word: the low byte is a carriage return, the high byte a form feed
// here and a line feed in the next constant.
constexpr int16_t kSeparatorFormFeed = 0x0C0D;
constexpr int16_t kSeparatorLineFeed = 0x0A0D;
constexpr int kWidths[4] = {79, 124, 132, 220};
constexpr int kDataPathWidth = 30;     // stored columns of data_path
constexpr int kScratchPathWidth = 10;
// Stored as the page length when 998 inches or more are entered.
constexpr int16_t kNoPageBreaks = 9999;

// How an item changes.
enum class step_kind {
  generic,       // min .. max and round again
  foreground,    // next_colour over its background
  page_length,
  page_number,
  data_path,
  scratch_path,  // generic, then the path when it becomes 2
  beep,          // generic, then the tone of the new length
  user_menu,
  lines,
  scheme,
};

// How its value is shown.
enum class shown_as {
  style,
  yes_when_one,
  yes_when_zero,
  width,
  inches,
  page_number,
  digit,
  data_path,
  scratch_path,
  programs,
  lines,
  port,
  colour,
  scheme,
};

// One row of the settings table. Where min equals max the item has no range: take_items leaves it
// unclamped and its step kind has its own code. Rows without write_back belong to actions that
// update the records or the colour table themselves.
struct setting_item {
  const char* label;
  int min, max;
  step_kind step;
  shown_as shown;
  int row, column;   // of the value
  bool write_back;   // the records are written from the items after its action
  int background;    // a foreground's background item
};

// The 24 settings, column by column: OUTPUT FORMAT, SYSTEM, SCREEN COLORS.
const setting_item kItems[kSettingItems + 1] = {
    {},
    {"f - Format:", 1, 4, step_kind::generic, shown_as::style, 6, 21, true, 0},
    {"c - Center titles:", 0, 1, step_kind::generic, shown_as::yes_when_one, 7, 24, true, 0},
    {"d - Date/time:", 0, 1, step_kind::generic, shown_as::yes_when_zero, 8, 24, true, 0},
    {"p - Paginate:", 0, 1, step_kind::generic, shown_as::yes_when_one, 9, 24, true, 0},
    {"g - semi-Graphs:", 0, 1, step_kind::generic, shown_as::yes_when_one, 10, 24, true, 0},
    {"w - output Width:", 1, 4, step_kind::generic, shown_as::width, 11, 24, true, 0},
    {"l - page Length:", 0, 0, step_kind::page_length, shown_as::inches, 12, 22, false, 0},
    {"# - page number:", 0, 0, step_kind::page_number, shown_as::page_number, 13, 24, false, 0},
    {"b - Beep length:", 0, 9, step_kind::beep, shown_as::digit, 6, 56, true, 0},
    {"a - dAta path:", 0, 1, step_kind::data_path, shown_as::data_path, 7, 46, true, 0},
    {"s - Scratch path:", 1, 2, step_kind::scratch_path, shown_as::scratch_path, 8, 48, true, 0},
    {"m - Mouse speed:", 1, 9, step_kind::generic, shown_as::digit, 9, 56, true, 0},
    {"y - mouse 2-click delaY:", 1, 9, step_kind::generic, shown_as::digit, 10, 56, true, 0},
    {"u - User menu:", 0, 0, step_kind::user_menu, shown_as::programs, 11, 46, true, 0},
    {"e - rEsultsgrid lines:", 0, 0, step_kind::lines, shown_as::lines, 12, 55, false, 0},
    {"r - pRinter port:", 0, 7, step_kind::generic, shown_as::port, 13, 53, true, 0},
    {"1 - normal text:", 0, 15, step_kind::foreground, shown_as::colour, 6, 77, false, 21},
    {"2 - active text:", 0, 15, step_kind::foreground, shown_as::colour, 7, 77, false, 21},
    {"3 - active keys:", 0, 15, step_kind::foreground, shown_as::colour, 8, 77, false, 21},
    {"4 - gen. frames:", 0, 15, step_kind::foreground, shown_as::colour, 9, 77, false, 21},
    // A background is stored in three bits: 0..7, shown as stored.
    {"5 - gen. backgr:", 0, 7, step_kind::generic, shown_as::colour, 10, 77, false, 0},
    {"6 - windows fr.:", 0, 15, step_kind::foreground, shown_as::colour, 11, 77, false, 23},
    {"7 - windows ba.:", 0, 7, step_kind::generic, shown_as::colour, 12, 77, false, 0},
    {"o - glObal:", 0, 0, step_kind::scheme, shown_as::scheme, 13, 74, false, 0},
};

// These bounds are row numbers of kItems, as are the literal numbers passed to item(), so
// inserting or moving a row means changing them all.
constexpr int kFirstColourItem = 17;
constexpr int kLastColourItem = 23;
constexpr int kItemsPerColumn = 8;
constexpr int kMenuColumns[3] = {4, 30, 60};

constexpr char kKeyLine[] = " <cr>-OK   <esc>-undo changes   F9-help ";
constexpr char kNotice[] = "(c) the QOR developers";
constexpr char kShortLength[] = " 8.5\xF3length";
constexpr char kPageNumberRange[] = " 0<#<999 ";
constexpr int kEntryMessageRow = 14, kEntryMessageColumn = 27;

int length_of(const char* s) { return static_cast<int>(std::strlen(s)); }

// An option-text table of draw_option_value: the positions, then the texts.
std::vector<uint8_t> option_table(const std::vector<std::string>& texts) {
  std::vector<uint8_t> t;
  // Positions count from 1 and come before the texts, with one extra for the end. Four texts need
  // five position bytes, so the first text starts at 6; "brief", "short", "medium", "long" give 6,
  // 11, 16, 22 and the end 26.
  int at = static_cast<int>(texts.size()) + 2;
  for (const std::string& s : texts) {
    t.push_back(static_cast<uint8_t>(at));
    at += static_cast<int>(s.size());
  }
  // The end position lets the last text's length be found like the others', as the difference of
  // two neighbouring positions.
  t.push_back(static_cast<uint8_t>(at));
  for (const std::string& s : texts) t.insert(t.end(), s.begin(), s.end());
  return t;
}

struct screen_menu {
  std::vector<uint8_t> descriptor, grid, styles, schemes;
  int rows = 0, cols = 0;
  menu_description menu() const { return {.descriptor = descriptor, .grid = grid, .rows = rows, .cols = cols}; }
};

// Built on the first call and kept, so that drawing and key handling work on the same descriptor
// and grid.
const screen_menu& the_menu() {
  static const screen_menu m = [] {
    screen_menu s;
    std::vector<menu_column_texts> columns;
    for (int c = 0; c < 3; ++c) {
      menu_column_texts col{kMenuColumns[c], {}};
      // Items are numbered down the columns: the third column (c = 2) and fifth row (j = 5) give
      // item 21.
      for (int j = 1; j <= kItemsPerColumn; ++j) col.texts.emplace_back(kItems[c * kItemsPerColumn + j].label);
      columns.push_back(col);
    }
    s.descriptor = make_menu_descriptor(6, 1, columns);
    s.grid = make_menu_grid(s.descriptor, s.rows, s.cols);
    s.styles = option_table({"brief", "short", "medium", "long"});
    s.schemes = option_table({"   A", "   B", "   C", "   D", "MONO", "USER"});
    return s;
  }();
  return m;
}

// ---- the settings records and the snapshot an undo starts from

void take_snapshot() {
  settings_snapshot& s = customiser_state.snapshot;
  s.shared = shared_state;
  s.output = output_settings;
  std::memcpy(s.colours, colour_table, sizeof s.colours);
  s.launch = launch_settings;
  s.paths = path_settings;
  s.pointer = pointer_settings;
  s.tone = tone_factor;
  s.weight = weight_setting;
  s.user_menu_count = program_table.user_menu_count;
  std::memcpy(s.user_menu_entries, program_table.user_menu_entries, kUserMenuMax);
}

void restore_snapshot() {
  const settings_snapshot& s = customiser_state.snapshot;
  shared_state = s.shared;
  output_settings = s.output;
  std::memcpy(colour_table, s.colours, sizeof s.colours);
  launch_settings = s.launch;
  path_settings = s.paths;
  pointer_settings = s.pointer;
  tone_factor = s.tone;
  weight_setting = s.weight;
  program_table.user_menu_count = s.user_menu_count;
  std::memcpy(program_table.user_menu_entries, s.user_menu_entries, kUserMenuMax);
}

// Gives a reference, so callers both read and set items through it. Numbers start at 1, like the
// rows of kItems.
int& item(int n) { return customiser_state.item[n]; }

int clamp_item(int n, int v) { return std::clamp(v, kItems[n].min, kItems[n].max); }

// The digits of speed_click_beep as the configuration reader takes them.
void beep_digits(int& hundreds, int& tens, int& units) {
  const int scb = shared_state.speed_click_beep;
  units = scb % 10;
  tens = scb / 10 % 10;
  hundreds = scb / 100 % 10;
}

// Fills the items from the records, the reverse of write_back, and converts where the stored form
// differs from the one stepped on the screen. The page number has no copy here; it is drawn from
// its record.
void take_items() {
  shared_state_record& s = shared_state;
  output_settings_record& o = output_settings;
  for (int& v : customiser_state.item) v = 0;
  // The colours at the start of a pass count as the user's own, even if they equal one of the
  // fixed schemes.
  item(24) = kSchemeUser;
  item(1) = s.report_style;
  item(2) = (s.header_flags & 4) ? 1 : 0;
  item(3) = s.header_flags & 1;
  item(4) = o.page_separator == kSeparatorFormFeed ? 1 : 0;
  item(5) = o.semigraphics - 1;
  // A stored width that is not in kWidths leaves the item at 1, which stands for 79 columns.
  item(6) = 1;
  for (int i = 0; i < 4; ++i)
    if (o.page_width == kWidths[i]) item(6) = i + 1;
  // Six lines make an inch, plus one inch added: 60 lines show as 11.0. The value for no page
  // breaks, 9999, would give 1667.5 and is capped at 999.
  customiser_state.inches = std::min(999.0f, static_cast<float>(o.page_length / 6.0 + 1.0));
  int hundreds = 0, tens = 0, units = 0;
  beep_digits(hundreds, tens, units);
  item(9) = units;
  item(10) = field_is_blank(path_settings.data_path, kDataPathWidth) ? 0 : 1;
  item(11) = s.scratch_mode;
  item(12) = hundreds;
  item(13) = tens;
  item(14) = program_table.user_menu_count;
  // Slot 1 holds the chosen number of lines; slot 0 is set to 25 during a pass and on leaving.
  item(15) = s.screen_lines[1];
  item(16) = launch_settings.printer_port;
  // Every stepped item starts inside its range, so that whatever it writes
  // back is a value the configuration reader keeps.
  for (int n = 1; n <= kSettingItems; ++n)
    if (kItems[n].max > kItems[n].min) item(n) = clamp_item(n, item(n));
  // The test above looks at the first 30 columns; this clears the bytes after them as well.
  if (item(10) == 0) std::memset(path_settings.data_path, ' ', sizeof path_settings.data_path);
  customiser_state.data_path_changed = false;
}

// The values are matched by position, so items 17 to 23 must keep the order in which colour_items
// declares its members.
colour_items items_to_colours() {
  return colour_items{item(17), item(18), item(19), item(20), item(21), item(22), item(23)};
}

// Brings the table into the form the items can express: the blink bits go, and active text, active
// keys and frames take the normal text's background. Slots 6 and 8 are derived anew. In scheme A,
// slot 5 is 0x17, so the window background is 1 and slot 8 becomes 0x10.
void split_and_compose() {
  colour_items c = split_colours(colour_table, customiser_state.monochrome);
  item(17) = c.normal;
  item(18) = c.active_text;
  item(19) = c.active_keys;
  item(20) = c.frames;
  item(21) = c.background;
  item(22) = c.window_frame;
  item(23) = c.window_background;
  compose_colours(c, colour_table);
}

// Stores all items that have a record of their own, not just the one that changed. That is why
// take_items clamps them first: an odd value in one setting would otherwise be written when
// another is stepped.
void write_back() {
  shared_state_record& s = shared_state;
  output_settings_record& o = output_settings;
  s.report_style = static_cast<int16_t>(item(1));
  // Date/time sets or clears the two lowest bits together, though take_items reads just the
  // lowest. With both settings at 1 the result is 3 + 4 = 7.
  s.header_flags = static_cast<int16_t>((item(3) == 1 ? 3 : 0) + (item(2) == 1 ? 4 : 0));
  o.page_separator = item(4) == 0 ? kSeparatorLineFeed : kSeparatorFormFeed;
  o.semigraphics = static_cast<int16_t>(item(5) + 1);
  o.page_width = static_cast<int16_t>(kWidths[std::clamp(item(6), 1, 4) - 1]);
  s.scratch_mode = static_cast<int16_t>(item(11));
  pointer_settings.click_delay = static_cast<int16_t>(item(13) * 1000);
  pointer_settings.speed_x = pointer_settings.speed_y = static_cast<int16_t>(item(12));
  // Packs three digits into one number: speed 3, delay 5 and beep 2 give 352. The item ranges end
  // at 9, so no digit runs into the next.
  s.speed_click_beep = static_cast<int16_t>(item(12) * 100 + item(13) * 10 + item(9));
  launch_settings.printer_port = static_cast<int16_t>(item(16));
}

void park_cursor() { set_cursor(1, row_from_bottom(-1)); }

// ---- drawing

void put_number(int row, int column, int value, int width) {
  set_write_pos(row, column);
  int16_t start = 0, col = 0;
  format_int(value, width, start, col, nf_screen);
}

void put_text(int row, int column, const std::string& text) {
  put_text_at(row, column, static_cast<int>(text.size()), text.c_str());
}

// A path setting as text: zero bytes (a checked path's end) shown as blanks.
std::string path_text(const char* field, int width) {
  std::string t(field, static_cast<size_t>(width));
  std::replace(t.begin(), t.end(), '\0', ' ');
  return t;
}

// Draws in the active text colour and goes back to the normal one, on which later drawing may
// rely. Page length, page number and the two paths take their text from the state or the records,
// not from the item.
void draw_value(int n) {
  const setting_item& it = kItems[n];
  const screen_menu& m = the_menu();
  const int v = item(n);
  colour_active_text();
  switch (it.shown) {
    case shown_as::style:
      draw_option_value(it.row, it.column, 7, v, m.styles);
      break;
    case shown_as::yes_when_one:
    case shown_as::yes_when_zero:
      // Both kinds share one comparison: a 0 in a yes_when_zero item makes both sides false, so
      // they are equal and the answer is yes.
      put_text_at(it.row, it.column, 3, yes_no_text((v == 1) == (it.shown == shown_as::yes_when_one)));
      break;
    case shown_as::width:
      put_number(it.row, it.column, kWidths[std::clamp(v, 1, 4) - 1], 3);
      break;
    case shown_as::inches: {
      set_write_pos(it.row, it.column);
      int16_t start = 0, col = 0;
      put_real8_with(customiser_state.inches, 4, 1, start, col, nf_screen);
      write_char('"');
      break;
    }
    case shown_as::page_number:
      put_number(it.row, it.column, output_settings.page_number, 3);
      break;
    case shown_as::digit:
      put_number(it.row, it.column, v, 1);
      break;
    case shown_as::data_path: {
      // The longest text here is 11 columns, so blanking that many first leaves no tail of an
      // older value.
      put_text(it.row, it.column, std::string(11, ' '));
      std::string path = path_text(path_settings.data_path, kDataPathWidth);
      int n_chars = 1;
      len_trim(path.c_str(), kDataPathWidth, n_chars);
      --n_chars;
      // A path of up to 10 characters is shown whole, a longer one by its end. With 15 characters
      // the copy starts at offset 8 and gives the last seven, which fill 10 columns together with
      // the dots.
      if (v == 0)
        put_text(it.row, it.column, "  undefined");
      else if (n_chars <= 10)
        put_text(it.row, it.column, path.substr(0, 10));
      else
        put_text(it.row, it.column, "..." + path.substr(static_cast<size_t>(n_chars - 7), 7));
      break;
    }
    case shown_as::scratch_path:
      put_text(it.row, it.column, std::string(9, ' '));
      put_text(it.row, it.column,
               v == 1 ? std::string("default .") : path_text(shared_state.scratch_path, kScratchPathWidth).substr(0, 9));
      break;
    case shown_as::programs:
      put_number(it.row, it.column, v, 2);
      write_chars(9, " programs");
      break;
    case shown_as::lines:
      put_number(it.row, it.column, v, 2);
      break;
    case shown_as::port:
      put_text(it.row, it.column, "lpt" + std::to_string(v + 1));
      break;
    case shown_as::colour:
      put_number(it.row, it.column, v, 2);
      break;
    case shown_as::scheme:
      draw_option_value(it.row, it.column, 4, v, m.schemes);
      break;
  }
  colour_normal();
}

void draw_menu_only() { draw_menu(the_menu().menu(), customiser_state.menu); }

// The rows are counted from the bottom of the screen, so the box moves down when more lines are
// switched on. With 25 rows the frame starts at row 19 and the notice stands on row 23.
void draw_information_box() {
  const int r = screen_rows();
  fill_frame_box(r - 6, 1, 80, 6, 2);
  colour_window_inverse();
  for (int i = 0; i < 3; ++i) put_text_at(r - 5 + i, 4, 20, program_table.logo[i]);
  colour_window();
  put_text_at(r - 2, 5, length_of(kNotice), kNotice);
  for (int i = 0; i < 4; ++i) put_text_at(r - 5 + i, 30, 28, program_table.title_block[i]);
  draw_system_info(customiser_state.figures, r);
  colour_normal();
}

// ---- the actions with their own code

void show_entry_message(const char* text) {
  colour_reversed();
  put_text_at(kEntryMessageRow, kEntryMessageColumn, length_of(text), text);
  colour_normal();
  sound_tones();
}

// Works on a copy of the inches, so leaving the field early changes nothing.
void enter_page_length() {
  float value = customiser_state.inches;
  int32_t variable = 0;
  int cursor = 1, end = 5;
  for (;;) {
    if (enter_integer(12, 22, 5, cursor, end, true, 0, 0, 0, kEntryMessageRow, kEntryMessageColumn, 1, value,
                      variable))
      return;
    // Written as a negated comparison so that a value that is not a number is refused too.
    if (!(value >= 8.5f)) {
      show_entry_message(kShortLength);
      cursor = 1;
      end = 5;
      continue;
    }
    break;
  }
  customiser_state.inches = std::min(value, 999.0f);
  // Undoes the conversion in take_items: 11.0 inches give (11 - 1) * 6 = 60 lines, and the least
  // allowed, 8.5, gives 45.
  output_settings.page_length = customiser_state.inches >= 998.0f
                                    ? kNoPageBreaks
                                    : static_cast<int16_t>((customiser_state.inches - 1.0) * 6.0);
}

void enter_page_number() {
  float value = 0;
  int32_t number = output_settings.page_number;
  int cursor = 1, end = 4;
  for (;;) {
    if (enter_integer(13, 23, 4, cursor, end, false, 0, 0, 0, kEntryMessageRow, kEntryMessageColumn, 0, value,
                      number)) {
      // The field starts one column left of the value drawn after it: what
      // Esc left there is erased, as an accepted value's drawing erases it.
      blank_at(13, 23, 4);
      return;
    }
    if (number < 1 || number > 998) {
      show_entry_message(kPageNumberRange);
      cursor = 1;
      end = 4;
      continue;
    }
    break;
  }
  output_settings.page_number = static_cast<int16_t>(number);
}

// A changed data path: the data-file and selection names that stand for it
// follow, checked as the next program's reading checks them, so that the
// file reads back as it is written.  Twice: a selection name that has just
// become the data path is taken as a named selection by the reading after.
void names_follow_data_path() {
  shared_state_record& st = shared_state;
  for (int reading = 0; reading < 2; ++reading) {
    st.data_file_state = std::clamp<int16_t>(st.data_file_state, 1, 3);
    st.selection_state = std::clamp<int16_t>(st.selection_state, 2, 3);
    check_file_name_setting(st.data_file_name, st.data_file_state);
    check_file_name_setting(st.selection_file_name, st.selection_state);
  }
}

// A field of 62 characters for check_path, holding the text of width
// columns and blanks.
void path_field(char* field, const char* text, int width) {
  // The result has no closing zero, so users must pass its width along. Exactly width bytes are
  // read from text, which must hold that many.
  std::memset(field, ' ', 62);
  std::memcpy(field, text, static_cast<size_t>(width));
}

void edit_data_path() {
  customiser_state.data_path_changed = true;
  item(10) = 1 - item(10);
  if (item(10) == 0) return;
  colour_normal();
  if (open_clear_framed_window(6, 46, 34, 3, 1) != 0) {
    item(10) = 0;
    return;
  }
  constexpr int kLength = kDataPathWidth + 1;  // 30 typed, the marker at 31
  char text[62];
  path_field(text, path_text(path_settings.data_path, kDataPathWidth).c_str(), kDataPathWidth);
  int mode = -1, key = 0, cursor = 1, end = kLength;
  for (;;) {
    text[kLength - 1] = kFieldMarker;
    edit_field(mode, key, 7, 48, text, kLength, kLength, cursor, end);
    if (key == char_esc) {
      item(10) = 0;
      break;
    }
    if (key != char_enter) continue;
    char field[62];
    path_field(field, text, kDataPathWidth);
    // Checked in the 30 columns the file keeps, so that the path reads
    // back as it was stored.
    if (check_path(field, kDataPathWidth) == 0) {
      // Kept blank-padded, as the file holds it.
      std::replace(field, field + kDataPathWidth, '\0', ' ');
      std::memcpy(path_settings.data_path, field, kDataPathWidth);
      path_settings.data_path[kDataPathWidth] = ' ';
      names_follow_data_path();
      break;
    }
  }
  close_window();
}

void edit_scratch_path() {
  char text[62];
  path_field(text, path_text(shared_state.scratch_path, kScratchPathWidth).c_str(), kScratchPathWidth);
  int cursor = 1, end = 1;
  len_trim(text, kScratchPathWidth, end);
  // The field draws its text only up to one past its end: the value shown
  // there ("default .") would otherwise stay in it as if typed.
  blank_at(8, 48, kScratchPathWidth);
  for (;;) {
    // A result of 1 means the dialog was given up: the item returns to the default and the stored
    // path is left as it was.
    if (input_line_dialog(8, 48, kScratchPathWidth, kScratchPathWidth, text, cursor, end, 48, nullptr, 0, 26, 58,
                          " ", 1, 26, 1) == 1) {
      item(11) = 1;
      return;
    }
    char field[62];
    // Nine typed columns are copied and the tenth stays blank, while the check gets all ten.
    path_field(field, text, kScratchPathWidth - 1);
    if (check_path(field, kScratchPathWidth) == 0) {
      // Zero bytes from the check are stored as they are, unlike in the data path; path_text turns
      // them into blanks for display.
      std::memcpy(shared_state.scratch_path, field, kScratchPathWidth);
      return;
    }
  }
}

// Goes from the items to the table, the opposite way to split_and_compose. The whole screen is
// redrawn because the cells already written keep their old attributes.
void colours_changed() {
  colour_items c = items_to_colours();
  compose_colours(c, colour_table);
  draw_customiser_screen();
}

void switch_lines() {
  // Without a usable row count from the display the action does nothing.
  if (ega_screen_rows() <= 0) return;
  reset_windows();
  int n = set_ega_lines();
  shared_state.screen_lines[0] = shared_state.screen_lines[1] = static_cast<uint8_t>(n);
  item(15) = n;
  park_cursor();
  split_and_compose();
  draw_customiser_screen();
}

void next_scheme() {
  int& s = item(24);
  // On a monochrome display 11 - s swaps MONO (5) and USER (6). In colour the number runs from 1
  // to 6 and then back to 1.
  s = customiser_state.monochrome ? 11 - s : s % kSchemes + 1;
  if (s < 1 || s > kSchemes) s = kSchemeUser;
  // USER brings back the colours found at the start of the pass, not later changes made to single
  // items. The added 1 skips slot 0, which schemes do not set.
  const uint8_t* bytes = s == kSchemeUser ? customiser_state.user_scheme + 1 : kSchemeColours[s - 1];
  std::memcpy(colour_table + 1, bytes, 8);
  reset_windows();
  // The items must be taken from the new table here, or the next colour step would compose the old
  // scheme again.
  split_and_compose();
  draw_customiser_screen();
}

void generic_step(int n) {
  const setting_item& it = kItems[n];
  const int span = it.max - it.min + 1;
  int& v = item(n);
  // Steps by one and wraps: with the range 1 to 9, 3 gives 4, and 9 gives 9 % 9 + 1 = 1. Adding
  // span before the second remainder keeps a value below min from ending up negative.
  v = ((v - it.min + 1) % span + span) % span + it.min;
}

// Asks for 2048 + 1560 = 3608 free paragraphs but takes just 1560, so that the reserve remains
// free.
bool take_work_space() {
  if (largest_free_block() < kCustomiserReserveParagraphs + kCustomiserWorkParagraphs) return false;
  take_dos_save_area(kCustomiserWorkParagraphs);
  return true;
}

}  // namespace

void customiser_start() {
  interrupt_mode = 1;
  program_code = code_qor_cus;
  set_fkey_mask(kFunctionKeyMask);
  customiser_state.monochrome = detect_video() == 3;
  system_info(customiser_state.figures);
}

void customiser_pass(bool undo) {
  customiser_state_record& c = customiser_state;
  if (undo) {
    restore_snapshot();
    last_dos_error = 0;
    read_conf(false);
    unit_close(kConfUnit);
  } else {
    system_init();
    take_snapshot();
  }
  c.from_main_menu = shared_state.from_main_menu;
  take_items();
  set_line_mode(0);
  shared_state.screen_lines[0] = 25;
  reset_windows();
  park_cursor();
  std::memcpy(c.user_scheme, colour_table, sizeof c.user_scheme);
  if (!c.work_space_taken) {
    if (!take_work_space()) {
      beep_times(1);
      show_numbered_message(8);
      customiser_leave();
      return;
    }
    c.work_space_taken = true;
  }
  help_start = 1;
  c.menu = menu_cursor{.current = 1};
  split_and_compose();
  draw_customiser_screen();
}

void draw_customiser_screen() {
  colour_normal();
  clear_to_bottom(1);
  colour_frames();
  frame_box(2, 1, 80, 16, 1);
  put_text_at(4, 8, 13, "OUTPUT FORMAT");
  put_text_at(4, 34, 6, "SYSTEM");
  put_text_at(4, 64, 13, "SCREEN COLORS");
  draw_menu_only();
  colour_reversed();
  put_text_at(15, 5, length_of(kKeyLine), kKeyLine);
  colour_normal();
  draw_information_box();
  draw_customiser_values();
}

void draw_customiser_values() {
  for (int n = 1; n <= kSettingItems; ++n) draw_value(n);
}

void customiser_action(int n) {
  if (n < 1 || n > kSettingItems) return;
  const setting_item& it = kItems[n];
  switch (it.step) {
    case step_kind::generic:
      generic_step(n);
      // Of the colour items just the two backgrounds are stepped this way; composing carries a new
      // general background into the slots that share it.
      if (n >= kFirstColourItem && n <= kLastColourItem) colours_changed();
      break;
    case step_kind::foreground:
      // The background is passed in so that text does not become invisible in colour: from 6 on
      // background 7 the step goes to 8.
      item(n) = next_colour(item(n), 16, item(it.background), customiser_state.monochrome);
      item(24) = kSchemeUser;
      colours_changed();
      break;
    case step_kind::beep:
      generic_step(n);
      // Set before the sound, so that the new length is heard at once: 9 gives a factor of 1.0,
      // and 0 gives 0.
      tone_factor = static_cast<float>(item(n) / 9.0);
      sound_tones();
      break;
    case step_kind::scratch_path:
      generic_step(n);
      // The path is asked for just on the change from 1 to 2. Giving up sets the item back to 1
      // before write_back stores the mode.
      if (item(n) == 2) edit_scratch_path();
      break;
    case step_kind::page_length:
      enter_page_length();
      break;
    case step_kind::page_number:
      enter_page_number();
      break;
    case step_kind::data_path:
      edit_data_path();
      break;
    case step_kind::user_menu:
      item(n) = pick_user_menu();
      break;
    case step_kind::lines:
      switch_lines();
      break;
    case step_kind::scheme:
      next_scheme();
      break;
  }
  // Comes after any dialog, so that the records get the item as the dialog left it.
  if (it.write_back) write_back();
}

void customiser_key_loop() {
  customiser_state_record& c = customiser_state;
  const menu_description menu = the_menu().menu();
  for (;;) {
    int16_t key = 0;
    int kind = get_key_code(key);
    // The options panel (F9, from here or from inside a dialog) sets the
    // report style in the record: the item shows it and writes it back.
    item(1) = clamp_item(1, shared_state.report_style);
    if (kind == 2) {
      if (c.esc_in_a_row) return customiser_leave();
      c.esc_in_a_row = true;
      customiser_pass(true);
      continue;
    }
    c.esc_in_a_row = false;
    if (kind == 1) {
      menu_key scan{.extended = true, .code = key};
      menu_select(menu, c.menu, scan);
    } else {
      uint8_t lower = 0;
      key_to_lower(static_cast<uint8_t>(key), lower);
      if (lower == char_enter) return customiser_leave();
      if (lower == char_space) {
        customiser_action(c.menu.current);
      } else {
        menu_key character{.code = lower};
        if (menu_select(menu, c.menu, character) == menu_stay) customiser_action(c.menu.current);
      }
    }
    draw_customiser_values();
  }
}

void customiser_leave() {
  shared_state.screen_lines[0] = 25;
  set_line_mode(0);
  if (item(10) == 0) std::memset(path_settings.data_path, ' ', sizeof path_settings.data_path);
  if (customiser_state.data_path_changed) names_follow_data_path();
  shared_state.from_main_menu = customiser_state.from_main_menu;
  terminate_program(code_qor_cus);
}

}  // namespace qor
