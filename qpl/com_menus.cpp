#include "qpl/com_menus.h"

#include "library/options.h"

#include "qpl/verifier.h"

#include <cstring>
#include <string>
#include <vector>

#include "library/bindings.h"
#include "library/dos.h"
#include "library/keys.h"
#include "library/launcher.h"
#include "library/messages.h"
#include "library/module_table.h"
#include "library/screen.h"
#include "library/startup.h"
#include "library/state.h"
#include "library/text.h"
#include "library/windows.h"
#include "platform/platform.h"
#include "qpl/com_messages.h"
#include "qpl/editor.h"
#include "qpl/editor_blocks.h"
#include "qpl/editor_help.h"
#include "qpl/executor.h"
#include "qpl/file_services.h"
#include "library/menus.h"
#include "qpl/program_files.h"

namespace qor {

com_menus_state com_menus;

namespace {

constexpr int kStay = -1;


struct alt_menu {
  int scan;
  int16_t menu;
};
constexpr alt_menu kAltMenus[] = {{scan_alt_p, menu_program}, {scan_alt_c, menu_commands},
                                  {scan_alt_b, menu_browse},  {scan_alt_o, menu_other},
                                  {scan_alt_h, menu_help}};

// Items of the pull-downs, as numbered in their menus.
enum program_item : int { item_load = 1, item_create, item_save, item_save_as, item_exit };
enum commands_item : int { item_edit = 1, item_verify, item_execute };
enum browse_item : int { item_output_file = 1, item_last_screen };
enum other_item : int { item_options = 1, item_print, item_dos_command };

// An action: the next menu, or kStay; closed tells that the action closed
// the pull-down itself.
using pull_down_action = int (*)(int item, bool& closed);

// The window is items + 3 rows high and its last row, with the title, must cover the bar's text
// row, so rows_above_bar has to be items + 3. Program with 5 items on 25 rows: top 25 - 8 = 17,
// title on 17 + 5 + 2 = 24, the row of the bar's entries. left and right are the menus the arrow
// keys lead to.
struct pull_down {
  int number;
  int rows_above_bar;  // the window's first row is rows - this
  int column, width;
  int item_column;
  int title_column;
  const char* title;
  std::vector<const char*> items;
  const char* letters;
  int left, right;
  pull_down_action act;
};

struct bar_entry {
  int column;
  const char* text;
};
constexpr bar_entry kBar[] = {
    {6, " Program"}, {21, " Commands"}, {38, " Browse"}, {54, " Other"}, {69, " Help/F9"}};

int rows() { return program_state.screen_rows; }

// One key as the menus take it: the character, or the scan code of an
// extended key.
void read_menu_key(int16_t& key, bool& extended) {
  // The flag must travel with the code: 0x19 means Alt+P only when the key is extended.
  key_press k = read_key_press();
  key = k.code;
  extended = k.extended;
}

// A menu's description: one item column per entry of columns, each with
// the texts of its items.
std::vector<uint8_t> menu_bytes(int first_row, const std::vector<std::pair<int, std::vector<const char*>>>& columns) {
  // Layout: first row, 1, total items, number of columns, the column positions, the items per
  // column, all text lengths, then the texts without terminators. Browse on 25 rows gives 21, 1,
  // 2, 1, 35, 2, 15, 15 and 30 characters. The total is a 0 until the columns have been counted.
  std::vector<uint8_t> d = {static_cast<uint8_t>(first_row), 1, 0, static_cast<uint8_t>(columns.size())};
  int items = 0;
  for (const auto& c : columns) d.push_back(static_cast<uint8_t>(c.first));
  for (const auto& c : columns) {
    d.push_back(static_cast<uint8_t>(c.second.size()));
    items += static_cast<int>(c.second.size());
  }
  d[2] = static_cast<uint8_t>(items);
  for (const auto& c : columns)
    for (const char* t : c.second) d.push_back(static_cast<uint8_t>(std::strlen(t)));
  for (const auto& c : columns)
    for (const char* t : c.second) d.insert(d.end(), t, t + std::strlen(t));
  return d;
}

// Numbers cells 1 to n. One grid serves both the bar (one row) and a pull-down (one column), as
// either way there is a single line of cells.
std::vector<uint8_t> numbered_grid(int n) {
  std::vector<uint8_t> g;
  for (int i = 1; i <= n; ++i) g.push_back(static_cast<uint8_t>(i));
  return g;
}

// The question before a text with changes is dropped: false go on, true
// stay (Esc, or a Save As that did not save).
bool keep_unsaved_text() {
  if (!text_present() || text_saved()) return false;
  // Negative is Esc, 1 is Yes; the remaining answer, No, lets the text be dropped.
  int answer = ask_message_yes_no_esc(kQuestionNotSaved);
  if (answer < 0) return true;
  if (answer == 1) return save_program_as() != 0;
  return false;
}

// ---------------------------------------------------------------- actions

int program_action(int item, bool& closed) {
  switch (item) {
    case item_load:
      if (keep_unsaved_text() || load_program() != 1) return kStay;
      close_window();
      closed = true;
      enter_editor();
      com_menus.pull_down_item[menu_commands] = item_verify;
      return menu_commands;
    case item_create:
      if (keep_unsaved_text()) return kStay;
      close_window();
      closed = true;
      create_program();
      com_menus.pull_down_item[menu_commands] = item_verify;
      return menu_commands;
    case item_save:
    case item_save_as:
      if (!text_present()) {
        show_message(msg_first_load);
        return menu_program;
      }
      if (item == item_save)
        save_program(1);
      else
        save_program_as();
      return kStay;
    default:
      return menu_leave;
  }
}

int commands_action(int item, bool& closed) {
  if (!text_present()) {
    show_message(msg_first_load);
    com_menus.pull_down_item[menu_program] = item_load;
    return menu_program;
  }
  switch (item) {
    case item_edit:
      close_window();
      closed = true;
      enter_editor();
      com_menus.pull_down_item[menu_commands] = item_verify;
      return menu_commands;
    case item_verify:
      if (verify_program() != 0) {
        // The cursor stands on the error.
        close_window();
        closed = true;
        enter_editor();
        com_menus.pull_down_item[menu_commands] = item_verify;
      } else {
        com_menus.pull_down_item[menu_commands] = item_execute;
      }
      return menu_commands;
    default:
      if (!is_verified()) {
        show_message(msg_first_verify);
        com_menus.pull_down_item[menu_commands] = item_verify;
        return menu_commands;
      }
      if (shared_state.from_main_menu == 0) {
        show_message(msg_cannot_execute);
        return kStay;
      }
      execute_program();
      return kStay;
  }
}

int browse_action(int item, bool&) {
  if (item == item_output_file) {
    browse_output_file();
    return kStay;
  }
  // The saved screen is drawn inside its own window, so that closing the window brings the menus
  // back.
  open_screen_window();
  if (show_last_screen() != 0)
    show_message(msg_no_last_screen);
  else
    wait_key();
  close_window();
  return kStay;
}

int other_action(int item, bool&) {
  switch (item) {
    case item_options:
      options_window(rows() - 5, 49);
      break;
    case item_print:
      if (output_not_selected())
        show_message(msg_select_output);
      else
        print_text();
      break;
    default:
      menu_dos_command();
      break;
  }
  return kStay;
}

// Entry i belongs to menu number i + 1. The items must stand in the order of the item enums, since
// the actions get only a position. The left and right links form a ring with Help between Other
// and Program.
const pull_down kPullDowns[] = {
    {menu_program, 8, 3, 15, 5, 6, " Program ",
     {"l - Load   ", "c - Create ", "s - Save   ", "a - Save As", "x - eXit   "}, "lcsax", menu_help,
     menu_commands, program_action},
    {menu_commands, 6, 19, 15, 21, 21, " Commands ", {"e - Edit   ", "v - Verify ", "x - eXecute"}, "evx",
     menu_program, menu_browse, commands_action},
    {menu_browse, 5, 33, 19, 35, 38, " Browse ", {"o - Output file", "l - Last screen"}, "ol", menu_commands,
     menu_other, browse_action},
    {menu_other, 6, 48, 19, 50, 54, " Other ", {"o - set Options", "p - Print      ", "d - DOS command"}, "opd",
     menu_browse, menu_help, other_action},
};

int run_pull_down(const pull_down& p) {
  int top = rows() - p.rows_above_bar;
  int n = static_cast<int>(p.items.size());
  open_pull_down(top, p.column, p.width, n, p.title_column, p.title);
  std::vector<uint8_t> descriptor = menu_bytes(top + 1, {{p.item_column, p.items}});
  std::vector<uint8_t> grid = numbered_grid(n);
  const menu_description menu{.descriptor = descriptor, .grid = grid, .rows = n, .cols = 1};
  menu_cursor cursor;
  int16_t key = 0;
  auto draw = [&] {
    cursor.current = com_menus.pull_down_item[p.number];
    cursor.row = cursor.current;
    cursor.col = 1;
    draw_menu(menu, cursor);
  };
  draw();
  for (;;) {
    bool extended = false;
    read_menu_key(key, extended);
    bool act = false;
    if (!extended) {
      if (key >= 'A' && key <= 'Z') key = static_cast<int16_t>(key + 32);
      if (key == char_esc) {
        close_window();
        return menu_leave;
      }
      act = key == char_enter || key == char_space;
    } else {
      int next = key == scan_left ? p.left : key == scan_right ? p.right : menu_for_alt_key(key);
      if (next != 0) {
        close_window();
        return next;
      }
    }
    if (!act) {
      menu_key k{.extended = extended, .code = key};
      menu_select(menu, cursor, k);
      key = k.code;
      const int16_t current = cursor.current;
      if (current >= 1 && current <= n) com_menus.pull_down_item[p.number] = static_cast<uint8_t>(current);
      act = !extended && key != 0 && std::strchr(p.letters, key) != nullptr;
    }
    if (!act) continue;
    bool closed = false;
    int next = p.act(com_menus.pull_down_item[p.number], closed);
    if (next == kStay) {
      draw();
      continue;
    }
    if (!closed) close_window();
    return next;
  }
}

// The failed run's notice and, unless it was closed with Esc, the screen the
// module left.
void show_failed_run() {
  message_box(kFailedRunNotice, 0, 0);
  if (last_key_code == char_esc) return;
  open_screen_window();
  show_last_screen();
  wait_key();
  close_window();
}

}  // namespace

// ---------------------------------------------------------------- the bar

void draw_menu_bar() {
  colour_frames();
  frame_box(rows() - 2, 1, 80, 3, 2);
  colour_normal();
  std::vector<std::pair<int, std::vector<const char*>>> columns;
  for (const bar_entry& e : kBar) columns.push_back({e.column, {e.text}});
  std::vector<uint8_t> descriptor = menu_bytes(rows() - 1, columns);
  std::vector<uint8_t> grid = numbered_grid(5);
  draw_menu({.descriptor = descriptor, .grid = grid, .rows = 1, .cols = 5}, menu_cursor{});
}

void main_menu_loop() {
  for (;;) {
    reset_windows();
    if (text_present()) redraw_editor();
    draw_menu_bar();
    if (shared_state.qpl_run_state & 2) show_failed_run();
    shared_state.qpl_run_state = 0;
    int next = menu_program;
    while (next != menu_leave) {
      switch (next) {
        case menu_program: next = program_menu(true); break;
        case menu_commands: next = commands_menu(true); break;
        case menu_browse: next = browse_menu(true); break;
        case menu_other: next = other_menu(true); break;
        default: next = help_menu(); break;
      }
      draw_menu_bar();
    }
    if (!keep_unsaved_text()) break;
  }
  if (shared_state.qpl_run_state == 0) {
    save_state_file(0);
    // A program that is itself called ".TMP" is no run copy to delete.
    if (program_state.tmp_name[0] != 0 && !same_file(program_state.tmp_name, program_state.program_name))
      delete_file(program_state.tmp_name);
  }
  terminate_program(code_qor_com);
}

// ---------------------------------------------------------------- menus

int16_t menu_for_alt_key(int scan) {
  // Callers use the 0 for an unlisted key as a plain "no".
  for (const alt_menu& a : kAltMenus)
    if (a.scan == scan) return a.menu;
  return 0;
}

int next_menu_after_panel(int key, bool extended) {
  if (!extended) return menu_program;
  if (int16_t m = menu_for_alt_key(key)) return m;
  return key == scan_left ? menu_other : menu_program;
}

void open_pull_down(int row, int column, int width, int item_count, int title_column, const char* title) {
  colour_frames();
  // The three extra rows are the top frame row, one row below the items and the title row at the
  // foot.
  open_clear_framed_window(row, column, width, item_count + 3, 1);
  colour_frames();
  put_text_at(row, column + 1, 4, " CL ");
  colour_reversed();
  put_text_at(row + item_count + 2, title_column, static_cast<int>(std::strlen(title)), title);
  colour_normal();
}

int program_menu(bool) { return run_pull_down(kPullDowns[0]); }
int commands_menu(bool) { return run_pull_down(kPullDowns[1]); }
int browse_menu(bool) { return run_pull_down(kPullDowns[2]); }
int other_menu(bool) { return run_pull_down(kPullDowns[3]); }

namespace {
// The panel closes on the Alt keys of the menu bar, so that its closing key
// can open that pull-down.
bool alt_key_closes_panel(int scan) { return menu_for_alt_key(scan) != 0; }
}  // namespace

int help_menu() {
  // Set before the panel opens, so that it can end on an Alt key of the bar.
  options_panel_alt_closes = alt_key_closes_panel;
  options_panel();
  int key = options_panel_state.leave_key;
  // An extended key carries its scan code in the high byte: 0x1800 / 256 = 0x18, which is Alt+O
  // and leads to Other.
  bool extended = key >= 256;
  return next_menu_after_panel(extended ? key / 256 : key, extended);
}

bool output_not_selected() { return shared_state.output_destination == 1; }

void browse_output_file() {
  if (shared_state.output_destination != 2) {
    show_message(msg_no_output_file);
    return;
  }
  std::string name = trimmed_name(output_file_name, static_cast<int>(sizeof output_file_name));
  open_screen_window();
  // The viewer is found in the package directory and along PATH, like every
  // program the package starts, never in the current directory.
  int result = run_program_plain(kTextViewer, name.c_str(), 0);
  cursor_off_screen();
  close_window();
  if (result != 0) show_message(msg_not_available);
}

int show_last_screen() {
  int16_t handle = file_open_read(kLastScreenFile);
  if (handle == -1 || last_dos_error) {
    last_dos_error = 0;
    close_file(handle);
    return 1;
  }
  int32_t stored = file_size(handle) / kScreenRowBytes;
  int shown = stored < rows() ? static_cast<int>(stored) : rows();
  far_pointer buffer;
  if (shown < 1 || far_alloc(buffer, shown * kScreenRowBytes) != 0) {
    close_file(handle);
    return 1;
  }
  if (read_file_block(handle, far_bytes(buffer), 0, shown * kScreenRowBytes) == 0)
    restore_rect(far_bytes(buffer), 1, 1, kScreenColumns, shown);
  close_file(handle);
  far_free(buffer);
  return 0;
}

void menu_dos_command() {
  char command[kCommandFieldLength + 1];
  std::memset(command, ' ', sizeof command);
  int16_t cursor = 1, end = 1;
  shell_command_dialog(cursor, end, command);
}

void reset_com_menus() { com_menus = {}; }

}  // namespace qor
