#include "qpl/tasks/graphs.h"

#include <cmath>
#include <cstring>

#include "qpl/args.h"
#include "qpl/executor.h"
#include "qpl/keywords.h"
#include "qpl/tasks/options.h"
#include "qpl/tasks/shared.h"
#include "qpl/tasks/steps.h"
#include "qpl/tokens.h"
#include "qpl/verifier.h"

namespace qor {

using namespace steps;

namespace {


constexpr int kSurface4d = 2;  // SCATTERPLOT4D is member 1 of the 4D family
// Compared with call.family in keys_boxplots, where it selects the keys p4 instead of p3; the
// parser is the same for both members.
constexpr int kBoxWhiskers = 2;

// Both limits are inclusive: 2 and 127 are accepted, 1 and 128 are refused with
// msg_invalid_parameter.
constexpr int kIntervalsMin = 2;
constexpr int kIntervalsMax = 127;
// The extra byte holds the terminating zero, since parse_intervals clears kNameTextLength + 1
// bytes in whatever buffer it is given.
constexpr int kIntervalsBlockBytes = kNameTextLength + 1;

int x_variable(int16_t& out) { return keyword_variable(kw_x, msg_x_expected, out); }
int y_variable(int16_t& out) { return keyword_variable(kw_y, msg_y_expected, out); }
int z_variable(int16_t& out) { return keyword_variable(kw_z, msg_z_expected, out); }

// ---------------------------------------------------------------- styles

// A style keyword and the digit that picks it in the module.
using style = keyword_key;  // the key is the style's digit

// The optional style keyword into word 1, or the default.
template <std::size_t N>
int read_style(task_record& task, const style (&styles)[N], int16_t default_style) {
  for (const style& s : styles)
    if (at(s.keyword)) {
      task_word(task, 1) = s.keyword;
      return next_token();
    }
  task_word(task, 1) = default_style;
  return 0;
}

template <std::size_t N>
char style_digit(const task_record& task, const style (&styles)[N]) {
  const style* s = find_keyword_key(styles, task_word(task, 1));
  return s != nullptr ? s->key : styles[0].key;
}

constexpr style histogram_styles[] = {
    {kw_regular, '1'}, {kw_smoothed, '2'},  {kw_cumulative, '3'}, {kw_multiple, '4'},
    {kw_double, '5'},  {kw_hanging, '6'},   {kw_normalobs, '7'},
};
constexpr style lineplot_styles[] = {{kw_regular, '1'}, {kw_multiple, '2'}, {kw_double, '3'}, {kw_aggregated, '4'}};
// REGULAR has no digit because keys_scatterplot reaches it through the keys bp2 and never asks for
// its digit; the other styles go through s and their digit.
constexpr style scatterplot_styles[] = {
    {kw_regular, 0}, {kw_multiple, '2'}, {kw_double, '3'}, {kw_frequencies, '4'}, {kw_layered, '5'},
};
constexpr style iconplot_styles[] = {
    {kw_faces, '1'}, {kw_stars, '2'},   {kw_sunrays, '3'}, {kw_polygons, '4'},
    {kw_pies, '5'},  {kw_columns, '6'}, {kw_lines, '7'},   {kw_profiles, '8'},
};
constexpr style scatterplot3d_styles[] = {{kw_regular, '1'}, {kw_multiple, '2'}};
// These digits and those of mixedplot_styles belong to the same e menu, which is why 3 and 6 are
// absent here. PIES shares 9 with the VALUES form of PIECHART.
constexpr style sequentialplot_styles[] = {
    {kw_lines, '1'}, {kw_area, '2'}, {kw_step, '4'}, {kw_columns, '7'}, {kw_bar, '8'}, {kw_pies, '9'},
};
constexpr style mixedplot_styles[] = {{kw_lines, '3'}, {kw_step, '6'}};
// The categorized plot's graph types (LINES stands for LINEPLOT).
constexpr style categorized_types[] = {
    {kw_scatterplot, '3'}, {kw_histogram, '4'}, {kw_lineplot, '5'}, {kw_boxplot, '6'}, {kw_pies, '7'},
};

// ---------------------------------------------------------------- lists

// [=] list, with or without the expect-variable flag.
int list_value(list_descriptor& list, bool expect_variable) {
  // The flag has to be set before the keyword is skipped, because that step already reads the
  // first token of the list.
  tokens.expect_variable = expect_variable ? 1 : 0;
  if (int r = skip_optional_equals()) return r;
  return parse_list(list);
}

// BY or AND list into list 2, when one of them is current.
int second_list(task_record& task) {
  if (!at(kw_by) && !at(kw_and)) return 0;
  return parse_list_after_keyword(task.lists[1]);
}

// Where an intervals option is kept: the SAVEAS slot, the task FILE slot, or
// CATEGORIZEDPLOT's X intervals (word 5 and the 41-byte block).
enum intervals_place : int8_t { in_saveas = 1, in_task_file = 2, in_extension = 3 };

int read_intervals(task_record& task, const option_row& row) {
  switch (row.into) {
    case in_task_file:
      return parse_intervals(task.task_file.given, task.task_file.text);
    case in_extension:
      if (task.extension == nullptr) task.extension = take_task_block(kIntervalsBlockBytes);
      if (task.extension == nullptr) return msg_memory_overflow;
      return parse_intervals(task_word(task, 5), static_cast<char*>(task.extension));
    default:
      return parse_intervals(task.saveas.given, task.saveas.text);
  }
}

// "/" and one intervals option (n INTERVALS, a text, INTEGER), or nothing.
constexpr option_row intervals_row(int8_t place) {
  // The three tokens that can open an intervals option share one row; parse_intervals looks at the
  // token again to tell them apart.
  return {.keywords = {tok_number, tok_text, kw_integer}, .reader = read_intervals, .into = place};
}
constexpr option_row saveas_intervals[] = {intervals_row(in_saveas)};
constexpr option_row task_file_intervals[] = {intervals_row(in_task_file)};
constexpr option_row extension_intervals[] = {intervals_row(in_extension)};
// PIECHART: VALUES, or the intervals.
constexpr option_row piechart_rows[] = {
    {.keywords = {kw_values}, .word = 2, .value = 1},
    intervals_row(in_saveas),
};
static_assert(option_rows_valid(saveas_intervals) && option_rows_valid(piechart_rows));

constexpr option_list intervals_options(const std::span<const option_row> rows) {
  return {rows, option_order::one_only};
}

// [/ intervals] into the place.
int slash_intervals(task_record& task, int8_t place) {
  switch (place) {
    case in_task_file:
      return parse_slash_options(task, intervals_options(task_file_intervals));
    case in_extension:
      return parse_slash_options(task, intervals_options(extension_intervals));
    default:
      return parse_slash_options(task, intervals_options(saveas_intervals));
  }
}

// ---------------------------------------------------------------- fitting

struct fitting_row {
  int16_t keyword;
  // LOG, for example, has only the 2D bit, so a 3D scatterplot refuses it, while QUADRATIC has
  // only the 3D bit.
  uint8_t types;  // bit n: allowed for fitting type n
};
// The multiple 3D type has no bit of its own, so parse_fitting refuses all keyword fittings for it
// and accepts just a function text.
constexpr uint8_t kTypes2d = 1 << fitting_2d, kTypes3d = 1 << fitting_3d_regular;
constexpr fitting_row fitting_rows[] = {
    {kw_off, kTypes2d | kTypes3d},    {kw_exp, kTypes2d | kTypes3d},      {kw_linear, kTypes2d | kTypes3d},
    {kw_spline, kTypes2d | kTypes3d}, {kw_lsquares, kTypes2d | kTypes3d}, {kw_negexp, kTypes2d | kTypes3d},
    {kw_log, kTypes2d},               {kw_polynomial, kTypes2d},          {kw_quadratic, kTypes3d},
};

// A fitting keyword and how often the module's fitting key is pressed for it.
struct fitting_presses {
  int16_t keyword;
  int8_t presses;
  int8_t enters;  // Enter keys after them
};
// The key steps through the fittings, so the count is the position in the module's cycle:
// POLYNOMIAL is five presses of f, then two Enters. OFF has no row here or in the 3D table, and so
// sends nothing.
constexpr fitting_presses fitting_2d_keys[] = {
    {kw_linear, 1, 0}, {kw_log, 2, 1},      {kw_exp, 3, 0},    {kw_spline, 4, 0},
    {kw_polynomial, 5, 2}, {kw_lsquares, 6, 0}, {kw_negexp, 7, 0},
};
constexpr fitting_presses fitting_3d_keys[] = {
    {kw_linear, 1, 0}, {kw_quadratic, 2, 0}, {kw_lsquares, 3, 0}, {kw_negexp, 4, 0}, {kw_spline, 5, 0},
};
// This cycle runs the other way and starts at QUADRATIC, which needs no press. OFF is not the
// starting point, so here it needs a row of its own with four presses.
constexpr fitting_presses fitting_4d_keys[] = {
    {kw_linear, 5, 0}, {kw_off, 4, 0}, {kw_spline, 3, 0}, {kw_negexp, 2, 0}, {kw_lsquares, 1, 0}, {kw_quadratic, 0, 0},
};
constexpr int16_t surface4d_fittings[] = {kw_off, kw_linear, kw_spline, kw_lsquares, kw_negexp, kw_quadratic, 0};
// The 5 is the record word that parse_4d_plots presets to OFF and keys_4d_plots reads; the three
// must change together.
constexpr option_row surface4d_rows[] = {
    {.keywords = {kw_fitting}, .reader = read_choice, .into = 5, .choices = surface4d_fittings},
};
static_assert(option_rows_valid(surface4d_rows));
constexpr option_list surface4d_options{surface4d_rows, option_order::one_only, msg_fitting_expected_4d};

// [/ fitting] of the scatterplots: the row's `into` is the fitting type.
int read_fitting(task_record& task, const option_row& row) {
  return parse_fitting(row.into, task_word(task, 4), task_word(task, 5), task.saveas.text, task.reals);
}
constexpr option_row fitting_rows_2d[] = {{.keywords = {kw_fitting}, .reader = read_fitting, .into = fitting_2d}};
constexpr option_row fitting_rows_3d[] = {
    {.keywords = {kw_fitting}, .reader = read_fitting, .into = fitting_3d_regular}};
constexpr option_row fitting_rows_3d_multiple[] = {
    {.keywords = {kw_fitting}, .reader = read_fitting, .into = fitting_3d_multiple}};

int slash_fitting(task_record& task, int type) {
  // The reader sees nothing but the row, so the fitting type has to be chosen here by picking the
  // table whose row holds it.
  const std::span<const option_row> rows = type == fitting_2d           ? std::span<const option_row>(fitting_rows_2d)
                                           : type == fitting_3d_regular ? std::span<const option_row>(fitting_rows_3d)
                                                                        : std::span<const option_row>(fitting_rows_3d_multiple);
  return parse_slash_options(task, {rows, option_order::one_only, msg_fitting_expected});
}

template <std::size_t N>
void keys_fitting(int16_t kind, const fitting_presses (&table)[N], key_buffer& keys) {
  for (const fitting_presses& f : table) {
    if (f.keyword != kind) continue;
    keys_times('f', f.presses, keys);
    keys_times(char_enter, f.enters, keys);
  }
}

// ---------------------------------------------------------------- keys

// A key, then a variable number.
void keys_axis(uint8_t key, int16_t variable, key_buffer& keys) {
  put_key(keys, key);
  keys_integer(variable, keys);
}

// The keys that pick the graph, then an axis key and its variable for each
// key of `axes` (the variables in the task words from `first` on), Enter.
void keys_axes(const char* picks, const char* axes, const task_record& task, int first, key_buffer& keys) {
  keys_chars(picks, keys);
  for (int i = 0; axes[i] != 0; ++i) keys_axis(static_cast<uint8_t>(axes[i]), task_word(task, first + i), keys);
  put_key(keys, char_enter);
}

void keys_slot_option(const text_slot& slot, uint8_t key, key_buffer& keys) {
  // An option that was not given has a count of 0, and keys_graph_option sends nothing for it, so
  // callers need no test of their own.
  keys_graph_option(keys, slot.given, slot.text, key);
}

constexpr int kGraphEsc = 1;

// The frame of a graph task: the prefix unless this is the STOP end or the
// output is off, the task's keys, the finish, one Esc.
template <typename Body>
void keys_graph(const task_record& task, key_buffer& keys, generator_call& call, Body body) {
  // The prefix must precede the body. The body sends only the keys of its own graph and may return
  // early, since the finish still runs after it.
  if (call.not_stop_end && output_is_on()) keys_graph_prefix(keys);
  body();
  keys_graph_finish(task, keys, call.not_stop_end);
  call.esc_count = kGraphEsc;
}

// HISTOGRAM and LINEPLOT of one variable a pass: the style digit, the
// variable, Enter, the intervals on the first pass; at the STOP end the
// first pass is the only one.
void keys_passes(const task_record& task, char digit, const text_slot* intervals, bool not_stop_end, key_buffer& keys) {
  bool first = true;
  for (int v = next_list_variable(task.lists[0], 0); v > 0; v = next_list_variable(task.lists[0], v)) {
    put_key(keys, static_cast<uint8_t>(digit));
    keys_integer(static_cast<int16_t>(v), keys);
    put_key(keys, char_enter);
    if (first && intervals != nullptr) keys_slot_option(*intervals, 'x', keys);
    if (!not_stop_end) {
      put_key(keys, char_enter);
      keys_output_file(task, keys);
      break;
    }
    if (output_is_on()) {
      put_key(keys, char_enter);
      if (first) keys_output_file(task, keys);
    } else {
      put_key(keys, char_esc);
    }
    first = false;
  }
}

// MULTIPLE and DOUBLE styles of HISTOGRAM and LINEPLOT: all variables at once.
void keys_all_at_once(const task_record& task, bool double_style, char digit, key_buffer& keys) {
  put_key(keys, static_cast<uint8_t>(digit));
  // DOUBLE gives the left side list 1 and the right side list 2, or list 1 again when no second
  // list was read. MULTIPLE sends the one list without a side key. Enter is left to the caller.
  if (double_style) {
    put_key(keys, 'l');
    keys_list(task.lists[0], keys);
    put_key(keys, 'r');
    keys_list(task.lists[task.lists[1].kind != list_none ? 1 : 0], keys);
  } else {
    keys_list(task.lists[0], keys);
  }
}

void keys_left_left(bool not_stop_end, key_buffer& keys) {
  if (!not_stop_end) return;
  keys_extended(scan_left, keys);
  keys_extended(scan_left, keys);
}

// Enter and the output file, with the output on or at the STOP end.
void keys_graph_output(const task_record& task, bool not_stop_end, key_buffer& keys) {
  if (!output_is_on() && not_stop_end) return;
  put_key(keys, char_enter);
  keys_output_file(task, keys);
}

}  // namespace

// ---------------------------------------------------------------- shared parts

int parse_intervals(int16_t& count, char* text) {
  // Three forms come out as three kinds of count: 10 INTERVALS stores 10, a text stores
  // kIntervalsText and fills the buffer, and INTEGER stores 0. The last looks the same as no
  // option to the generators, so it produces no keys.
  if (at(tok_number)) {
    // The test that follows is a negated condition so that a NaN fails it as well. A value of 5.5
    // stops there with msg_integer_expected, while 1 passes and is refused by the interval limits.
    const double v = tokens.number_value;
    // Whole and within the integer arguments before it is converted.
    if (!(v >= 0 && v <= kCodeLimit && v == std::floor(v))) return msg_integer_expected;
    // The count is stored before its limits are checked, so after an error return it may hold a
    // refused value and must not be used.
    count = static_cast<int16_t>(v);
    if (count < kIntervalsMin || count > kIntervalsMax) return msg_invalid_parameter;
    if (int r = next_token()) return r;
    if (!at(kw_intervals)) return msg_intervals_expected;
  } else if (at(tok_text)) {
    // The length is checked before copying because the buffer has room for exactly kNameTextLength
    // characters and a zero.
    if (std::strlen(tokens.token_text) > static_cast<std::size_t>(kNameTextLength)) return msg_text_argument_too_long;
    // Clearing the whole buffer supplies the terminator, which the copy leaves out, and removes
    // the rest of any longer text stored earlier.
    std::memset(text, 0, kNameTextLength + 1);
    std::memcpy(text, tokens.token_text, std::strlen(tokens.token_text));
    count = kIntervalsText;
  } else if (at(kw_integer)) {
    count = 0;
  } else {
    return msg_invalid_option;
  }
  // The number and INTEGER forms end on a keyword and the text form on the text itself; this one
  // step moves past the last token in all three cases.
  return next_token();
}

int parse_fitting(int type, int16_t& kind, int16_t& range, char* text, double* reals) {
  if (!at(kw_fitting)) return msg_fitting_expected;
  if (int r = skip_optional_equals()) return r;
  kind = tokens.token_code;
  if (at(tok_text)) {
    if (std::strlen(tokens.token_text) > static_cast<std::size_t>(kNameTextLength)) return msg_text_argument_too_long;
    std::memset(text, 0, kNameTextLength + 1);
    std::memcpy(text, tokens.token_text, std::strlen(tokens.token_text));
    kind = kFunctionText;
    if (int r = next_token()) return r;
    if (!at(kw_range)) return 0;
    range = 1;
    if (int r = skip_optional_equals()) return r;
    if (!at(kOpen)) return msg_open_paren_expected;
    if (int r = next_token()) return r;
    const int bounds = type == fitting_2d ? 4 : 6;
    for (int i = 0; i < bounds; ++i) {
      if (i > 0)
        if (int r = step_over(kComma)) return r;
      if (int r = parse_real(reals[i])) return r;
    }
    if (int r = step_over(kComma)) return r;
    if (!at(kClose)) return msg_close_paren_expected;
    return next_token();
  }
  for (const fitting_row& row : fitting_rows)
    if (at(row.keyword)) return (row.types & (1 << type)) ? next_token() : msg_invalid_option;
  return msg_invalid_option;
}

void keys_graph_prefix(key_buffer& keys) {
  put_key(keys, 'z');
  put_key(keys, 'r');
  put_key(keys, char_enter);
  keys_extended(scan_left, keys);
}

void keys_graph_option(key_buffer& keys, int count, const char* text, uint8_t key) {
  if (count == 0) return;
  put_key(keys, key);
  if (count == kIntervalsText) {
    put_key(keys, char_esc);
    keys_text(text, keys);
  } else {
    keys_integer(static_cast<int16_t>(count), keys);
  }
}

void keys_graph_finish(const task_record& task, key_buffer& keys, bool not_stop_end) {
  keys_graph_output(task, not_stop_end, keys);
  if (!not_stop_end) return;
  put_key(keys, char_esc);
  keys_extended(scan_left, keys);
}

// ---------------------------------------------------------------- parsers

int parse_histogram(task_record& task) {
  if (int r = read_style(task, histogram_styles, kw_regular)) return r;
  if (int r = parse_variable_list_no_all(task, task_word(task, 1) == kw_double ? 3 : 0)) return r;
  return slash_intervals(task, in_saveas);
}

int parse_scatterplot(task_record& task) {
  if (int r = read_style(task, scatterplot_styles, kw_regular)) return r;
  task_word(task, 4) = kw_off;
  if (int r = x_variable(task_word(task, 2))) return r;
  if (!at(kw_y)) return msg_y_expected;
  const int16_t s = task_word(task, 1);
  if (s == kw_double) {
    if (int r = list_value(task.lists[0], true)) return r;
    if (int r = second_list(task)) return r;
  } else if (s == kw_frequencies || s == kw_layered) {
    if (int r = parse_variable_value(task_word(task, 3))) return r;
  } else {
    if (int r = list_value(task.lists[0], true)) return r;
  }
  return slash_fitting(task, fitting_2d);
}

int parse_lineplot(task_record& task) {
  if (int r = read_style(task, lineplot_styles, kw_regular)) return r;
  return parse_variable_list_no_all(task, task_word(task, 1) == kw_double ? 3 : 0);
}

int parse_iconplot(task_record& task) {
  if (int r = read_style(task, iconplot_styles, kw_faces)) return r;
  return parse_variable_list(task, 0);
}

int parse_matrixplot(task_record& task) { return parse_variable_list_no_all(task, 3); }

int parse_categorizedplot(task_record& task) {
  if (int r = keyword_variable(kw_cat1, msg_cat1_expected, task_word(task, 1))) return r;
  if (int r = slash_intervals(task, in_saveas)) return r;
  if (at(kw_cat2)) {
    if (int r = parse_variable_value(task_word(task, 2))) return r;
    if (int r = slash_intervals(task, in_task_file)) return r;
  }
  const int16_t type = at(kw_lines) ? int16_t{kw_lineplot} : tokens.token_code;
  if (find_keyword_key(categorized_types, type) == nullptr) return msg_invalid_option;
  task_word(task, 3) = type;
  if (int r = next_token()) return r;
  if (int r = x_variable(task_word(task, 4))) return r;
  if (type == kw_histogram || type == kw_boxplot || type == kw_pies)
    if (int r = slash_intervals(task, in_extension)) return r;
  if (type == kw_scatterplot || type == kw_boxplot) return y_variable(task_word(task, 6));
  return 0;
}

int parse_scatterplot3d(task_record& task) {
  if (int r = read_style(task, scatterplot3d_styles, kw_regular)) return r;
  task_word(task, 4) = kw_off;
  if (int r = x_variable(task_word(task, 2))) return r;
  if (int r = y_variable(task_word(task, 3))) return r;
  if (!at(kw_z)) return msg_z_expected;
  const bool multiple = task_word(task, 1) == kw_multiple;
  if (multiple) {
    if (int r = list_value(task.lists[0], true)) return r;
  } else if (int r = parse_variable_value(task_word(task, 6))) {
    return r;
  }
  return slash_fitting(task, multiple ? fitting_3d_multiple : fitting_3d_regular);
}

int parse_lineplot3d(task_record& task) { return parse_variable_list_no_all(task, 0); }

int parse_blockplot3d(task_record& task) { return parse_variable_list_no_all(task, 0); }

int parse_surface3d(task_record& task) {
  if (at(kw_function)) {
    task_word(task, 1) = kw_function;
    if (int r = parse_text_argument(task.saveas)) return r;
  } else {
    task_word(task, 1) = kw_data;
    if (at(kw_data))
      if (int r = next_token()) return r;
  }
  if (int r = x_variable(task_word(task, 2))) return r;
  if (int r = y_variable(task_word(task, 3))) return r;
  return z_variable(task_word(task, 4));
}

int parse_histogram3d(task_record& task) {
  if (int r = x_variable(task_word(task, 1))) return r;
  if (int r = slash_intervals(task, in_saveas)) return r;
  if (int r = y_variable(task_word(task, 2))) return r;
  return slash_intervals(task, in_task_file);
}

int parse_traceplot(task_record& task) {
  if (int r = x_variable(task_word(task, 1))) return r;
  if (int r = y_variable(task_word(task, 2))) return r;
  if (!at(kw_z)) return msg_z_expected;
  return list_value(task.lists[0], false);
}

int parse_contourplot(task_record& task) {
  if (int r = x_variable(task_word(task, 1))) return r;
  if (int r = y_variable(task_word(task, 2))) return r;
  return z_variable(task_word(task, 3));
}

int parse_4d_plots(task_record& task) {
  const bool surface = family_of(task) == kSurface4d;
  if (int r = keyword_variable(kw_independent, msg_independent_expected, task_word(task, 1))) return r;
  if (int r = x_variable(task_word(task, 2))) return r;
  if (int r = y_variable(task_word(task, 3))) return r;
  if (int r = z_variable(task_word(task, 4))) return r;
  task_word(task, 5) = kw_off;
  if (!surface) return 0;
  return parse_slash_options(task, surface4d_options);
}

int parse_sequentialplot(task_record& task) {
  if (int r = read_style(task, sequentialplot_styles, kw_lines)) return r;
  if (task_word(task, 1) == kw_pies) return parse_var_variable(task_word(task, 2));
  return parse_variable_list(task, 0);
}

int parse_sequentialmixedplot(task_record& task) {
  // LINES can occur twice with different meanings: before AREA it is the style, after the AREA
  // list it introduces the second list. Reading the style first keeps them apart.
  if (int r = read_style(task, mixedplot_styles, kw_lines)) return r;
  if (!at(kw_area)) return msg_area_expected;
  if (int r = list_value(task.lists[0], false)) return r;
  if (!at(kw_lines)) return msg_line_expected;
  return list_value(task.lists[1], false);
}

int parse_normalplot(task_record& task) { return parse_var_variable(task_word(task, 1)); }

int parse_halfnormalplot(task_record& task) { return parse_var_variable(task_word(task, 1)); }

int parse_piechart(task_record& task) {
  if (int r = parse_var_variable(task_word(task, 1))) return r;
  return parse_slash_options(task, {piechart_rows, option_order::one_only});
}

int parse_rangeplot(task_record& task) {
  if (int r = keyword_variable(kw_min, msg_min_expected, task_word(task, 1))) return r;
  if (int r = keyword_variable(kw_max, msg_max_expected, task_word(task, 2))) return r;
  return keyword_variable(kw_value, msg_value_expected, task_word(task, 3));
}

int parse_multipatternbar(task_record& task) {
  if (int r = parse_var_variable(task_word(task, 1))) return r;
  return slash_intervals(task, in_saveas);
}

int parse_voronoiplot(task_record& task) {
  if (int r = x_variable(task_word(task, 1))) return r;
  return y_variable(task_word(task, 2));
}

int parse_boxplots(task_record& task) {
  if (int r = x_variable(task_word(task, 1))) return r;
  if (int r = y_variable(task_word(task, 2))) return r;
  return slash_intervals(task, in_saveas);
}

int parse_verticaltimeplot(task_record& task) { return parse_var_variable(task_word(task, 1)); }

// ---------------------------------------------------------------- generators

namespace {
// HISTOGRAM and LINEPLOT: the module's graph letter; MULTIPLE and DOUBLE
// all variables at once, any other style a pass a variable.  The intervals
// slot (HISTOGRAM's SAVEAS; null for none) is typed in either way.
void keys_variable_plot(const task_record& task, uint8_t letter, char digit, const text_slot* intervals,
                        key_buffer& keys, generator_call& call) {
  const bool not_stop_end = call.not_stop_end;
  if (not_stop_end && output_is_on()) keys_graph_prefix(keys);
  put_key(keys, letter);
  const int16_t s = task_word(task, 1);
  if (s == kw_multiple || s == kw_double) {
    keys_all_at_once(task, s == kw_double, digit, keys);
    put_key(keys, char_enter);
    if (intervals != nullptr) keys_slot_option(*intervals, 'x', keys);
    keys_graph_output(task, not_stop_end, keys);
  } else {
    keys_passes(task, digit, intervals, not_stop_end, keys);
  }
  keys_left_left(not_stop_end, keys);
  call.esc_count = kGraphEsc;
}
}  // namespace

void keys_histogram(const task_record& task, key_buffer& keys, generator_call& call) {
  keys_variable_plot(task, 'h', style_digit(task, histogram_styles), &task.saveas, keys, call);
}

void keys_lineplot(const task_record& task, key_buffer& keys, generator_call& call) {
  keys_variable_plot(task, 'l', style_digit(task, lineplot_styles), nullptr, keys, call);
}

void keys_scatterplot(const task_record& task, key_buffer& keys, generator_call& call) {
  keys_graph(task, keys, call, [&] {
    if (task_word(task, 5) == 1) {
      // A function over a range: none of the variable keys.
      keys_chars("f9f", keys);
      keys_text(task.saveas.text, keys);
      const char bound_keys[] = {'x', 'a', 'i', 'b'};
      for (int i = 0; i < 4; ++i) {
        put_key(keys, static_cast<uint8_t>(bound_keys[i]));
        keys_real(task.reals[i], keys);
      }
      return;
    }
    const int16_t s = task_word(task, 1);
    if (s == kw_regular) {
      keys_chars("bp2", keys);
    } else {
      put_key(keys, 's');
      put_key(keys, static_cast<uint8_t>(style_digit(task, scatterplot_styles)));
    }
    keys_axis('x', task_word(task, 2), keys);
    if (s == kw_double) {
      put_key(keys, 'l');
      keys_list(task.lists[0], keys);
      put_key(keys, 'r');
      keys_list(task.lists[task.lists[1].kind != list_none ? 1 : 0], keys);
    } else if (s == kw_frequencies || s == kw_layered) {
      keys_axis('y', task_word(task, 3), keys);
    } else {
      put_key(keys, s == kw_regular ? 'b' : 'y');
      keys_list(task.lists[0], keys);
    }
    put_key(keys, char_enter);
    const int16_t fitting = task_word(task, 4);
    if (fitting == kFunctionText) {
      put_key(keys, s == kw_frequencies ? 'f' : s == kw_regular ? 'r' : 'v');
      keys_text(task.saveas.text, keys);
    } else if (s == kw_frequencies) {
      if (fitting == kw_linear) put_key(keys, 'l');
    } else {
      keys_fitting(fitting, fitting_2d_keys, keys);
    }
  });
}

void keys_iconplot(const task_record& task, key_buffer& keys, generator_call& call) {
  keys_graph(task, keys, call, [&] {
    put_key(keys, 'i');
    put_key(keys, static_cast<uint8_t>(style_digit(task, iconplot_styles)));
    keys_list(task.lists[0], keys);
    put_key(keys, char_enter);
  });
}

void keys_matrixplot(const task_record& task, key_buffer& keys, generator_call& call) {
  keys_graph(task, keys, call, [&] {
    put_key(keys, 'm');
    if (task.lists[1].kind != list_none) {
      keys_chars("2x", keys);
      keys_list(task.lists[0], keys);
      put_key(keys, 'y');
      keys_list(task.lists[1], keys);
    } else {
      put_key(keys, '1');
      keys_list(task.lists[0], keys);
    }
    put_key(keys, char_enter);
  });
}

void keys_categorizedplot(const task_record& task, key_buffer& keys, generator_call& call) {
  keys_graph(task, keys, call, [&] {
    const style* type = find_keyword_key(categorized_types, task_word(task, 3));
    put_key(keys, 'm');
    put_key(keys, static_cast<uint8_t>(type != nullptr ? type->key : categorized_types[0].key));
    keys_axis('c', task_word(task, 1), keys);
    put_key(keys, 'r');
    if (task_word(task, 2) != 0)
      keys_integer(task_word(task, 2), keys);
    else
      put_key(keys, char_esc);
    keys_axis('x', task_word(task, 4), keys);
    if (task_word(task, 6) != 0) keys_axis('y', task_word(task, 6), keys);
    put_key(keys, char_enter);
    keys_slot_option(task.saveas, 'c', keys);
    keys_slot_option(task.task_file, 'r', keys);
    keys_graph_option(keys, task_word(task, 5), static_cast<const char*>(task.extension), 'x');
    if (task_word(task, 3) == kw_boxplot) {
      put_key(keys, char_enter);
      put_key(keys, char_enter);
    }
  });
}

void keys_scatterplot3d(const task_record& task, key_buffer& keys, generator_call& call) {
  keys_graph(task, keys, call, [&] {
    if (task_word(task, 5) == 1) {
      keys_chars("t6f", keys);
      keys_text(task.saveas.text, keys);
      const char bound_keys[] = {'x', 'a', 'i', 'b', 'z', 'm'};
      for (int i = 0; i < 6; ++i) {
        put_key(keys, static_cast<uint8_t>(bound_keys[i]));
        keys_real(task.reals[i], keys);
      }
      return;
    }
    const bool multiple = task_word(task, 1) == kw_multiple;
    put_key(keys, 'c');
    put_key(keys, multiple ? '2' : '1');
    keys_axis('x', task_word(task, 2), keys);
    keys_axis('y', task_word(task, 3), keys);
    put_key(keys, 'z');
    if (multiple)
      keys_list(task.lists[0], keys);
    else
      keys_integer(task_word(task, 6), keys);
    put_key(keys, char_enter);
    if (task_word(task, 4) == kFunctionText) {
      put_key(keys, multiple ? 'f' : 'o');
      keys_text(task.saveas.text, keys);
    } else if (!multiple) {
      keys_fitting(task_word(task, 4), fitting_3d_keys, keys);
    }
  });
}

void keys_lineplot3d(const task_record& task, key_buffer& keys, generator_call& call) {
  keys_graph(task, keys, call, [&] {
    keys_chars("d1", keys);
    keys_list(task.lists[0], keys);
    put_key(keys, char_enter);
  });
}

void keys_blockplot3d(const task_record& task, key_buffer& keys, generator_call& call) {
  keys_graph(task, keys, call, [&] {
    keys_chars("d2", keys);
    keys_list(task.lists[0], keys);
    put_key(keys, char_enter);
  });
}

void keys_surface3d(const task_record& task, key_buffer& keys, generator_call& call) {
  keys_graph(task, keys, call, [&] {
    const bool function = task_word(task, 1) == kw_function;
    keys_axes(function ? "d4" : "d3", "xyz", task, 2, keys);
    if (function) {
      put_key(keys, 'f');
      keys_text(task.saveas.text, keys);
    }
  });
}

void keys_histogram3d(const task_record& task, key_buffer& keys, generator_call& call) {
  keys_graph(task, keys, call, [&] {
    keys_axes("d5", "xy", task, 1, keys);
    // These slots must agree with parse_histogram3d: SAVEAS carries the X intervals and the task
    // FILE slot the Y intervals.
    keys_slot_option(task.saveas, 'x', keys);
    keys_slot_option(task.task_file, 'y', keys);
  });
}

void keys_traceplot(const task_record& task, key_buffer& keys, generator_call& call) {
  keys_graph(task, keys, call, [&] {
    keys_chars("d7", keys);
    keys_axis('x', task_word(task, 1), keys);
    keys_axis('y', task_word(task, 2), keys);
    put_key(keys, 'z');
    keys_list(task.lists[0], keys);
    put_key(keys, char_enter);
  });
}

void keys_contourplot(const task_record& task, key_buffer& keys, generator_call& call) {
  keys_graph(task, keys, call, [&] {
    keys_axes("d8", "xyz", task, 1, keys);
  });
}

void keys_4d_plots(const task_record& task, key_buffer& keys, generator_call& call) {
  keys_graph(task, keys, call, [&] {
    keys_axes("x2", "cxyz", task, 1, keys);
    keys_fitting(task_word(task, 5), fitting_4d_keys, keys);
  });
}

void keys_sequentialplot(const task_record& task, key_buffer& keys, generator_call& call) {
  keys_graph(task, keys, call, [&] {
    put_key(keys, 'e');
    put_key(keys, static_cast<uint8_t>(style_digit(task, sequentialplot_styles)));
    if (task_word(task, 1) == kw_pies)
      keys_integer(task_word(task, 2), keys);
    else
      keys_list(task.lists[0], keys);
    put_key(keys, char_enter);
  });
}

void keys_sequentialmixedplot(const task_record& task, key_buffer& keys, generator_call& call) {
  keys_graph(task, keys, call, [&] {
    put_key(keys, 'e');
    put_key(keys, static_cast<uint8_t>(style_digit(task, mixedplot_styles)));
    put_key(keys, 'a');
    keys_list(task.lists[0], keys);
    put_key(keys, 'l');
    keys_list(task.lists[1], keys);
    put_key(keys, char_enter);
  });
}

namespace {
// "o" or "p", a digit, one variable, Enter.
void keys_one_variable_plot(const char* picks, int16_t variable, key_buffer& keys) {
  keys_chars(picks, keys);
  keys_integer(variable, keys);
  put_key(keys, char_enter);
}
}  // namespace

void keys_normalplot(const task_record& task, key_buffer& keys, generator_call& call) {
  keys_graph(task, keys, call, [&] { keys_one_variable_plot("o1", task_word(task, 1), keys); });
}

void keys_halfnormalplot(const task_record& task, key_buffer& keys, generator_call& call) {
  keys_graph(task, keys, call, [&] { keys_one_variable_plot("o2", task_word(task, 1), keys); });
}

void keys_piechart(const task_record& task, key_buffer& keys, generator_call& call) {
  keys_graph(task, keys, call, [&] {
    keys_one_variable_plot(task_word(task, 2) == 1 ? "e9" : "o3", task_word(task, 1), keys);
    keys_slot_option(task.saveas, 'x', keys);
  });
}

void keys_rangeplot(const task_record& task, key_buffer& keys, generator_call& call) {
  const bool not_stop_end = call.not_stop_end;
  if (not_stop_end && output_is_on()) keys_graph_prefix(keys);
  keys_axes("o4", "nxv", task, 1, keys);
  if (not_stop_end) {
    if (output_is_on()) {
      put_key(keys, char_enter);
      keys_output_file(task, keys);
    }
    keys_extended(scan_left, keys);
  } else {
    put_key(keys, char_enter);
  }
  call.esc_count = kGraphEsc;
}

void keys_multipatternbar(const task_record& task, key_buffer& keys, generator_call& call) {
  keys_graph(task, keys, call, [&] {
    keys_one_variable_plot("o5", task_word(task, 1), keys);
    keys_slot_option(task.saveas, 'x', keys);
  });
}

void keys_voronoiplot(const task_record& task, key_buffer& keys, generator_call& call) {
  keys_graph(task, keys, call, [&] {
    keys_axes("o6", "xy", task, 1, keys);
  });
}

void keys_boxplots(const task_record& task, key_buffer& keys, generator_call& call) {
  keys_graph(task, keys, call, [&] {
    // The family member comes from the call and not from the record, as both box plots are parsed
    // into the same words.
    keys_axes(call.family == kBoxWhiskers ? "p4" : "p3", "xy", task, 1, keys);
    keys_slot_option(task.saveas, 'x', keys);
  });
}

void keys_verticaltimeplot(const task_record& task, key_buffer& keys, generator_call& call) {
  keys_graph(task, keys, call, [&] { keys_one_variable_plot("p6", task_word(task, 1), keys); });
}

}  // namespace qor
