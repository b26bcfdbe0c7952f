// The verifier: Commands/Verify reads the program in the editor statement by
// statement and turns it into the task table.  A statement is a run of
// global options for one task (FILE, SELECT, INCLUDE, EXCLUDE, PRINTER,
// OUTPUT, HEADER, WEIGHT, PLOT), the task keyword, the task's own options
// (its parser) and an optional STOP and separator.  The first error stops
// verification: the table is emptied, the cursor goes to the token where it
// was found and its numbered message is shown.
//
// Every routine here returns 0 or a message number of verify_messages.
#pragma once

#include <cstdint>

#include "qpl/tasks.h"

namespace qor {

constexpr int kVerifyMessageCount = 143;
// The texts, indexed by number.  They are shown in a box 40 characters wide;
// the long ones carry the blanks that break them into two lines.
extern const char* const verify_messages[kVerifyMessageCount];
// Shown when a program verifies.
inline constexpr char kVerifiedText[] = " O.K. No errors detected.";

enum verifier_message : int {
  msg_too_many_tasks = 2,
  msg_unexpected_slash = 8,
  msg_unexpected_variables = 9,
  msg_unexpected_symbol = 10,
  msg_unknown_name = 11,
  msg_file_name_expected = 13,
  msg_duplicated_file = 14,
  msg_file_name_too_long = 15,
  msg_duplicated_select = 16,
  msg_condition_not_quoted = 17,
  msg_condition_too_long = 18,
  msg_duplicated_printer = 19,
  msg_invalid_select = 20,
  msg_duplicated_output = 21,
  msg_invalid_output_level = 22,
  msg_invalid_printer = 23,
  msg_task_not_specified = 24,
  msg_duplicated_weight = 25,
  msg_invalid_weight = 26,
  msg_duplicated_header = 31,
  msg_header_too_long = 32,
  msg_inappropriate_option = 38,
  msg_no_translator = 44,  // " Internal QPL error.": a task this build cannot translate yet
  msg_groups_before_task = 52,
  msg_tasks_after_stop = 55,
  msg_groups_expected = 57,
  msg_text_expected = 96,
  msg_text_argument_too_long = 97,
  // the regression, estimation and multivariate tasks
  msg_invalid_variable_name = 28,
  msg_file_does_not_exist = 39,
  msg_independent_expected = 87,
  msg_dependent_expected = 88,
  msg_more_than_8_groups = 89,
  msg_too_many_factors = 90,
  msg_invalid_covariates = 91,
  msg_manova_incomplete = 92,
  msg_manova_incorrect = 93,
  msg_means_expected = 94,
  msg_second_expected = 98,
  msg_centroid_or_average_expected = 99,
  msg_input_expected = 113,
  msg_groups_word_expected = 119,  // " GROUPS expected." (57 is " Groups expected.")
  msg_factors_expected = 120,
  msg_frequencies_expected = 121,
  msg_prior_expected = 122,
  msg_matrix_expected = 123,
  msg_npar_not_defined = 126,
  msg_invalid_parameter = 128,
  msg_file_before_mds = 129,
  // the options of the task parsers
  msg_invalid_option = 12,  // " Invalid option."
  msg_slash_expected = 74,  // " \"/\" expected."
  // the data management, nonparametric, ad hoc, series, survival, macro and
  // graph tasks
  msg_comma_expected = 48,
  msg_export_expected = 59,
  msg_file_expected = 60,
  msg_program_expected = 61,
  msg_keys_expected = 63,
  msg_too_many_keys = 64,
  msg_mode_expected = 65,
  msg_observed_expected = 68,
  msg_expected_expected = 69,
  msg_method_expected = 70,
  msg_unknown_method = 71,
  msg_codes_expected = 72,
  msg_categories_expected = 75,
  msg_minmax_expected = 76,
  msg_percentiles_expected = 85,
  msg_intervals_expected = 86,
  msg_measures_expected = 100,
  msg_defects_expected = 101,
  msg_samplesize_expected = 102,
  msg_samples_expected = 103,
  msg_x_expected = 104,
  msg_m_expected = 105,
  msg_d1_expected = 106,
  msg_lag2_expected = 107,
  msg_d2_expected = 108,
  msg_p_expected = 109,  // " P expected." of the series tasks (83 reads the same)
  msg_ps_expected = 110,
  msg_q_expected = 111,
  msg_qs_expected = 112,
  msg_censor_expected = 114,
  msg_censored_expected = 115,
  msg_complete_expected = 116,
  msg_failed_expected = 117,
  msg_invalid_number_of_variables = 118,
  msg_macro_after_options = 124,
  msg_invalid_macro_number = 125,
  msg_y_expected = 132,
  msg_z_expected = 133,
  msg_fitting_expected_4d = 134,  // " FITTING expected." of the 4D family (141 reads the same)
  msg_area_expected = 135,
  msg_line_expected = 136,
  msg_min_expected = 137,
  msg_max_expected = 138,
  msg_value_expected = 139,
  msg_cat1_expected = 140,
  msg_fitting_expected = 141,
};

// The outcome of the last verification: its message (0 when it verified) and
// where the cursor was put (1-based line and column; 0 when it verified).
struct verify_outcome {
  int16_t message;
  int16_t line;
  int16_t column;
};
extern verify_outcome last_verify;

// ---------------------------------------------------------------- the action
// Commands/Verify: 0 when the program verified (the table then holds its
// tasks, the program is marked verified), 1 after an error (the table empty).
int verify_program();
// The same without the screen: the message number (0 when it verified), the
// table and last_verify as verify_program leaves them, no box, no cursor.
int verify_text();

// ---------------------------------------------------------------- the table
// Empty table (STOP flag, count, pointers); the dictionary reset and, when
// the shared state names a data file, that file's dictionary opened.
void reset_tasks();
// Every record released with its blocks, the dictionary freed, then reset_tasks.
void free_tasks();
// The record of the next statement: 0, 55 after STOP, or 2.
int new_task();
// 0, or 24 when the statement named no task.
int end_task();

// ---------------------------------------------------------------- statements
int parse_statement();
int parse_task(int code);
// Each entered with its keyword current; on success the token after the
// option is current.
int parse_file_option();
int parse_select_option();
int parse_include_option(int include);  // 1 INCLUDE, 0 EXCLUDE
int parse_output_option();
int parse_printer_option();
int parse_plot_option();
int parse_weight_option();
int parse_header_option();
// [=] text of at most 40 characters, with `extension` added when it has
// none (null: as written), into a field of 40 characters and NUL: 0, 13 or
// 15.  A name that the extension would make longer than the field is
// refused, never cut.  The text stays the current token.
int read_file_name(char* out, const char* extension);
// [=] text into the slot (at most 40 characters): 0, 96 or 97.
int parse_text_argument(text_slot& slot);

// ---------------------------------------------------------------- screen
// The message in a press-any-key box; waits for the key.
void show_verify_error(int message);
// The " QPL options: " window at (row, column): check Files, Vars and Alpha
// switched on and off in the verifier options word until Esc.
void options_window(int row, int column);

// For tests: the table emptied and released, last_verify cleared.
void reset_verifier();

}  // namespace qor
