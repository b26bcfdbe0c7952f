#include "library/options.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "library/chooser.h"
#include "library/dos.h"
#include "library/fields.h"
#include "library/help.h"
#include "library/keys.h"
#include "library/varlist.h"
#include "library/launcher.h"
#include "library/menus.h"
#include "library/messages.h"
#include "library/output.h"
#include "library/output_device.h"
#include "library/screen.h"
#include "library/state.h"
#include "library/windows.h"

namespace qor {

// The row outlives a call, so the panel reopens on the item last used. leave_key tells the caller
// which key closed it.
options_panel_record options_panel_state;
// While this is null, Alt keys go to the menu like other extended keys; when set, a true result
// closes the panel.
bool (*options_panel_alt_closes)(int scan) = nullptr;
// A null help or review hook makes its item answer through not_available.
void (*options_help_hook)(int16_t& start) = help_viewer;
void (*options_review_hook)() = review_variables;

namespace {

// ---------------------------------------------------------------- the panel's texts
constexpr int kPanelColumn = 48;
constexpr int kPanelWidth = 32;
constexpr int kPanelHeight = 24;
constexpr int kItemColumn = 50;
constexpr int kItems = 8;

// Items top to bottom: the function key whose byte says whether it works.
struct panel_item {
  int fkey;
  const char* text;
};
constexpr panel_item kPanelItems[kItems] = {
    {1, "F1  - Quick Editor"},    {3, "F3  - call QOR:GRAPH"},  {4, "F4  - output:"},
    {5, "F5  - report style:"},   {6, "F6  - edit job header"}, {8, "F8  - DOS commands"},
    {9, "F9  - more help"},       {10, "F10 - review data specs"},
};
// Values are 1-based positions in kPanelItems, so both orders must change together. They are not
// function key numbers: F2 and F7 have no item, which makes item_output 3 although its key is F4.
enum panel_item_number : int {
  item_quick_view = 1,
  item_graphics,
  item_output,
  item_report_style,
  item_job_header,
  item_dos_commands,
  item_help,
  item_review,
};

// The reference lines: row offset from the top, characters in the key
// colour, the text.
struct reference_line {
  int row;
  int key_count;
  const char* text;
};
constexpr reference_line kReferenceLines[] = {
    {10, 10, " 1*LEFT    - choose/select  "}, {11, 10, " 1*RIGHT   - accept/<cr>/Yes"},
    {12, 10, "Left+Right - exit/<esc>/No  "}, {13, 10, " 2*LEFT    - PgDn/window    "},
    {14, 10, " 2*RIGHT   - PgUp           "}, {16, 11, "<Ctrl+Home> - record macro   "},
    {17, 11, "<Ctrl+End>  - review macros  "}, {18, 11, "<Alt> Fx   - execute macro x "},
    {20, 21, "<Ctrl>C, <Ctrl+Break> - stop"},
};
// Section titles on the rules (row offset; -1: the bottom frame).
struct panel_title {
  int row;
  int column;
  const char* text;
};
constexpr panel_title kPanelTitles[] = {
    {9, 59, " M O U S E "}, {15, 58, " M A C R O S "}, {19, 60, " S T O P "}, {-1, 67, " <cr>/<esc> "},
};
constexpr int kRuleRows[] = {9, 15, 19, 21};
// The release line: a two-character code, two blanks and 24 characters.
constexpr char kReleaseLine[] = "L1  QOR/3 for Linux terminal";
// Keeps the text, without its closing zero byte, equal to the 28 characters draw_panel writes.
static_assert(sizeof kReleaseLine - 1 == 28);

// Value tables: leading positions, then the texts back to back.
constexpr uint8_t kDestinationTable[] = {5, 8, 12, 19, 'O', 'F', 'F', 'D', 'I', 'S', 'K',
                                         'P', 'R', 'I', 'N', 'T', 'E', 'R'};
// Positions are 1-based from the start of the table, and one extra closes the last text. Style 2
// begins at 11 and ends before 16, which gives SHORT; a new style needs another position, all
// positions raised by one, and a larger kStyles.
constexpr uint8_t kStyleTable[] = {6,   11,  16,  22,  26,  'B', 'R', 'I', 'E', 'F', 'S', 'H', 'O',
                                   'R', 'T', 'M', 'E', 'D', 'I', 'U', 'M', 'L', 'O', 'N', 'G'};
constexpr char kStyleOff[] = " OFF   ";

constexpr int kOff = 1;
constexpr int kDestinations = 3;
constexpr int kStyles = 4;

// The module side's numbered "not available" message.
constexpr int kModuleNotAvailable = 9;
// The DOS command buffer of item 6.
constexpr int kCommandBufferLength = 160;


void not_available() {
  if (module_side())
    show_numbered_message(kModuleNotAvailable);
  else
    post_library_event(event_not_available);
}

bool item_works(int k) {
  if (k == item_help) return help_start >= 0;  // its byte is the panel's own, clear while it is open
  // Item 3 has fkey 4 and so tests fkey_table[3].
  return hot_key_context.fkey_table[kPanelItems[k - 1].fkey - 1] != 0;
}

// The header is copied before the dialog edits it in place, and a nonzero result copies it back.
// The module side uses a different save buffer and a row two higher, so with 25 rows the dialog is
// at 21 instead of 23.
void edit_job_header(int rows) {
  char* saved = module_side() ? shared_state.header_text : shared_state.job_header_saved;
  std::memcpy(saved, shared_state.job_header, sizeof shared_state.job_header);
  int row = module_side() ? rows - 4 : rows - 2;
  // Esc leaves the header as it was before the dialog.
  if (enter_job_header(row, saved, shared_state.job_header, output_line) != 0)
    std::memcpy(shared_state.job_header, saved, sizeof shared_state.job_header);
}

// Numbers outside 1..kItems are ignored. Availability is tested here, so Space and the function
// keys obey the same rule.
void run_item(int k, int rows) {
  if (k < 1 || k > kItems) return;
  if (!item_works(k)) {
    not_available();
    return;
  }
  int16_t& pending = options_panel_state.pending_destination;
  switch (k) {
    case item_quick_view: quick_view_prompt(); break;
    case item_graphics:
      if (module_side()) {
        int16_t work = 0;
        call_graph_hook(work);
      } else {
        not_available();
      }
      break;
    // Cycles 1, 2, 3 and back to 1; shared_state.output_destination is untouched until the panel
    // closes.
    case item_output: pending = static_cast<int16_t>(pending % kDestinations + 1); break;
    case item_report_style:
      // With output off the style cannot be changed and a beep answers. The test uses the pending
      // destination, so switching output on in the panel unlocks the style at once.
      if (pending != kOff)
        shared_state.report_style = static_cast<int16_t>(shared_state.report_style % kStyles + 1);
      else
        beep_times(1);
      break;
    case item_job_header: edit_job_header(rows); break;
    case item_dos_commands: {
      char command[kCommandBufferLength];
      // The command buffer is blank-filled text with no closing zero byte.
      std::memset(command, ' ', sizeof command);
      int16_t cursor = 1, end = 2;
      shell_command_dialog(cursor, end, command);
      break;
    }
    case item_help:
      if (options_help_hook)
        options_help_hook(help_start);
      else
        not_available();
      break;
    case item_review:
      // F10 counts as unavailable while the review runs. Setting it available afterwards restores
      // what was there in effect, since item_works had already required a nonzero byte.
      hot_key_context.fkey_table[9] = 0;
      if (options_review_hook)
        options_review_hook();
      else
        not_available();
      hot_key_context.fkey_table[9] = kKeyAvailable;
      break;
  }
}

// Item k stands on row top + k, so the values belong to items 3 and 4. They are written after each
// menu drawing, to the right of the item texts. With output off the style shows as OFF, but
// report_style keeps its value for later.
void draw_values(int top) {
  int16_t pending = options_panel_state.pending_destination;
  draw_option_value(top + 3, 64, 8, pending, kDestinationTable);
  if (pending != kOff) {
    draw_option_value(top + 4, 70, 7, shared_state.report_style, kStyleTable);
  } else {
    colour_active_text();
    put_text_at(top + 4, 70, 7, kStyleOff);
    colour_normal();
  }
}

// Order matters: the window clears the area, the rules cross it, and the titles then overwrite
// parts of the rules on the same rows. A title row of -1 becomes rows - 1, which equals top + 23,
// the last row of the 24-row window.
void draw_panel(int top, int rows) {
  open_clear_framed_window(top, kPanelColumn, kPanelWidth, kPanelHeight, 1);
  const uint8_t* single = frame_style_table[1];
  for (int r : kRuleRows)
    draw_hline_attr(single[frame_left_tee], single[frame_horizontal], single[frame_right_tee], top + r,
                    kPanelColumn, kPanelWidth, colour_table[slot_frames]);
  colour_reversed();
  for (const panel_title& t : kPanelTitles)
    put_text_at(t.row < 0 ? rows - 1 : top + t.row, t.column, static_cast<int>(std::strlen(t.text)), t.text);
  colour_normal();
  for (const reference_line& l : kReferenceLines)
    put_text_span(top + l.row, kItemColumn, l.key_count, static_cast<int>(std::strlen(l.text)), l.text);
  colour_normal();
  put_text_at(top + 22, kItemColumn, 28, kReleaseLine);
}

// One key: character (extended false) or scan code (extended true).
void read_panel_key(int& key, bool& extended) {
  for (;;) {
    uint8_t b = 0;
    key_reader(b);
    if (b == kConsumedKey) continue;
    if (b != 0) {
      last_key_code = b;
      key = b;
      extended = false;
      return;
    }
    key_reader(b);
    last_key_code = b;
    key = b;
    extended = true;
    return;
  }
}

bool is_function_key(int scan) { return scan >= scan_f1 && scan <= scan_f10; }
// Alt and a letter (the letter rows run from Q to M), Alt and a function
// key, Alt and a digit, minus or equals.
bool is_alt_key(int scan) {
  return (scan >= scan_alt_q && scan <= scan_alt_m) || (scan >= scan_alt_f1 && scan <= scan_alt_f10) ||
         (scan >= scan_alt_1 && scan <= scan_alt_equals);
}

}  // namespace

void options_panel() {
  const int rows = screen_rows();
  const int top = rows - kPanelHeight;
  hot_key_context.fkey_table[8] = 0;
  options_panel_state.pending_destination = shared_state.output_destination;
  options_panel_state.leave_key = 0;
  draw_panel(top, rows);

  std::vector<menu_column_texts> columns{{kItemColumn, {}}};
  for (const panel_item& it : kPanelItems) columns[0].texts.emplace_back(it.text);
  const std::vector<uint8_t> descriptor = make_menu_descriptor(top + 1, 1, columns);
  int grid_rows = 0, grid_cols = 0;
  const std::vector<uint8_t> grid = make_menu_grid(descriptor, grid_rows, grid_cols);
  const menu_description menu{.descriptor = descriptor, .grid = grid, .rows = grid_rows, .cols = grid_cols};
  // The cursor's cell is kept in the panel's record: the next opening starts
  // on it.
  options_panel_record& panel = options_panel_state;
  if (panel.row < 1 || panel.row > kItems) panel.row = 7;
  panel.column = 1;
  menu_cursor cursor{.row = panel.row, .col = panel.column, .current = panel.row};
  const int16_t& current = cursor.current;
  draw_menu(menu, cursor);
  draw_values(top);

  for (;;) {
    int k = 0;
    bool extended = false;
    read_panel_key(k, extended);
    if (!extended) {
      if (k == char_esc || k == char_enter) {
        options_panel_state.leave_key = static_cast<int16_t>(k);
        break;
      }
      if (k == char_space) run_item(current, rows);
    } else {
      if (k == scan_left || k == scan_right) {
        if (!module_side()) {
          options_panel_state.leave_key = static_cast<int16_t>(bios_word(static_cast<uint8_t>(k)));
          break;
        }
        k = k == scan_left ? scan_up : scan_down;
      }
      if (is_alt_key(k) && options_panel_alt_closes && options_panel_alt_closes(k)) {
        options_panel_state.leave_key = static_cast<int16_t>(bios_word(static_cast<uint8_t>(k)));
        break;
      }
      menu_key key{.extended = true, .code = static_cast<int16_t>(k)};
      const menu_result result = menu_select(menu, cursor, key);
      panel.row = cursor.row;
      panel.column = cursor.col;
      if (is_function_key(k) && result == menu_stay) run_item(current, rows);
    }
    // An item may have drawn over the menu: it is drawn again with the values.
    draw_menu(menu, cursor);
    draw_values(top);
  }

  int16_t old = shared_state.output_destination;
  int16_t pending = options_panel_state.pending_destination;
  if (pending != old) {
    if (old != kOff) unit_close(output_unit_for(old));
    shared_state.output_destination = pending;
    open_output_device();
  }
  close_window();
  hot_key_context.fkey_table[8] = kKeyAvailable;
}

void call_graph_hook(int16_t& work) { (void)work; }

void reset_options_panel() {
  options_panel_state = options_panel_record{};
  options_panel_alt_closes = nullptr;
  options_help_hook = help_viewer;
  options_review_hook = review_variables;
}

// Bit 0 sets the sign of help_start, negative meaning no help, and keeps its magnitude so help can
// be switched on again. Bits 1 to 10 stand for F1 to F10: mask 0Bh enables help, F1 and F3 and
// clears the other keys.
void set_fkey_mask(int mask) {
  int magnitude = help_start < 0 ? -help_start : help_start;
  help_start = static_cast<int16_t>((mask & 1) ? magnitude : -magnitude);
  for (int k = 1; k <= 10; ++k)
    hot_key_context.fkey_table[k - 1] = (mask >> k & 1) ? kKeyAvailable : uint8_t{0};
}

namespace {
const char* const kHelpLines[4] = {
    " Enter (global) file name (or press <F1> to select file)    ",
    " Use F10 key to select variable by its name                 ",
    " Use F1 key to review ALL values of that variable           ",
    " Type global file name and use F1 key to select file        ",
};
}  // namespace

// Numbers outside 1..4 draw nothing. All 80 columns are blanked in the inverse colour first, so no
// rest of an earlier line shows beside the 59 characters written.
void show_help_line(int n) {
  if (n < 1 || n > 4) return;
  int attribute = inverse_attr(colour_table[3]);
  set_write_pos(screen_rows(), 1);
  write_repeat_attr(80, ' ', attribute);
  set_attr(attribute);
  write_chars(59, kHelpLines[n - 1]);
  colour_normal();
}

}  // namespace qor
