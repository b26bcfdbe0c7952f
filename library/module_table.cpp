/*
 * Holds the built-in menu texts, groups and module codes and copies one of two versions into
 * program_table, from which the lookup functions answer. load_program_table has to run before
 * module_code_of, item_text or module_help_file_name, since these read the loaded record and not
 * the constant tables. The version loaded also decides what an index means: texts go by menu item
 * and codes by module number in the general version, and the other way round in the customiser's.
 */
#include "library/module_table.h"

#include <cstring>

#include "library/state.h"

namespace qor {

program_table_record program_table;

namespace {

// The main menu's items in menu order, group by group; the first character
// is the item's key.
const char* const kItems[kMenuItems] = {
    "d - Data management",
    "m - QOR: VASTFILE MANAGER",
    "t - sTatistical matrices",
    "g - QOR: GRAPHICS",
    "k - QOR: PLOTWEAVER",
    "a - Analytic diagrams",
    "b - Basic statistics",
    "t - Tables and banners",
    "n - Nonparametrics/distributions",
    "r - multiple Regression methods",
    "i - general nonlinear estImation",
    "t - Time series and forecasting",
    "l - Log-linear analysis",
    "v - surVival estimation/models",
    "y - polYnomial lags analysis",
    "m - general ANOVA/MANOVA",
    "v - surVival comparisons",
    "r - expeRimental design",
    "f - Factor analysis, principal components",
    "c - Cluster analysis techniques",
    "n - caNonical analysis",
    "m - Multidimensional scaling",
    "i - dIscriminant function analysis",
    "y - reliabilitY/item analysis",
    "a - quAlity control charts",
    "c - process Capability analysis",
    "r - expeRimental design",
    "1 - prog1",
    "z - customiZe QOR/3 system",
    "l - QOR/3 command Language",
    "a - Advisor (expert system)",
    "t - biTsieve utility",
    "1 - Util1",
    "2 - Util2",
    "3 - Util3",
};

// Module codes by module number.
const char* const kCodes[kMenuItems] = {
    "QOR_DAT", "QOR_GRA", "QOR_BAS", "QOR_NON", "QOR_TAB", "QOR_ANL", "QOR_REG",
    "QOR_NLN", "QOR_TIM", "QOR_LAG", "QOR_FAC", "QOR_CLU", "QOR_CAN", "QOR_MUL",
    "QOR_REL", "QOR_MAN", "QOR_DIS", "QOR_LOG", "QOR_SUR", "QOR_SU2", "QOR_QUA",
    "QOR_PRO", "QOR_EXP", "   VIEW", "     MM", "QOR_ADV", "QOR_COM", "QOR_MAT",
    "QOR_CUS", "QOR_UT1", "QOR_EXP", "QOR_OUT", "QOR_UT1", "QOR_UT2", "QOR_UT3",
};

// The customiser's module texts by module number; the 30th row is blank.
const char* const kCustomiserItems[30] = {
    "d - Data Management",     "g - QOR:GRAPHICS",        "b - Basic Statistics",
    "n - Nonparametrics",      "t - Tables and Banners",  "y - Analytic Diagrams",
    "r - Linear Regression",   "o - Nonlinear Models",    "s - Time Series",
    "h - Distributed Lags",    "f - Factor Analysis",     "u - Cluster Analysis",
    "c - Canonical Analysis",  "m - Multidim. Scaling",   "e - Item Analysis",
    "a - ANOVA/MANOVA",        "i - Discriminant Anal.",  "l - Log-Linear Analysis",
    "v - Survival I (Descr)",  "w - Survival II (Regr)",  "q - Quality Control",
    "p - Process Analysis",    "x - Experimental Design", "1 - QOR:PLOTWEAVER",
    "2 - Vastfile Manager",    "3 - Statistical Advisor", "4 - Command Language",
    "5 - Matrix Editor",       "6 - Customize QOR",       "     ",
};

// The customiser's codes by menu item.
const char* const kCustomiserCodes[kMenuItems] = {
    "qor_dat", "qor_vfq", "qor_mat", "qor_gra", "qorgraf", "qor_anl", "qor_bas",
    "qor_tab", "qor_non", "qor_reg", "qor_nln", "qor_tim", "qor_log", "qor_su2",
    "qor_lag", "qor_man", "qor_sur", "QOR_DSG", "qor_fac", "qor_clu", "qor_can",
    "qor_mul", "qor_dis", "qor_rel", "qor_qua", "QOR_PRO", "QOR_DSG", "qor_pr1",
    "qor_cus", "qor_com", "qor_exp", "qor_out", "qor_ut1", "qor_ut2", "qor_ut3",
};

// The longest title, "MULTIVARIATE/EXPERIMENTAL", fills its 25-byte field to the last byte, so the
// fields have to be read by width and not as terminated strings.
const char* const kGroupTitles[kMenuGroups] = {
    "DATA MANAGEMENT",          "GRAPHICS",
    "GENERAL STATS",            "ESTIMATIONS/REGRESSIONS",
    "MULTIVARIATE/EXPERIMENTAL", "MULTIVARIATE/EXPLORATORY",
    "OTHER STATS",              "UTILITIES",
};

// Zero-based positions in kItems, each the sum of the sizes before it: the fourth group starts at
// 3 + 3 + 3 = 9 and holds 6 items. An item added to a group therefore moves every later start as
// well.
constexpr uint8_t kGroupStarts[kMenuGroups] = {0, 3, 6, 9, 15, 18, 24, 28};
constexpr uint8_t kGroupSizes[kMenuGroups] = {3, 3, 3, 6, 3, 6, 4, 7};
// The first kBuiltInUserMenuCount entries are in use; the zeros only fill the array to its full
// size.
constexpr uint8_t kBuiltInUserMenu[kUserMenuMax] = {1, 3, 4, 5, 7, 16, 24, 2, 0, 0};
constexpr uint8_t kBuiltInUserMenuCount = 8;

// The package's own title block and logo (code page 437 double lines).
const char* const kTitleBlock[4] = {
    "  Q O R / 3   statistics    ",
    "  a menu-driven package for ",
    "  data analysis   (rel. 3.0)",
    "  the QOR development team  ",
};
// Each row is 20 bytes once the escapes are resolved. A hex escape runs on for as long as hex
// digits follow, so a digit or a letter from A to F must not be placed directly after one.
const char* const kLogo[3] = {
    "\xC9\xCD\xBB \xC9\xCD\xBB \xC9\xCD\xBB         ",
    "\xBA \xBA \xBA \xBA \xCC\xCB\xBC         ",
    "\xC8\xCD\xCA \xC8\xCD\xBC \xCA\xC8\xCD         ",
};

void copy_fixed(char* field, int width, const char* text) { set_field(field, width, text); }

}  // namespace

void load_program_table(bool customiser_version) {
  program_table_record& t = program_table;
  std::memset(&t, ' ', sizeof t);
  // The blanks just written would count as lengths of 32. Zeros make the entries that stay unused,
  // such as 31 to 36 in the customiser's version, read as empty texts.
  std::memset(t.item_lengths, 0, sizeof t.item_lengths);
  const char* const* texts = customiser_version ? kCustomiserItems : kItems;
  int count = customiser_version ? 30 : kMenuItems;
  int at = 0;
  for (int i = 0; i < count; ++i) {
    int n = static_cast<int>(std::strlen(texts[i]));
    // A text that does not fit ends the packing altogether. It and the texts after it keep length
    // 0, so no offset points past the packed bytes.
    if (at + n > kItemTextBytes) break;
    std::memcpy(t.item_texts + at, texts[i], static_cast<size_t>(n));
    t.item_lengths[i] = static_cast<uint8_t>(n);
    at += n;
  }
  for (int g = 0; g < kMenuGroups; ++g) copy_fixed(t.group_titles[g], 25, kGroupTitles[g]);
  std::memcpy(t.group_starts, kGroupStarts, sizeof kGroupStarts);
  std::memcpy(t.group_sizes, kGroupSizes, sizeof kGroupSizes);
  const char* const* codes = customiser_version ? kCustomiserCodes : kCodes;
  // Copies exactly seven bytes without a terminator, so every code in both tables must be seven
  // characters long; the short ones carry leading blanks for this reason.
  for (int i = 0; i < kMenuItems; ++i) std::memcpy(t.module_codes[i], codes[i], 7);
  t.user_menu_count = kBuiltInUserMenuCount;
  std::memcpy(t.user_menu_entries, kBuiltInUserMenu, sizeof kBuiltInUserMenu);
  for (int i = 0; i < 4; ++i) copy_fixed(t.title_block[i], 28, kTitleBlock[i]);
  for (int i = 0; i < 3; ++i) copy_fixed(t.logo[i], 20, kLogo[i]);
}

// The result has seven characters even for a number out of range, which is what lets
// module_help_file_name cut at position 4 without a check.
std::string module_code_of(int module) {
  if (module < 1 || module > kMenuItems) return std::string(7, ' ');
  return std::string(program_table.module_codes[module - 1], 7);
}

std::string item_text(int n) {
  if (n < 1 || n > 36) return {};
  // Texts are packed without separators, so the start is the sum of the lengths before it. In the
  // general version item 1 has 19 characters, so item 2 starts at offset 19 and runs for 25.
  // Numbers outside 1 to 36 give an empty string.
  int at = 0;
  for (int i = 0; i < n - 1; ++i) at += program_table.item_lengths[i];
  int len = program_table.item_lengths[n - 1];
  if (at + len > kItemTextBytes) return {};
  return std::string(program_table.item_texts + at, static_cast<size_t>(len));
}

// Drops the first four characters of the code: module 27 in the general version has "QOR_COM" and
// gives "COM.HLP".
std::string module_help_file_name(int module) { return module_code_of(module).substr(4) + ".HLP"; }

}  // namespace qor
