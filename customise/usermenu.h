// The user-menu picker: the customiser's module table as a list of 29
// programs, of which the user marks one to eight for the main menu's user
// menu.
#pragma once

#include <cstdint>

#include "library/menus.h"

namespace qor {

constexpr int kPickerEntries = 30;      // the 30th is blank and never current
constexpr int kPickerPrograms = 29;     // the entries that name a program
constexpr int kUserMenuMostMarks = 8;

// The picker's marks (bit k - 1: entry k) and the marked entries in
// ascending order; count is the number of marks, of which at most the
// list's 10 are listed.
struct usermenu_marks {
  uint32_t set = 0;
  int count = 0;
  uint8_t list[10] = {};
};
// The marks of the stored user menu: entries that name no program of the
// list are dropped.
usermenu_marks marks_of_user_menu();
void rebuild_marked_list(usermenu_marks& marks);

// The picker's drawing step: every item as a blank, its text and a blank,
// the current one in current_attribute, the others in slot 1; selection and
// chosen_attribute are not used.
void draw_usermenu_items(int current, selection_set selection, menu_descriptor descriptor, int current_attribute,
                         int chosen_attribute);

// The picker's instance of the menu engine: menu_select's turn with the
// picker's own drawing step, draw_usermenu_items, whatever drawer the
// description names.  With draw_only the menu is only drawn (its first
// turn) and the key is not looked at.
menu_result usermenu_select(const menu_description& menu, menu_cursor& cursor, menu_key& key, bool draw_only);

// The picker, run until Esc or Enter with one to eight marks.  Enter stores
// the marked entries as the user menu.  The result is the user menu's
// count afterwards.
int pick_user_menu();

}  // namespace qor
