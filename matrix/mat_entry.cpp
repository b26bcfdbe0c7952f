// The matrix editor's entry screens: the number of cases and the size, the
// names with means and standard deviations, the strictly lower triangle
// element by element, and the standard-mode question.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>

#include "library/fields.h"
#include "library/keys.h"
#include "library/messages.h"
#include "library/numbers.h"
#include "library/screen.h"
#include "library/state.h"
#include "library/text.h"
#include "library/windows.h"
#include "matrix/mat_main.h"
#include "matrix/mat_matrix.h"

namespace qor {

namespace {

constexpr int kCasesRow = kWindowRow + 2;
constexpr int kTitleRow = kWindowRow + 3;
constexpr int kPromptRow = kWindowRow + 4;

// The columns chain together: the name text is 9 characters from column 13, so its field starts at
// 22; likewise the mean text leads up to 39 and the deviation text up to 60. Changing a text means
// moving the column after it.
constexpr int kLabelColumn = 7, kNumberColumn = 11, kNameTextColumn = 13, kNameColumn = 22;
constexpr int kMeanTextColumn = 30, kMeanColumn = 39, kSdTextColumn = 48, kSdColumn = 60;
constexpr int kNameField = 9;  // 8 characters and the end marker
constexpr int kRealField = 9;
constexpr int kShownWidth = 8;

constexpr char kNameText[] = " - NAME: ";
constexpr char kMeanText[] = "  MEAN = ";
constexpr char kSdText[] = "; std.dev.= ";
constexpr char kTooSmall[] = " TOO  SMALL ";
constexpr char kTooLarge[] = " TOO  LARGE ";

void put(int row, int col, const char* text) { put_text_at(row, col, static_cast<int>(std::strlen(text)), text); }

// Callers place the 8-wide value one column right of the field's start, so it ends in the same
// column as the 9-wide field that edits it.
void show_real(int row, int col, float v) {
  set_write_pos(row, col);
  int16_t start = 0, column = 1;
  put_real8_with(widen_real4(std::bit_cast<uint32_t>(v)), kShownWidth, number_format.decimals, start, column,
                 nf_screen);
}

void show_int(int row, int col, int width, int32_t v) {
  set_write_pos(row, col);
  int16_t start = 0, column = 1;
  format_int(v, width, start, column, nf_screen);
}

void message_at(int row, int col, const char* text) {
  beep_times(1);
  colour_reversed();
  put_text_at(row, col, 12, text);
  colour_normal();
}

// A number field starting from value, or empty while empty is set.
int edit_integer(int row, int col, int width, int32_t& number, bool empty, int message_row, int message_col) {
  int cursor = 1, end = width;
  if (empty) {
    std::memset(field_editors.number_text.data(), ' ', static_cast<size_t>(width));
    end = 1;
  }
  float value = 0.0f;
  return enter_integer(row, col, width, cursor, end, false, 0, 0, 0, message_row, message_col, 0, value, number);
}

// The callers take a nonzero result as a step back and keep what they had stored, since they pass
// in a copy of the value.
int edit_real(int row, int col, float& value, int message_row, int message_col) {
  int cursor = 1, end = kRealField;
  int32_t no_variable = 0;
  return edit_number_field(row, col, kRealField, cursor, end, true, 0, 0, 0, message_row, message_col,
                           number_format.decimals, value, no_variable);
}

// One entry of the names screen as far as `parts` reaches: 1 the name,
// 2 also the mean, 3 also the standard deviation.
void draw_entry(int row, int k, const char* label, const char* names, bool with_means, const float* means,
                const float* sds, int parts) {
  blank_at(row, 4, 70);
  put(row, kLabelColumn, label);
  show_int(row, kNumberColumn, 2, k);
  put(row, kNameTextColumn, kNameText);
  // Names are packed 8 apiece from offset 0, while means and deviations count from 1: entry 3 is
  // at names + 16 and means[3].
  if (parts >= 1) put_text_at(row, kNameColumn, 8, names + 8 * (k - 1));
  if (!with_means) return;
  if (parts >= 1) put(row, kMeanTextColumn, kMeanText);
  if (parts >= 2) {
    show_real(row, kMeanColumn + 1, means[k]);
    put(row, kSdTextColumn, kSdText);
  }
  if (parts >= 3) show_real(row, kSdColumn + 1, sds[k]);
}

// The name of variable i (1-based) without its blanks.
std::string name_of(const char* names, int i) { return trim_blanks(std::string_view(names + 8 * (i - 1), 8)); }

std::string element_label(char code, const char* names, int i, int j) {
  return std::string(1, code) + " (" + name_of(names, i) + "," + name_of(names, j) + ") =";
}

void draw_entry_box(int entry_row, int style) {
  for (int r = entry_row - 1; r <= entry_row + 3; ++r) blank_at(r, 2, 78);
  colour_frames();
  frame_box(entry_row - 1, 2, 78, 5, style);
  colour_normal();
}

}  // namespace

// Returns 1 when the field is left, with the stored count unchanged, and 0 once a count from 2 to
// 999999999 is in. A refused number becomes the field's starting value for the next try.
int enter_case_count() {
  blank_at(kCasesRow, 2, 78);
  put(kCasesRow, 6, "Enter number of cases:");
  int32_t cases = the_matrix.cases;
  for (;;) {
    int32_t typed = cases;
    if (edit_integer(kCasesRow, 28, 10, typed, cases == 0, kCasesRow, 39)) return 1;
    cases = typed;
    if (check_bounds(kCasesRow, 39, typed, 2, 999999999) == 0) break;
  }
  the_matrix.cases = cases;
  blank_at(kCasesRow, 2, 78);
  return 0;
}

int enter_matrix_size() {
  blank_box(kWindowRow + 6, 3, 72, 4);
  blank_at(kTitleRow, 6, 60);
  blank_at(kPromptRow, 6, 60);
  put(kTitleRow, 6, "Enter matrix size (n*n), n =");
  int32_t n = the_matrix.n;
  for (;;) {
    int32_t typed = n;
    if (edit_integer(kTitleRow, 35, 4, typed, n == 0, kTitleRow, 39)) return 1;
    n = typed;
    // The field is 4 wide, so the number is at most 9999 and survives the narrowing to 16 bits.
    if (check_range(kTitleRow, 39, static_cast<int16_t>(typed), 2, kMaxMatrixSize) == 0) break;
  }
  blank_at(kTitleRow, 6, 60);
  the_matrix.n = static_cast<int16_t>(n);
  return 0;
}

void show_title_and_prompt(int type, bool update) {
  blank_at(kTitleRow, 6, 60);
  blank_at(kPromptRow, 6, 60);
  int length = 0;
  // The title comes back in output_line and its length in length; the size is then written
  // straight after it, as in "  5*  5".
  set_matrix_title(type, length);
  put_text_at(kTitleRow, 6, length, output_line);
  colour_active_text();
  show_int(kTitleRow, 6 + length, 3, the_matrix.n);
  write_char('*');
  int16_t start = 0, column = 1;
  format_int(the_matrix.n, 3, start, column, nf_screen);
  colour_normal();
  char prompt[53];
  std::memset(prompt, ' ', sizeof prompt);
  const char* text = type == type_correlations ? "Enter  variable names, means and standard deviations "
                                               : "Enter  case names";
  std::memcpy(prompt, text, std::min<size_t>(52, std::strlen(text)));
  // The six letters cover "Enter" and one of its two blanks, which leaves "Update variable names"
  // with a single blank.
  if (update) std::memcpy(prompt, "Update", 6);
  put_text_at(kPromptRow, 6, 52, prompt);
}

// Shifts the name left past leading blanks and zero bytes and turns later zero bytes into blanks;
// the ninth character stays blank. "  AB" becomes "AB".
void name_for_field(const char* stored8, char* field9) {
  std::memset(field9, ' ', kNameField);
  int a = 0;
  while (a < 8 && (stored8[a] == ' ' || stored8[a] == 0)) ++a;
  for (int i = a; i < 8; ++i) field9[i - a] = stored8[i] == 0 ? ' ' : stored8[i];
}

// Adds 1 to the first run of digits and keeps its width: VAR009 gives 10, printed 3 wide with the
// blank turned into 0, hence VAR010. A name without digits comes back unchanged.
void next_default_name(const char* template8, char* out8) {
  std::memcpy(out8, template8, 8);
  int a = 0;
  while (a < 8 && !(out8[a] >= '0' && out8[a] <= '9')) ++a;
  if (a == 8) return;
  int b = a;
  int32_t value = 0;
  while (b < 8 && out8[b] >= '0' && out8[b] <= '9') value = value * 10 + (out8[b++] - '0');
  const int width = b - a;
  char digits[16];
  int16_t position = 1;
  set_number_format(0, width, 0, digits, width, &position, 15);
  int_to_text(value + 1);
  for (int i = 0; i < width; ++i) out8[a + i] = digits[i] == ' ' ? '0' : digits[i];
}

// Works as a small state machine over entry k and its part: an accepted field moves on, one that
// is left moves back, and leaving the first name returns 1. Accepted values are stored at once, so
// stepping back finds them again. Returns 0 after entry n.
int edit_names_means(int type, int entry_row, bool with_means, int n, char* names, float* means, float* sds) {
  const bool variables = with_means || type == type_correlations;
  const char* label = variables ? "var." : "case";
  char name_template[8];
  std::memcpy(name_template, variables ? "VAR000  " : "CASE000 ", 8);
  draw_entry_box(entry_row, 2);
  int k = 1, part = 0;  // 0 the name, 1 the mean, 2 the standard deviation
  while (k <= n) {
    // Entry 1 is edited on the top row, later ones on the second row with the finished entry
    // before them redrawn above.
    const int row = k == 1 ? entry_row : entry_row + 1;
    if (k > 1)
      draw_entry(entry_row, k - 1, label, names, with_means, means, sds, 3);
    else
      blank_at(entry_row + 1, 4, 70);
    draw_entry(row, k, label, names, with_means, means, sds, part);
    if (part == 0) {
      char field[kNameField + 1];
      if (!field_is_blank(names + 8 * (k - 1), 8)) {
        name_for_field(names + 8 * (k - 1), field);
      } else {
        char fresh[8];
        // The template is the previous entry's name once there is one.
        if (k > 1) std::memcpy(name_template, names + 8 * (k - 2), 8);
        next_default_name(name_template, fresh);
        name_for_field(fresh, field);
      }
      int cursor = 1, end = kNameField;
      while (end > 1 && field[end - 2] == ' ') --end;
      if (input_line_dialog(row, kNameColumn, kNameField, kNameField, field, cursor, end, 0, nullptr, 0, 0, 0,
                            nullptr, 0, 22, 6)) {
        if (k == 1) return 1;
        // Goes back to the name of the entry before, not to its last number.
        --k;
        part = 0;
        continue;
      }
      std::memcpy(names + 8 * (k - 1), field, 8);
      if (!with_means) {
        draw_entry(row, k, label, names, with_means, means, sds, 1);
        ++k;
        continue;
      }
      part = 1;
      continue;
    }
    if (part == 1) {
      float value = means[k];
      if (edit_real(row, kMeanColumn, value, entry_row + 2, 62)) {
        part = 0;
        continue;
      }
      means[k] = value;
      part = 2;
      continue;
    }
    float value = sds[k];
    if (edit_real(row, kSdColumn, value, entry_row + 2, 62)) {
      part = 1;
      continue;
    }
    // NaN compares false with 0, so it needs its own test. The part stays 2, which asks again from
    // the stored deviation, not the refused one.
    if (std::isnan(value) || value <= 0.0f) {
      message_at(entry_row + 2, 62, kTooSmall);
      continue;
    }
    blank_at(entry_row + 2, 62, 12);
    sds[k] = value;
    draw_entry(row, k, label, names, with_means, means, sds, 3);
    part = 0;
    ++k;
  }
  return 0;
}

// Steps through the elements below the diagonal; the diagonal of packed is not touched. Returns 1
// when the first element is left, and 0 when the last is in or there is none, as with n = 1.
int edit_coefficients(int entry_row, char code, int n, const char* names, float* packed, float lower, float upper) {
  const int total = triangle_count(n);
  if (total < 1) return 0;
  draw_entry_box(entry_row, 1);
  // Element e (0-based) in packed order: row i = 2..n, column j = 1..i-1.
  auto element = [](int e, int& i, int& j) {
    // Takes whole rows off e until the rest fits: e = 4 loses 1 for row 2 and 2 for row 3, leaving
    // 1, so i = 4 and j = 2.
    i = 2;
    while (e >= i - 1) {
      e -= i - 1;
      ++i;
    }
    j = e + 1;
  };
  int e = 0;
  const char* refused = nullptr;  // the bound the last value broke, shown beside the field again
  while (e < total) {
    int i = 0, j = 0;
    element(e, i, j);
    const int row = e == 0 ? entry_row : entry_row + 1;
    if (e > 0) {
      int pi = 0, pj = 0;
      element(e - 1, pi, pj);
      blank_at(entry_row, 3, 74);
      std::string previous = element_label(code, names, pi, pj);
      put(entry_row, 6, previous.c_str());
      show_real(entry_row, 6 + static_cast<int>(previous.size()) + 5, packed[packed_place(pi, pj)]);
    } else {
      blank_at(entry_row + 1, 3, 74);
    }
    blank_at(row, 3, 74);
    std::string label = element_label(code, names, i, j);
    put(row, 6, label.c_str());
    const int field = 6 + static_cast<int>(label.size()) + 4;
    // Shown only now because the row has just been blanked; a message written when the value was
    // refused would be gone.
    if (refused) message_at(row, field + kRealField, refused);
    refused = nullptr;
    float value = packed[packed_place(i, j)];
    if (edit_real(row, field, value, entry_row + 2, field + kRealField)) {
      if (e == 0) return 1;
      --e;
      continue;
    }
    // Written as a negation so that NaN fails it too and is refused as too small.
    if (!(value >= lower)) {
      refused = kTooSmall;
      continue;
    }
    if (!(value <= upper)) {
      refused = kTooLarge;
      continue;
    }
    blank_at(row, field + kRealField, 12);
    packed[packed_place(i, j)] = value;
    ++e;
  }
  return 0;
}

int ask_standard_mode() {
  const int row = screen_rows();
  colour_reversed();
  put(row, 1, " Is it a standard mode correlations matrix? [No = crossproduct] ");
  colour_active_keys();
  write_chars(7, " (y/n) ");
  colour_normal();
  key_press k = read_key_press();
  clear_prompt_line();
  if (!k.extended) {
    if (k.code == char_enter || k.code == 'Y' || k.code == 'y') return 0;
    if (k.code == 'N' || k.code == 'n') return 1;
    if (k.code == char_esc) return 3;
  }
  beep_times(1);
  return 2;
}

}  // namespace qor
