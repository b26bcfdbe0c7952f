// qor_adv itself: its start and end, the question screen with the history
// of the answers, the conclusion boxes, the key-help box, the exit prompt
// and the advisor's numbered messages.
#pragma once

#include <cstdint>

#include "library/keys.h"

namespace qor {

constexpr int kAdvHistoryMax = 50;
// The question area: rows of 76 columns, the question's text and below it
// the answers, each shown in at most 74 characters.
constexpr int kAdvQuestionRows = 10;
constexpr int kAdvQuestionColumns = 76;
constexpr int kAdvAnswerChars = 74;  // columns 5..78, the question area's right edge
constexpr int kAdvSearchBytes = 38;

struct adv_history_pair {
  int16_t question, answer;
};

struct adv_state_record {
  int16_t rows_on_screen;
  int16_t history_height;   // rows_on_screen - 14
  int16_t question_height;  // always kAdvQuestionRows
  // The question shown; while a conclusion box is open, its conclusion.
  int16_t current_question;
  int16_t current_answer;
  adv_history_pair history[kAdvHistoryMax];  // oldest first
  int16_t history_count;
  int16_t first_shown;
  int16_t shown_count;
  int16_t index_top;
  int16_t index_current;
  int16_t index_rows;
  char search_text[kAdvSearchBytes];
};
extern adv_state_record adv_state;

// Key codes of adv_get_key: a plain key is its character, an extended key
// minus its scan code.
enum adv_key : int {
  adv_key_backspace = char_backspace,
  adv_key_enter = char_enter,
  adv_key_esc = char_esc,
  adv_key_space = char_space,
  adv_key_ctrl_backspace = char_ctrl_backspace,
  adv_key_alt_q = signed_code(scan_alt_q),
  adv_key_alt_r = signed_code(scan_alt_r),
  adv_key_alt_i = signed_code(scan_alt_i),
  adv_key_alt_p = signed_code(scan_alt_p),
  adv_key_alt_s = signed_code(scan_alt_s),
  adv_key_alt_f = signed_code(scan_alt_f),
  adv_key_alt_h = signed_code(scan_alt_h),
  adv_key_alt_l = signed_code(scan_alt_l),
  adv_key_alt_x = signed_code(scan_alt_x),
  adv_key_f1 = signed_code(scan_f1),
  adv_key_f2 = signed_code(scan_f2),
  adv_key_f3 = signed_code(scan_f3),
  adv_key_f5 = signed_code(scan_f5),
  adv_key_f9 = signed_code(scan_f9),
  adv_key_f10 = signed_code(scan_f10),
  adv_key_home = signed_code(scan_home),
  adv_key_up = signed_code(scan_up),
  adv_key_pgup = signed_code(scan_pgup),
  adv_key_left = signed_code(scan_left),
  adv_key_right = signed_code(scan_right),
  adv_key_end = signed_code(scan_end),
  adv_key_down = signed_code(scan_down),
  adv_key_pgdn = signed_code(scan_pgdn),
  adv_key_ins = signed_code(scan_ins),
  adv_key_del = signed_code(scan_del),
  adv_key_ctrl_left = signed_code(scan_ctrl_left),
  adv_key_ctrl_right = signed_code(scan_ctrl_right),
};

// ---- program
// The advisor's state as a start leaves it (the screen's rows measured).
void adv_reset_state();
// Ends the program: the screen back to 25 lines, then terminate_program
// with the advisor's code.
void adv_leave();

// ---- small routines
void adv_set_colour(int i);  // slot i + 1 of colour_table
int adv_get_key();
void adv_draw_status_line(int row, int kind);
// Message n (1..12) and " (press any key)" on the last row; the key.
int adv_show_message(int n);
// The exit prompt on row; 1 leave, 0 stay.
int confirm_exit(int row);
// The attribute of the exit prompt and the message row.
int adv_message_attribute();
extern const char* const kAdvMessages[12];
extern const char kAdvStatusLines[3][81];
extern const char kAdvKeyHelp[7][37];
extern const char kAdvExitPrompt[];

// ---- question screen
void adv_draw_frame();
int question_line_count(int question);
void draw_question(int question);
void draw_answers(int question, int highlighted);
int find_answer_by_letter(int key, int question, int& index);
// 1 show the screen again, 2 leave, 3 show a conclusion.
int question_screen();
// qor_adv's loop after its start: the question screens and conclusions
// until the user leaves, then adv_leave.
void advisor_loop();
void toggle_line_mode(int highlighted);

// ---- history
void history_push(int question, int answer);
int history_pop();
void history_redraw();
void history_fit_last();
void history_fit_from();
void draw_history();
void draw_history_entry(const adv_history_pair& pair, int& row);
void review_history();

// ---- conclusions
// The box of conclusion n as it is drawn: the stored place clamped to the
// screen's rows and columns.
struct adv_box {
  int top, left, width, height;
};
adv_box conclusion_box(int n);
void draw_conclusion(int n);
int conclusion_keys();

// ---- key help
// A box of `count` help lines (36 characters each) above row `row`, and on
// that row " F9 - more help ", F9 available meanwhile; the key that closed it.
int adv_show_help_box(int row, const char (*lines)[37], int count);
int adv_show_key_help(int row);

}  // namespace qor
