// The customiser's settings screen: 24 settings in three panels, each
// changed in place by its hot key or by Space on the highlighted item,
// straight into the settings records.  Esc once undoes every change by
// reading "conf_qor" again; Enter, or Esc twice in a row, ends the program,
// whose termination writes the settings back.
#pragma once

#include <cstdint>

#include "customise/sysinfo.h"
#include "library/menus.h"
#include "library/module_table.h"
#include "library/state.h"

namespace qor {

constexpr int kSettingItems = 24;

// What the start-up read, so that an undo gives back every setting as it
// was, also those that a missing or short "conf_qor" left at their
// built-in values; the file is then read again on top of it.
struct settings_snapshot {
  shared_state_record shared;
  output_settings_record output;
  uint8_t colours[9];
  launch_settings_record launch;
  path_settings_record paths;
  pointer_settings_record pointer;
  float tone;
  weight_setting_record weight;
  uint8_t user_menu_count;
  uint8_t user_menu_entries[kUserMenuMax];
};

// What the screen keeps besides the settings records.
struct customiser_state_record {
  int item[kSettingItems + 1] = {};  // 1..24
  float inches = 0;                  // page length in inches
  bool monochrome = false;
  bool esc_in_a_row = false;
  int16_t from_main_menu = 0;        // as the last pass found it
  uint8_t user_scheme[9] = {};       // slots 1..8 as the last pass found them
  bool data_path_changed = false;    // since the last pass
  system_figures figures;
  bool work_space_taken = false;
  menu_cursor menu{.current = 1};
  settings_snapshot snapshot = {};
};
extern customiser_state_record customiser_state;

// The steps once at start: interrupt mode, module number, function keys,
// the display class and the machine figures.
void customiser_start();
// A pass: the settings from "conf_qor" (system_init at start, the file read
// again at an undo), the items taken from them, the screen drawn.
void customiser_pass(bool undo);
// The key loop; it ends only by leaving the program.
void customiser_key_loop();
// The item's action, then its write-back into the records.
void customiser_action(int n);
// Leaves the program through terminate_program(code_qor_cus).
void customiser_leave();
// The whole screen, and the values alone.
void draw_customiser_screen();
void draw_customiser_values();

}  // namespace qor
