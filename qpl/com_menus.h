// qor_com's main routine: the start, the return from a QPL run, the menu bar
// at the foot of the screen with its four pull-downs and Help/F9, and the
// way out.
#pragma once

#include <cstdint>

namespace qor {

// Menu numbers: 0 leave the program, then the bar's entries.
enum com_menu : int {
  menu_leave = 0,
  menu_program = 1,
  menu_commands = 2,
  menu_browse = 3,
  menu_other = 4,
  menu_help = 5,
};

// What the menus keep across openings.
struct com_menus_state {
  uint8_t pull_down_item[5] = {0, 1, 1, 1, 1};  // the current item of each pull-down (1..4)
};
extern com_menus_state com_menus;

constexpr char kFailedRunNotice[] =
    " Error occurred during run of QPL.       Press any key to see the last screen.";
constexpr char kLastScreenFile[] = "~qor.scr";
constexpr char kTextViewer[] = "QOR_TV";

// qor_com's loop after its start, the menu bar and its pull-downs.  Never
// returns: the program ends through terminate_program with its code.
void main_menu_loop();
// Alt+P 1, Alt+C 2, Alt+B 3, Alt+O 4, Alt+H 5, any other 0.
int16_t menu_for_alt_key(int scan);
// The menu that follows the options panel, by the key that closed it.
int next_menu_after_panel(int key, bool extended);
void open_pull_down(int row, int column, int width, int item_count, int title_column, const char* title);
int program_menu(bool redraw);
int commands_menu(bool redraw);
int browse_menu(bool redraw);
int other_menu(bool redraw);
int help_menu();
void browse_output_file();
// 0 shown, 1 not available.
int show_last_screen();
void menu_dos_command();
bool output_not_selected();
// The frame at the foot and its five entries, none highlighted.
void draw_menu_bar();

// Tests: every pull-down back on its first item.
void reset_com_menus();

}  // namespace qor
