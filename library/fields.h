// The field editors: the library's text field, the job-header and input-line
// dialogs, qor_com's editor of zero-terminated buffers, and the module side's
// number fields with bounds and value labels.
#pragma once

#include <array>
#include <cstdint>

namespace qor {

// The number field's work text at rest: "*", then blanks.
constexpr std::array<char, 82> number_text_at_rest() {
  std::array<char, 82> text{};
  text.fill(' ');
  text[0] = '*';
  return text;
}

// What the field editors keep from one call to the next.
struct field_editors_record {
  bool insert_mode = true;  // one flag for every field of the program run
  std::array<char, 82> number_text = number_text_at_rest();  // the number field's work text
};
extern field_editors_record field_editors;

// The marker at a field's last position (a left-pointing triangle).
constexpr char kFieldMarker = 0x11;
// Longest text a field may hold (its entry copy, restored by Esc).
constexpr int kFieldSaveLength = 152;

// Keys that end edit_field besides characters: 256 x scan code, or these.
constexpr int kKeyCtrlEnter = 0x0A00;

// mode: < 0 draw and let the first printable key replace the text, 0 draw,
// > 0 already drawn (a negative mode comes back 0).  key: the key that ended
// the call.  cursor and end are 1-based positions.
void edit_field(int& mode, int& key, int row, int col, char* text, int max_length, int shown, int& cursor,
                int& end);
void draw_field_text(const char* text, int max_length, int shown, int from, int end, int col, int row);

// qor_com's editor of a zero-terminated buffer of length bytes on one line;
// the result is the ending key (the character, or the scan code).
int edit_input_field(bool first, int key, int start, int row, int col, char* buffer, int length);

// 0 Enter (text holds the new header), 1 Esc.  name: the module side's file
// name for the title (40 characters), unused on the main-menu side.
int enter_job_header(int row, const char* header, char* text, const char* name);

// 0 Enter, 1 Esc.
int input_line_dialog(int row, int col, int shown, int max_length, char* text, int& cursor, int& end,
                      int prompt_col, const char* prompt, int prompt_length, int hint_row, int hint_col,
                      const char* hint, int hint_length, int legend_row, int legend_col);

// ---- module side
// 1 Esc, 0 a value was accepted.  real: the field holds value (else
// number); for a real field number is the variable whose labels apply (0
// none; made negative when the value was picked in the review).
int edit_number_field(int row, int col, int width, int& cursor, int& end, bool real, int legend, int legend_row,
                      int legend_col, int message_row, int message_col, int decimals, float& value,
                      int32_t& number);
int enter_integer(int row, int col, int width, int& cursor, int& end, bool real, int legend, int legend_row,
                  int legend_col, int message_row, int message_col, int decimals, float& value, int32_t& number);
int check_bounds(int row, int col, int32_t value, int32_t lower, int32_t upper);
int check_range(int row, int col, int16_t value, int16_t lower, int16_t upper);
// 0 found, 1 not found (or no labels), 2 read or memory error.
int lookup_text_value(bool text_to_value, int variable, char* label8, float& value);
void wait_key_message_line();
void skip_blank_chars(int16_t& column, int length, const char* text);
int16_t& config_item(int n);

// Where the open data file keeps its value labels: set by the data-file
// layer when it opens a raw data file.  For variable v (1-based) the int16
// at counts_at + 2 (v - 1) is its number of labels, the int32 at offsets_at
// + 4 (v - 1) the offset of its entries from entries_at; each entry has 14
// bytes (4-byte real value, 8-character label).
struct value_label_source_record {
  int16_t handle = -1;  // -1: no data file with value labels
  int32_t counts_at = 0;
  int32_t offsets_at = 0;
  int32_t entries_at = 0;
  int16_t variables = 0;
};
extern value_label_source_record value_label_source;

// The program's review of all values of a variable (qor_mat): a result
// below 254 is a choice, whose value goes into value.
using review_values_fn = int (*)(int variable, const char* name8, bool show_previous, uint8_t* work, int32_t work_size,
                                 int list_row, int list_col, int max_height, float& value);
extern review_values_fn review_all_values_hook;

// The file chooser on a file-name field holding a wildcard: 1 a file was
// chosen, 2 editing goes on, anything else a failure (beep, window closed).
using field_chooser_fn = int (*)(char* text, int max_length, int& end);
extern field_chooser_fn field_file_chooser;

// qor_com's prompt for the disk output file (its prompt_output_file_name):
// starts from the current name (40 characters) with its extension
// replaced, puts the answer into out (40 characters).  0 a name was given,
// 1 Esc.  qor_com sets it at its start.
using output_file_prompt_fn = int (*)(const char* current, char* out, const char* label, int& label_length,
                                      const char* extension);
extern output_file_prompt_fn output_file_prompt_hook;

// The module side's check of a typed file name (40 characters): 0 good,
// 1 bad (after its message).
using check_file_name_fn = int (*)(char* name);
extern check_file_name_fn check_file_name;


void reset_field_editors();

}  // namespace qor
