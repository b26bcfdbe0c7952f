#include "qpl/editor_help.h"

#include <cstring>

#include "library/bindings.h"
#include "library/varlist.h"
#include "library/keys.h"
#include "library/messages.h"
#include "library/output.h"
#include "library/output_device.h"
#include "library/screen.h"
#include "library/state.h"
#include "library/windows.h"
#include "qpl/editor.h"
#include "qpl/editor_blocks.h"
#include "qpl/editor_text.h"

namespace qor {

// The help text of the split-screen window: an example program, then one
// topic after another, each opened by its ruler line.
const char* const editor_help_text[kHelpLineCount] = {
    "  ----------------------------------------------------  Example QPL Program",
    "  FILE \"data/VELMORA.QOR\"              {Use data file: VELMORA.QOR}",
    "  PRINTER FILE = \"OUTFILE.PRN\"         {Direct printer output to disk file}",
    "  INCLUDE IF \"V1 > 'MALE'\"             {Include only males in the analyses}",
    "  DESC VARS ALL                        {Compute desc. stats for all vars.}",
    "  CORR VARS 1-10                       {Compute corr. matrix for vars 1-10}",
    "  SELECT OFF                           {Turn selection condition off}",
    "  TABLES VARS = MEASUR1-MEASUR5 BY GENDER BY GROUP/PERCENT",
    "  MANOVA VARS MEASUR1-MEASUR23/GROUPS GENDER (MALE,FEMALE) ADVERT(1,2)",
    "  REGR DEP = MEASUR20-MEASUR23  INDEP = MEASUR1-MEASUR5/CASEWISE",
    "  -------------------------------------------------------  General Overview",
    "  A QPL program is a list of tasks.  Each task names one analysis and",
    "  its options; when the program is executed the tasks run one after the",
    "  other, each in its own analysis module.  A task works on the current",
    "  data file unless a FILE option in front of it names another one.",
    "  Global options (FILE, PRINTER, OUTPUT, PLOT, SELECT, ...) stand before",
    "  the task name and belong to that task only; \";\" or END may end a task.",
    "  Text in braces is a comment; case does not matter outside quotes.",
    "      DESC VARS ALL                {the shortest program: one task}",
    "  -------------------------------------------  General Overview (continued)",
    "  Notation of the syntax lines below: [ ] encloses an optional part,",
    "  { } a choice of alternatives separated by |; words in capitals are",
    "  keywords, words in lower case stand for what you supply.",
    "  Names of files and conditions are texts, quoted with \" or '.",
    "  Write the program here, then choose Verify in the Commands menu: the",
    "  first error is shown and the cursor is put on it.  Execute runs a",
    "  verified program.  F1 zooms this window away, <Alt> H scrolls it.",
    "  ---------------------------------------------------  Global Options: FILE",
    "  FILE [=] \"name\"       the data file of the task (.QOR when no extension)",
    "  FILE \"SURVEY\"  DESC VARS ALL",
    "  FILE = \"data/VELMORA.QOR\"  CORR VARS 1-10",
    "  ------------------------------------------------  Global Options: PRINTER",
    "  PRINTER [=] {ON | YES | OFF | NO | FILE [=] \"name\"}",
    "  ON or YES prints the report of the task, OFF or NO prints nothing,",
    "  FILE writes it to a disk file (.D is added when the name has none).",
    "  PRINTER FILE = \"RESULTS.PRN\"  CORR VARS ALL",
    "  -------------------------------------------------  Global Options: OUTPUT",
    "  OUTPUT [=] {BRIEF | SHORT | MEDIUM | LONG}      the length of the report",
    "  OUTPUT = LONG  CORR VARS ALL",
    "  ---------------------------------------------------  Global Options: PLOT",
    "  PLOT [=] {ON | YES | OFF | NO}      graphs of the task on or off; the",
    "  setting carries on to the later tasks until it is changed.",
    "  PLOT ON  DESC VARS 1-3",
    "  ---------------------------------  Global Options: SELECT/INCLUDE/EXCLUDE",
    "  SELECT FILE [=] \"name\"    the selection conditions stored in a file",
    "  SELECT OFF                all cases again",
    "  {INCLUDE | EXCLUDE} [IF] \"condition\"   keep or drop the cases it names",
    "  INCLUDE IF \"V1 > 'MALE'\"  DESC VARS ALL",
    "  --------------------------------------------------  Global Options: MACRO",
    "  MACRO n     plays the saved keyboard macro n (1 to 10) as a task of its",
    "  own; no global option may stand before it.      MACRO 3",
    "  ---------------------------------------------------  Global Options: STOP",
    "  STOP after a task ends the program there; no task may follow it.",
    "  DESC VARS ALL STOP",
    "  ------------------------------------  General Conventions: Variable Lists",
    "  [/] VARS [=] list    variables by number or by name (VARIABLES = VARS)",
    "  VARS ALL or VARS *   every variable of the data file",
    "  a-b                  the variables a to b:   VARS 1-5 8 10-12",
    "  No variable may appear twice in one list.   VARS AGE-INCOME WEIGHT",
    "  ---------------------------------------------  General Conventions: Codes",
    "  variable (code [,] code ...)    the groups of a grouping variable",
    "  A code is a whole number 0 to 32766 or a value label of at most 8",
    "  characters; a-b stands for the codes a to b.",
    "  GENDER (MALE, FEMALE)    GROUP (1-4)    ALL or * where a task allows it",
    "  -------------------------------------------------------  Basic Statistics",
    "  DESC [/] VARS [=] list                          DESC VARS 1-5 9",
    "  -----------------------------------------------------------  Correlations",
    "  CORR [/] VARS [=] list [BY list] [/option ...]",
    "  options: COMPRESSED, STANDARD, EXTENDED (the layout of the matrix),",
    "  PAIRWISE (missing data pair by pair; CASEWISE is the default), SINGLE",
    "  At most 100 variables in each list.",
    "  CORR VARS 1-10      CORR VARS 1-5 BY 6-8 /EXTENDED /PAIRWISE",
    "  --------------------------------------------  t-test, independent samples",
    "  TTEST GROUPS [=] variable (code [,] code) [/] VARS [=] list",
    "        [{/PAIRWISE | /CASEWISE}]",
    "  TTEST GROUPS 3 (1 2) VARS ALL",
    "  ----------------------------------------------  t-test, dependent samples",
    "  TPAIRS [/] VARS [=] list [BY list] [/option ...]",
    "  options: COMPRESSED, STANDARD, PAIRWISE, CASEWISE, SINGLE, DOUBLE",
    "  At most 50 variables in each list; each variable of the first list is",
    "  paired with the variables of the second.      TPAIRS VARS 1-4 BY 5-8",
};

// Each entry is exactly kKeyHelpWidth (31) characters with its blanks, because editor_key_help
// passes that width along with the bare pointer. The capital letter in an entry's wording is the
// one to press with Alt, as the P in coPy.
const char* const key_help_entries[kKeyHelpEntries] = {
    "scroll Help             <Alt> H", "spLit screen help F1 or <Alt> L", "Search            F2 or <Alt> S",
    "search & Replace  F3 or <Alt> R", "coPy block        F4 or <Alt> P", "Move block        F5 or <Alt> M",
    "Delete block      F6 or <Alt> D", "mark Block        F7 or <Alt> B", "Clear block       F8 or <Alt> C",
    "delete line       <Ctrl> <Bksp>", "reView specs     F10 or <Alt> V", "prinT text              <Alt> T",
    "exit editor               <esc>",
};

namespace {

constexpr int kHelpTop = 1, kHelpWidth = 80;
// Rows 2 to 11 give 11 - 2 + 1 = 10 lines. Paging, clearing and the scroll limits all use
// kHelpShown, so change the rows and let the count follow.
constexpr int kHelpFirstRow = 2, kHelpLastRow = 11, kHelpShown = kHelpLastRow - kHelpFirstRow + 1;
// Columns 2 to 79 lie between the frame's sides at columns 1 and 80, so drawing and scrolling
// leave the border alone.
constexpr int kHelpTextColumn = 2, kHelpTextWidth = 78;
constexpr int kF9Switch = 8;
constexpr char kHelpTitle[] = " HELP ";
constexpr char kHelpLegend[] = " <Alt> H-scroll Help  F1-zoom ON/OFF ";
constexpr char kScrollLegend[] = " <esc>-exit to editor  F1-exit and zoom ";
constexpr char kScrollKeys[] = "\x18\x19 <Home> <End> <PgUp> <PgDn> F9 ";
constexpr char kMoreHelp[] = " F9 - more help ";
constexpr char kPrinted[] = " O.K. Text printed.";
constexpr char kProgramTitle[] = " QPL Program:";

// Without a help table the count is 0 whatever help_count holds, which keeps copy_help_text from
// indexing a null table.
int help_count() { return editor.help_table ? editor.help_count : 0; }
// The highest first line of the window: the last ten lines shown.
int last_help_position() {
  int p = help_count() - (kHelpShown - 1);
  return p < 1 ? 1 : p;
}

void put_inverse_window(int row, int column, const char* text) {
  put_text_color(row, column, text, inverse_attr(colour_table[slot_window]));
}

// One scroll step of the help area: direction <= 0 up, otherwise down.
void scroll_help_area(int direction) {
  set_attr(colour_table[slot_window]);
  // This moves the old text only. The caller must then draw the uncovered row: the bottom one
  // after scrolling up, the top one after scrolling down.
  if (direction <= 0)
    scroll_up(kHelpTextColumn, kHelpFirstRow, kHelpTextWidth, kHelpShown);
  else
    scroll_down(kHelpTextColumn, kHelpFirstRow, kHelpTextWidth, kHelpShown);
  colour_normal();
}

// Brings the wanted position into 1..last_help_position(), so callers may pass page steps that
// overshoot. With 81 lines, PgDn from 70 asks for 80 and gets 72.
void set_help_position(int position) {
  if (position > last_help_position()) position = last_help_position();
  if (position < 1) position = 1;
  editor.help_position = static_cast<int16_t>(position);
}

}  // namespace

// ---------------------------------------------------------------- key help

int editor_key_help() {
  // The F9 slot is available while this window waits for its key. Afterwards it is set to 0,
  // whatever it held before.
  hot_key_context.fkey_table[kF9Switch] = kKeyAvailable;
  int rows = screen_rows();
  // On a 25-row screen the box covers rows 11 to 25: the 13 entries fill rows 12 to 24 and the F9
  // legend sits on the bottom border.
  int top = rows - 14;
  int opened = open_window(top, 46, 35, 15);
  // When the window cannot be opened, nothing is drawn or closed, but a key is still read, so the
  // caller gets one either way.
  if (opened == 0) {
    fill_frame_box(top, 46, 35, 15, 2);
    for (int i = 0; i < kKeyHelpEntries; ++i) put_text_at(rows - 13 + i, 48, kKeyHelpWidth, key_help_entries[i]);
    put_inverse_window(rows, 56, kMoreHelp);
    colour_normal();
  }
  cursor_off_screen();
  // The key that dismisses the window is handed back, not swallowed; scroll_help acts on it as if
  // it had been typed there.
  int key = read_key_signed();
  if (opened == 0) close_window();
  hot_key_context.fkey_table[kF9Switch] = 0;
  return key;
}

// ---------------------------------------------------------------- split-screen help

void copy_help_text(int help_line, char* out) {
  // Blanks go in first, so a short or absent line still yields 78 characters that cover what was
  // on the row. No NUL is written: use out with its width. Longer text is cut at 78.
  std::memset(out, ' ', kHelpTextWidth);
  if (help_line < 1 || help_line > help_count()) return;
  const char* text = editor.help_table[help_line - 1];
  if (!text) return;
  for (int i = 0; i < kHelpTextWidth && text[i]; ++i) out[i] = text[i];
}

void draw_help_line(int row, int help_line) {
  char text[kHelpTextWidth];
  copy_help_text(help_line, text);
  set_attr(colour_table[slot_window]);
  put_text_at(row, kHelpTextColumn, kHelpTextWidth, text);
  colour_normal();
}

void draw_help_frame() {
  colour_window();
  frame_box(kHelpTop, 1, kHelpWidth, kHelpWindowRows, 1);
  put_inverse_window(kHelpTop, 37, kHelpTitle);
  put_inverse_window(kHelpWindowRows, 42, kHelpLegend);
}

void draw_help_lines() {
  // The loop below stops at the last help line, so without this clearing a short help text would
  // leave old lines standing beneath it.
  fill_box(kHelpFirstRow, kHelpTextColumn, kHelpTextWidth, kHelpShown, colour_table[slot_window]);
  // Dropping the sign gives the line number for a hidden position as well.
  int position = editor.help_position > 0 ? editor.help_position : -editor.help_position;
  for (int i = 0; i < kHelpShown && position + i <= help_count(); ++i)
    draw_help_line(kHelpFirstRow + i, position + i);
}

void toggle_help() {
  editor.help_position = static_cast<int16_t>(-editor.help_position);
  if (editor.help_position == 0) editor.help_position = 1;
  if (editor.help_position > 0) {
    // The remembered position is fitted to the present help table before anything is drawn from
    // it.
    set_help_position(editor.help_position);
    draw_help_frame();
    draw_help_lines();
    // A cursor line kHelpWindowRows or more below the top line may fall outside the shortened text
    // area. Moving the top line on by that many rows brings it nearer and cannot put it above the
    // top.
    if (editor.current_line - editor.first_shown_line > kHelpWindowRows - 1)
      editor.first_shown_line = static_cast<int16_t>(editor.first_shown_line + kHelpWindowRows);
  }
  // Needed in both directions: hiding the help has to bring program text back where the window
  // stood.
  draw_text_rows(first_text_row(), last_text_row());
}

// Holds the keyboard until Enter, Esc, F1 or Alt+L. It expects a shown window, that is a positive
// position, which help_scroll_key arranges.
int scroll_help(int status_row) {
  cursor_off_screen();
  put_inverse_window(kHelpWindowRows, 40, kScrollLegend);
  put_text_color(status_row, 46, kScrollKeys, colour_table[slot_reversed]);
  set_attr(inverse_attr(colour_table[slot_window]));
  // The up and down arrow signs of the PC character set, placed on the left border.
  put_char_at(3, 1, 0x18);
  put_char_at(4, 1, 0x19);
  colour_normal();
  int result = 0;
  int key = read_key_signed();
  for (;;) {
    int position = editor.help_position;
    if (key == key_enter || key == key_esc) break;
    if (key == key_f1 || key == key_alt_l) {
      result = key;
      break;
    }
    if (key == key_f9) {
      // The key that closed the key help goes round the loop without another read, so F9 pressed
      // there opens it again.
      key = editor_key_help();
      continue;
    }
    if (key == key_up) {
      if (position > 1) {
        editor.help_position = static_cast<int16_t>(position - 1);
        // The shown lines move down one row, which frees row 2 for the new first line; the other
        // nine need no redrawing.
        scroll_help_area(1);
        draw_help_line(kHelpFirstRow, position - 1);
      }
    } else if (key == key_down) {
      if (position <= help_count() - kHelpShown) {
        editor.help_position = static_cast<int16_t>(position + 1);
        scroll_help_area(0);
        draw_help_line(kHelpLastRow, position + kHelpShown);
      }
    } else if (key == key_pgup || key == key_pgdn || key == key_home || key == key_end) {
      // A page is the full ten lines with no overlap, so PgDn goes from 1 to 11. set_help_position
      // catches steps past either end.
      int wanted = key == key_pgup ? position - kHelpShown
                   : key == key_pgdn ? position + kHelpShown
                   : key == key_home ? 1
                                     : last_help_position();
      set_help_position(wanted);
      draw_help_lines();
    }
    key = read_key_signed();
  }
  // Drawing the frame again replaces the scroll legend and the two arrows on the border. The
  // status row is left to the caller.
  draw_help_frame();
  return result;
}

int help_scroll_key() {
  if (editor.help_position < 0) toggle_help();
  int result = scroll_help(screen_rows());
  // The position is positive here, so this toggle hides the window. After Enter or Esc the result
  // is 0 and the help stays up.
  if (result != 0) toggle_help();
  return result;
}

// ---------------------------------------------------------------- printing

void print_text() {
  output_hook();
  open_output_device();
  if (shared_state.output_destination == 1) return;  // no device could be opened
  print_data_file_line();
  clear_output_lines();
  // The size less one drops the terminating NUL, giving 13 characters.
  append_output_text(1, static_cast<int>(sizeof kProgramTitle - 1), kProgramTitle);
  end_output_line();
  for (int n = 1; n <= editor.line_count; ++n) {
    const editor_line& r = line_record(n);
    clear_output_lines();
    // The record's length bounds the text, so leftovers beyond it and the overflow byte are not
    // printed.
    append_output_text(1, r.length, r.chars);
    end_output_line();
  }
  // "O.K." only when every line reached the device.
  if (shared_state.output_destination != 1 && !output_stopped) message_box(kPrinted, 0, 2);
}

}  // namespace qor
