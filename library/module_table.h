// The module table: the package's main-menu texts and groups, the module
// code of every module number, the user menu that "conf_qor" carries, and
// the title block and logo.  Two versions: the customiser's, and the one of
// every other program.
#pragma once

#include <cstdint>
#include <string>

namespace qor {

constexpr int kMenuItems = 35;
constexpr int kMenuGroups = 8;
constexpr int kItemTextBytes = 845;
constexpr int kUserMenuMax = 10;

// The four programs' own rows of the module table.  Each program stores its
// row as program_code before the library starts, and ends normally with it
// as the exit value.
enum program_codes : int16_t {
  code_qor_adv = 26,
  code_qor_com = 27,
  code_qor_mat = 28,
  code_qor_cus = 29,
};

struct program_table_record {
  char item_texts[kItemTextBytes];  // packed, no separators
  char group_titles[kMenuGroups][25];
  uint8_t item_lengths[36];  // 35 used, 36 in the customiser's version
  uint8_t group_starts[kMenuGroups];
  uint8_t group_sizes[kMenuGroups];
  char module_codes[kMenuItems][7];  // by module number, or by menu item (customiser)
  uint8_t user_menu_count;
  uint8_t user_menu_entries[kUserMenuMax];
  char title_block[4][28];
  char logo[3][20];
};
extern program_table_record program_table;

// Loads the version of every program but the customiser, or the
// customiser's own (30 texts by module number, lower-case codes by item).
void load_program_table(bool customiser_version);

// The 7-character code of a module number 1..35 (blanks outside).
std::string module_code_of(int module);
// The text of item (or, in the customiser's version, module) n.
std::string item_text(int n);
// The module help file: the last three characters of the code followed by
// ".HLP" (COM.HLP for qor_com; the customiser's lower-case code gives
// cus.HLP, found as CUS.HLP through the case-insensitive match).
std::string module_help_file_name(int module);

}  // namespace qor
