#include "advisor/adv_screen.h"

#include <algorithm>
#include <cstring>

#include "advisor/adv_data.h"
#include "advisor/adv_index.h"
#include "library/bindings.h"
#include "library/keys.h"
#include "library/module_table.h"
#include "library/screen.h"
#include "library/startup.h"
#include "library/state.h"
#include "library/windows.h"
#include "platform/platform.h"

namespace qor {

adv_state_record adv_state;

const char* const kAdvMessages[12] = {
    " Missing file name in command line.",
    " Cannot open file.",
    " Cannot read from file - probably is corrupted.",
    " Memory allocation error.",
    " Use QOR: DATA MANAGMENT to review text values in this file.",
    " This is not QOR data file.",
    " This is not QOR/3 data file.",
    " This option is not now available.",
    " Cannot write to file.",
    " Text not found.",
    " Search text not defined.",
    " Probably this is not a text file.",
};

// Chosen by kind: 0 for the question screen, 1 for the history review, 2 for the index.
const char kAdvStatusLines[3][81] = {
    "                <cr>-OK    <esc>-previous question    <Alt> X - eXit    F9-Help ",
    "                                                       <esc>-return to QUESTION ",
    "                       <esc>-return to QUESTION    <cr>-review pages    F9-Help ",
};

const char kAdvKeyHelp[7][37] = {
    "accept answer                   <cr>", "Previous question   <esc> or <Alt> P",
    "go to First question   F1 or <Alt> F", "Review history         F2 or <Alt> R",
    "review Index           F3 or <Alt> I", "43/50 Lines ON/OFF     F5 or <Alt> L",
    "eXit advisor          F10 or <Alt> X",
};

const char kAdvExitPrompt[] = " Exit STATISTICAL ADVISOR (Y/N) ? (<esc>=exit)";

namespace {

constexpr char kPressAnyKey[] = " (press any key)";
constexpr int kAnswerColumn = 5;
constexpr int kLabelColumn = 35;

int rows() { return adv_state.rows_on_screen; }
int history_rows() { return adv_state.history_height; }
int normal_attr() { return colour_table[slot_normal]; }
bool have_question(int q) { return q >= 0 && q < adv_data.header.n_questions; }
// An unknown question has no answers, so the loops over answers need no check of their own.
int answer_count(int q) { return have_question(q) ? adv_data.questions[q].answer_count : 0; }

// A text written in 76-character pieces, one a row, from (row, column),
// no further than last_row; the row after the last piece.
int put_pieces(const char* text, int row, int column, int last_row) {
  int n = static_cast<int>(std::strlen(text));
  for (int at = 0; at < n; at += kAdvQuestionColumns, ++row) {
    if (row <= last_row)
      put_text_at(row, column, n - at < kAdvQuestionColumns ? n - at : kAdvQuestionColumns, text + at);
  }
  return row;
}

void put_clipped(int row, int column, int most, const char* text) {
  int n = static_cast<int>(std::strlen(text));
  if (n > most) n = most;
  if (n > 0) put_text_at(row, column, n, text);
}

}  // namespace

// ---------------------------------------------------------------- small routines

void adv_set_colour(int i) { set_attr(colour_table[std::clamp(i + 1, 1, 8)]); }

int adv_get_key() {
  for (;;) {
    int16_t key = 0;
    switch (get_key_code(key)) {
      case 1:
        return signed_code(static_cast<uint8_t>(key));
      case 2:
        return adv_key_esc;
      default:
        // A hot key the reader used up leaves nothing to do here.
        if (key == kConsumedKey) continue;
        return key;
    }
  }
}

void adv_draw_status_line(int row, int kind) {
  adv_set_colour(4);
  put_text_at(row, 1, 80, kAdvStatusLines[std::clamp(kind, 0, 2)]);
  adv_set_colour(0);
}

// Moves the lower three colour bits into the background and leaves the foreground black: 0x0E
// becomes 6 * 16 = 0x60.
int adv_message_attribute() { return (colour_table[slot_active_keys] & 7) * 16; }

int adv_show_message(int n) {
  int row = screen_rows();
  int attr = adv_message_attribute();
  fill_box(row, 1, 80, 1, attr);
  char text[128];
  std::strcpy(text, kAdvMessages[std::clamp(n, 1, 12) - 1]);
  std::strcat(text, kPressAnyKey);
  set_attr(attr);
  put_text_at(row, 1, static_cast<int>(std::strlen(text)), text);
  adv_set_colour(0);
  return adv_get_key();
}

int confirm_exit(int row) {
  char text[81];
  std::memset(text, ' ', 80);
  std::memcpy(text, kAdvExitPrompt, std::strlen(kAdvExitPrompt));
  text[80] = 0;
  set_attr(adv_message_attribute());
  put_text_at(row, 1, 80, text);
  int key = adv_get_key();
  adv_set_colour(0);
  // Esc means yes, as the prompt says, so pressing it twice on the first question leaves the
  // advisor. Other keys than these four mean no, and the caller then redraws the status line.
  return key == 'y' || key == 'Y' || key == adv_key_enter || key == adv_key_esc;
}

// ---------------------------------------------------------------- question screen

void adv_draw_frame() {
  int h = history_rows();
  adv_set_colour(3);
  cui_frame_box(1, 1, 80, rows() - 1, 2);
  put_label_reversed(1, kLabelColumn, " HISTORY ", false);
  adv_set_colour(3);
  cui_draw_hline(0xCC, 0xCD, 0xB9, h + 2, 1, 80);
  put_label_reversed(h + 2, kLabelColumn, " QUESTION ", false);
  adv_draw_status_line(rows(), 0);
}

int question_line_count(int question) {
  if (!have_question(question)) return 0;
  int n = static_cast<int>(std::strlen(adv_question_text(question)));
  return (n + kAdvQuestionColumns - 1) / kAdvQuestionColumns;
}

void draw_question(int question) {
  int h = history_rows();
  cui_fill_box(h + 3, 3, kAdvQuestionColumns, kAdvQuestionRows, normal_attr());
  if (!have_question(question)) return;
  adv_set_colour(0);
  put_pieces(adv_question_text(question), h + 3, 3, h + 2 + kAdvQuestionRows);
}

void draw_answers(int question, int highlighted) {
  int h = history_rows();
  int first = h + 3 + question_line_count(question);
  for (int i = 0; i < answer_count(question); ++i) {
    int row = first + i;
    if (row > h + 2 + kAdvQuestionRows) break;  // beyond the question area
    adv_set_colour(i == highlighted ? 5 : 1);
    put_clipped(row, kAnswerColumn, kAdvAnswerChars, adv_answer_text(question, i));
  }
  adv_set_colour(0);
}

namespace {
int raise(int c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }
}  // namespace

int find_answer_by_letter(int key, int question, int& index) {
  if (key <= 0) return 0;
  for (int i = 0; i < answer_count(question); ++i) {
    auto first = static_cast<unsigned char>(adv_answer_text(question, i)[0]);
    // An empty answer has no first letter and cannot be chosen this way. When several answers
    // share a letter, the first one wins, and index stays untouched if none matches.
    if (first != 0 && raise(first) == raise(key)) {
      index = i;
      return 1;
    }
  }
  return 0;
}

namespace {

// Choosing answer hl of the current question: 1 or 3.
int choose_answer(int hl) {
  int q = adv_state.current_question;
  // The pair is stored before current_question changes, as this is what the way back restores.
  history_push(q, hl);
  history_redraw();
  int t = adv_data.questions[q].answer[hl].target;
  // Target 5 leads to question 4 counted from 0, and target -3 to conclusion 2.
  if (t >= 1) {
    adv_state.current_question = static_cast<int16_t>(t - 1);
    adv_state.current_answer = 0;
    return 1;
  }
  // For a moment current_question holds a conclusion number. advisor_loop draws that conclusion,
  // and its history_pop then puts the question back.
  adv_state.current_question = static_cast<int16_t>(-t - 1);
  return 3;
}

}  // namespace

void toggle_line_mode(int highlighted) {
  set_ega_lines();
  adv_state.rows_on_screen = static_cast<int16_t>(screen_rows());
  adv_state.question_height = kAdvQuestionRows;
  adv_state.history_height = static_cast<int16_t>(adv_state.rows_on_screen - 14);
  adv_state.index_rows = adv_state.history_height;
  adv_state.index_current = 0;
  adv_state.index_top = 0;
  set_cursor(1, rows() + 1);
  cui_fill_box(1, 1, 80, rows(), normal_attr());
  adv_draw_frame();
  draw_question(adv_state.current_question);
  draw_answers(adv_state.current_question, highlighted);
  history_redraw();
}

// Returns 1 to show the question now in adv_state, 2 to leave the advisor and 3 to show a
// conclusion.
int question_screen() {
  // Entry 8 stays 0 outside the help boxes; adv_show_help_box sets it while its box is open.
  hot_key_context.fkey_table[8] = 0;
  // Fixed for the whole call: a change of question returns to advisor_loop, which calls again and
  // draws the new one.
  const int q = adv_state.current_question;
  int hl = adv_state.current_answer;
  draw_question(q);
  draw_answers(q, hl);
  int pending = 0;  // a key the key-help box handed back
  for (;;) {
    int key = pending != 0 ? pending : adv_get_key();
    pending = 0;
    const int n = answer_count(q);
    int found = 0;
    if (key == adv_key_enter || key == adv_key_space) {
      if (n > 0) return choose_answer(hl < n ? hl : 0);
    } else if (key == adv_key_esc || key == adv_key_alt_p) {
      // Question 0 is the start, so there is no way back from it and leaving is offered instead.
      // Elsewhere an empty history leaves the question unchanged, and it is drawn again.
      if (q != 0) {
        history_pop();
        history_redraw();
        return 1;
      }
      if (confirm_exit(rows())) return 2;
      adv_draw_status_line(rows(), 0);
    } else if (key > 0 && find_answer_by_letter(key, q, found)) {
      hl = found;
      draw_answers(q, hl);
      return choose_answer(hl);
    } else if (key == adv_key_down) {
      if (n > 0) {
        // The highlight wraps: of 3 answers, down from the last goes to the first.
        hl = hl + 1 >= n ? 0 : hl + 1;
        draw_answers(q, hl);
      }
    } else if (key == adv_key_up) {
      if (n > 0) {
        hl = hl - 1 < 0 ? n - 1 : hl - 1;
        draw_answers(q, hl);
      }
    } else if (key == adv_key_f10 || key == adv_key_alt_x) {
      if (confirm_exit(rows())) return 2;
      adv_draw_status_line(rows(), 0);
    } else if (key == adv_key_f1 || key == adv_key_alt_f) {
      adv_state.current_answer = 0;
      adv_state.current_question = 0;
      adv_state.history_count = 0;
      cui_fill_box(2, 2, 78, history_rows(), normal_attr());
      return 1;
    } else if (key == adv_key_f2 || key == adv_key_alt_r) {
      if (adv_state.history_count > 0) {
        // The highlight is taken away while the arrow keys belong to the history, and hl brings it
        // back afterwards.
        draw_answers(q, -1);
        review_history();
        draw_answers(q, hl);
        adv_draw_status_line(rows(), 0);
      }
    } else if (key == adv_key_f3 || key == adv_key_alt_i) {
      index_screen();
      adv_draw_status_line(rows(), 0);
    } else if (key == adv_key_f5 || key == adv_key_alt_l) {
      // The arrows change only the local hl and not current_answer, so it is passed on for the
      // redraw.
      toggle_line_mode(hl);
    } else if (key == adv_key_f9 || key == adv_key_alt_h) {
      int k = adv_show_key_help(rows());
      adv_draw_status_line(rows(), 0);
      // The key that closed the help box is carried out as if typed, except Esc.
      if (k != adv_key_esc) pending = k;
    }
  }
}

void advisor_loop() {
  for (;;) {
    int r = question_screen();
    if (r == 2) break;
    if (r == 3) {
      draw_conclusion(adv_state.current_question);
      if (conclusion_keys() == 2) break;
      history_pop();
      history_redraw();
    }
  }
  adv_leave();
}

// ---------------------------------------------------------------- history

void history_push(int question, int answer) {
  // A full history gives up its oldest pair: the table never overflows.
  if (adv_state.history_count >= kAdvHistoryMax) {
    // All pairs move down one place, so the way back reaches at most kAdvHistoryMax steps.
    std::memmove(adv_state.history, adv_state.history + 1, sizeof(adv_history_pair) * (kAdvHistoryMax - 1));
    adv_state.history_count = kAdvHistoryMax - 1;
  }
  adv_state.history[adv_state.history_count] = {static_cast<int16_t>(question), static_cast<int16_t>(answer)};
  ++adv_state.history_count;
}

// On an empty history it returns 0 and leaves the current question and answer alone.
int history_pop() {
  if (adv_state.history_count <= 0) return 0;
  --adv_state.history_count;
  const adv_history_pair& p = adv_state.history[adv_state.history_count];
  adv_state.current_question = p.question;
  adv_state.current_answer = p.answer;
  return 1;
}

// Follows a push or pop and brings the newest pair back into view, also after a review that had
// scrolled away from it.
void history_redraw() {
  history_fit_last();
  draw_history();
}

namespace {
// The question's lines and one row for the answer, the same number of rows draw_history_entry
// moves on.
int pair_rows(const adv_history_pair& p) { return question_line_count(p.question) + 1; }
}  // namespace

// Walks back from the newest pair and takes whole pairs while they fit. With 11 rows and pairs of
// 3 rows, three pairs take 9 and a fourth would need 12, so first is the count minus 3. If the
// newest pair alone is too tall, none is shown.
void history_fit_last() {
  int used = 0, first = adv_state.history_count;
  for (int i = adv_state.history_count - 1; i >= 0; --i) {
    int need = pair_rows(adv_state.history[i]);
    if (used + need > history_rows()) break;
    used += need;
    first = i;
    if (used == history_rows()) break;
  }
  adv_state.first_shown = static_cast<int16_t>(first);
  adv_state.shown_count = static_cast<int16_t>(adv_state.history_count - first);
}

// The counterpart for scrolling: first_shown is given, and pairs are counted forward while they
// fit whole.
void history_fit_from() {
  int used = 0, shown = 0;
  for (int i = adv_state.first_shown; i < adv_state.history_count; ++i) {
    int need = pair_rows(adv_state.history[i]);
    if (used + need > history_rows()) break;
    used += need;
    ++shown;
    if (used == history_rows()) break;
  }
  adv_state.shown_count = static_cast<int16_t>(shown);
}

void draw_history() {
  cui_fill_box(2, 2, 78, history_rows(), normal_attr());
  int row = 2;
  for (int i = 0; i < adv_state.shown_count; ++i) {
    int at = adv_state.first_shown + i;
    if (at < 0 || at >= adv_state.history_count) break;
    draw_history_entry(adv_state.history[at], row);
  }
}

void draw_history_entry(const adv_history_pair& pair, int& row) {
  const int last = history_rows() + 1;
  if (!have_question(pair.question)) return;
  adv_set_colour(0);
  row = put_pieces(adv_question_text(pair.question), row, 3, last);
  if (row <= last && pair.answer >= 0 && pair.answer < answer_count(pair.question)) {
    adv_set_colour(1);
    put_clipped(row, kAnswerColumn, kAdvAnswerChars, adv_answer_text(pair.question, pair.answer));
  }
  ++row;
  adv_set_colour(0);
}

void review_history() {
  adv_set_colour(5);
  // The two marks replace characters of the frame's left side; on Esc the frame characters are
  // written back.
  put_char_at(3, 1, 0x18);
  put_char_at(4, 1, 0x19);
  adv_draw_status_line(rows(), 1);
  for (;;) {
    int key = adv_get_key();
    if (key == adv_key_down) {
      // Scrolling down ends when the newest pair is the first one shown.
      if (adv_state.first_shown < adv_state.history_count - 1) {
        ++adv_state.first_shown;
        history_fit_from();
        draw_history();
      }
    } else if (key == adv_key_up) {
      if (adv_state.first_shown > 0) {
        --adv_state.first_shown;
        history_fit_from();
        draw_history();
      }
    } else if (key == adv_key_esc) {
      adv_set_colour(3);
      put_char_at(3, 1, 0xBA);
      put_char_at(4, 1, 0xBA);
      adv_set_colour(0);
      return;
    }
  }
}

// ---------------------------------------------------------------- conclusions

adv_box conclusion_box(int n) {
  const adv_conclusion_record& c = adv_data.conclusions[n];
  // The screen has 25, 43 or 50 rows, so every range below is one.
  adv_box b;
  b.width = std::clamp<int>(c.width, 2, 80);
  b.height = std::clamp<int>(c.height, 2, rows());
  b.left = std::clamp<int>(c.left_col, 1, 81 - b.width);
  b.top = std::clamp<int>(c.top_row, 1, rows() + 1 - b.height);
  return b;
}

void draw_conclusion(int n) {
  int h = history_rows();
  cui_fill_box(h + 3, 3, kAdvQuestionColumns, kAdvQuestionRows, normal_attr());
  if (n < 0 || n >= adv_data.header.n_conclusions) return;
  const adv_conclusion_record& c = adv_data.conclusions[n];
  adv_box b = conclusion_box(n);
  cui_open_window(b.top, b.left, b.width, b.height);
  cui_fill_frame_box(b.top, b.left, b.width, b.height, 1);
  // Lines and title stay inside the box.
  for (int i = 0; i < c.line_count && i < b.height - 2; ++i)
    put_clipped(b.top + 1 + i, b.left + 2, b.width - 3, adv_line_text(n, i));
  int length = static_cast<int>(std::strlen(c.title));
  if (length > b.width - 2) length = b.width - 2;
  if (length > 0) put_text_at(b.top, b.left + (b.width - length) / 2, length, c.title);
  adv_set_colour(0);
}

// Esc gives 1, back to the question, and Alt-Q gives 2, out of the advisor. Other keys are
// ignored.
int conclusion_keys() {
  int result = 0;
  while (result == 0) {
    int key = adv_get_key();
    if (key == adv_key_esc) result = 1;
    if (key == adv_key_alt_q) result = 2;
  }
  close_window();
  return result;
}

// ---------------------------------------------------------------- key help

int adv_show_help_box(int row, const char (*lines)[37], int count) {
  hot_key_context.fkey_table[8] = kKeyAvailable;
  cui_fill_box(row, 1, 80, 1, normal_attr());
  cui_open_window(row - count - 1, 41, 40, count + 2);
  cui_fill_frame_box(row - count - 1, 41, 40, count + 2, 2);
  for (int i = 0; i < count; ++i) put_text_at(row - count + i, 43, 36, lines[i]);
  colour_window_inverse();
  put_text_at(row, 53, 16, " F9 - more help ");
  adv_set_colour(0);
  int key = adv_get_key();
  close_window();
  hot_key_context.fkey_table[8] = 0;
  return key;
}

int adv_show_key_help(int row) { return adv_show_help_box(row, kAdvKeyHelp, 7); }

// ---------------------------------------------------------------- program

void adv_reset_state() {
  adv_state.current_question = 0;
  adv_state.current_answer = 0;
  adv_state.rows_on_screen = static_cast<int16_t>(screen_rows());
  adv_state.question_height = kAdvQuestionRows;
  adv_state.history_height = static_cast<int16_t>(adv_state.rows_on_screen - 14);
  adv_state.index_rows = static_cast<int16_t>(adv_state.rows_on_screen - 14);
  adv_state.history_count = 0;
  adv_state.index_top = 0;
  adv_state.index_current = 0;
  std::memset(adv_state.search_text, 0, sizeof adv_state.search_text);
  adv_state.first_shown = 0;
  adv_state.shown_count = 0;
}

void adv_leave() {
  if (screen_rows() != 25) set_ega_lines();
  terminate_program(code_qor_adv);
}

}  // namespace qor
