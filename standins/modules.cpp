/*
 * Holds one constant row per analysis module and finds a row by its letter. The main menu draws
 * the rows in table order and starts a module with the letter of the row found, so moving a row
 * changes only its place on the screen.
 */
#include "standins/modules.h"

namespace standin {

// The letters are the ones the command language writes for each group of
// tasks; the module numbers and codes are the rows of the module table.
const module_entry kModules[] = {
    {'b', 3, "QOR_BAS", "basic   ", "Basic statistics"},
    {'d', 1, "QOR_DAT", "data    ", "Data management"},
    {'n', 4, "QOR_NON", "nonpar  ", "Nonparametrics/distributions"},
    {'t', 5, "QOR_TAB", "tables  ", "Tables and banners"},
    {'y', 6, "QOR_ANL", "analytic", "Analytic diagrams"},
    {'r', 7, "QOR_REG", "regress ", "Multiple regression"},
    {'o', 8, "QOR_NLN", "nonlin  ", "Nonlinear estimation"},
    {'a', 16, "QOR_MAN", "manova  ", "ANOVA/MANOVA"},
    {'h', 10, "QOR_LAG", "lags    ", "Distributed lags"},
    {'f', 11, "QOR_FAC", "factor  ", "Factor analysis"},
    {'c', 13, "QOR_CAN", "canon   ", "Canonical analysis"},
    {'e', 15, "QOR_REL", "reliab  ", "Reliability/item analysis"},
    {'l', 18, "QOR_LOG", "loglin  ", "Log-linear analysis"},
    {'s', 9, "QOR_TIM", "timeser ", "Time series"},
    {'k', 12, "QOR_CLU", "cluster ", "Cluster analysis"},
    {'q', 21, "QOR_QUA", "quality ", "Quality control"},
    {'v', 19, "QOR_SUR", "surviv1 ", "Survival I (descriptive)"},
    {'w', 20, "QOR_SU2", "surviv2 ", "Survival II (regression)"},
    {'i', 17, "QOR_DIS", "discrim ", "Discriminant analysis"},
    {'m', 14, "QOR_MUL", "multidim", "Multidimensional scaling"},
    {'g', 2, "QOR_GRA", "graphics", "Graphics"},
};
// Counted from the array, so a new row is drawn without further change. The menu puts 11 rows in a
// column: index 22 would start at column 5 + 38 * 2 = 81, beyond its 80-column bars.
const int kModuleCount = static_cast<int>(sizeof kModules / sizeof kModules[0]);

// Case matters: 'b' finds a row, 'B' gives null. The result points into the static table and must
// not be freed.
const module_entry* module_for_letter(char letter) {
  for (const module_entry& m : kModules)
    if (m.letter == letter) return &m;
  return nullptr;
}

}  // namespace standin
