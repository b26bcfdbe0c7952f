#include "qpl/verifier.h"

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "library/keys.h"
#include "library/menus.h"
#include "library/messages.h"
#include "library/state.h"
#include "library/windows.h"
#include "qpl/args.h"
#include "qpl/keywords.h"
#include "qpl/tokens.h"
#include "qpl/verify_api.h"

namespace qor {

// The position in this array is the message number, which the tokeniser and the parsers return as
// a plain int. A new text therefore goes at the end, together with a larger kVerifyMessageCount;
// inserting one would shift the meaning of the numbers after it.
const char* const verify_messages[kVerifyMessageCount] = {
    /*   0 */ " Internal QPL error.",
    /*   1 */ " Memory overflow.",
    /*   2 */ " Too many tasks defined.",
    /*   3 */ " Unexpected end of file.",
    /*   4 */ " Invalid number.",
    /*   5 */ " Identifier too long.",
    /*   6 */ " Text too long.",
    /*   7 */ " New line in text constant.",
    /*   8 */ " Unexpected \"/\".",
    /*   9 */ " Unexpected VARIABLES.",
    /*  10 */ " Unexpected symbol.",
    /*  11 */ " Unknown name.",
    /*  12 */ " Invalid option.",
    /*  13 */ " File name expected.",
    /*  14 */ " Duplicated file definition for one      task.",
    /*  15 */ " Name of file too long.",
    /*  16 */ " Duplicated select definition for one    task.",
    /*  17 */ " Definition of selection conditions      must be quoted (\").",
    /*  18 */ " Definition of selection condition       too long.",
    /*  19 */ " Duplicated printer definition in        one task.",
    /*  20 */ " Invalid select specification.",
    /*  21 */ " Duplicated output level definition.",
    /*  22 */ " Invalid output level definition.",
    /*  23 */ " Invalid printer specification.",
    /*  24 */ " Task name not specified.",
    /*  25 */ " Duplicated weight definition.",
    /*  26 */ " Invalid weight definition.",
    /*  27 */ " Invalid variable number.",
    /*  28 */ " Invalid variable name.",
    /*  29 */ " Duplicated definition of variables.",
    /*  30 */ " Specification of invalid variable      list. ",
    /*  31 */ " Duplicated header specification.",
    /*  32 */ " Invalid header (too long).",
    /*  33 */ " Variables not specified.",
    /*  34 */ " Overlapping variable lists.",
    /*  35 */ " Invalid interval in list.",
    /*  36 */ " Second variable list expected.",
    /*  37 */ " An unknown option was specified.",
    /*  38 */ " Inappropriate option specified.",
    /*  39 */ " Declared file does not exist.",
    /*  40 */ " Non QOR file specified.",
    /*  41 */ " Unexpected name in variable list. ",
    /*  42 */ " Unknown name.",
    /*  43 */ " Variable name too long.",
    /*  44 */ " Internal QPL error.",
    /*  45 */ " \"(\" expected.",
    /*  46 */ " Variable expected.",
    /*  47 */ " Not enough codes.",
    /*  48 */ " \",\" expected.",
    /*  49 */ " \")\" expected.",
    /*  50 */ " Grouping code expected.",
    /*  51 */ " Unknown alphanumeric value.",
    /*  52 */ " First define task, then groups.",
    /*  53 */ " Unexpected alphanumeric value.",
    /*  54 */ " Groups not defined.",
    /*  55 */ " Cannot define tasks after STOP.",
    /*  56 */ " Invalid use of VARIABLES.",
    /*  57 */ " Groups expected.",
    /*  58 */ " VAR expected.",
    /*  59 */ " Export specification expected.",
    /*  60 */ " FILE expected.",
    /*  61 */ " PROGRAM expected.",
    /*  62 */ " Integer number expected.",
    /*  63 */ " KEYS expected.",
    /*  64 */ " Too many keys.",
    /*  65 */ " MODE expected.",
    /*  66 */ " BY expected.",
    /*  67 */ " Cannot specify all codes.",
    /*  68 */ " OBSERVED expected.",
    /*  69 */ " EXPECTED expected.",
    /*  70 */ " METHOD expected.",
    /*  71 */ " Unknown METHOD.",
    /*  72 */ " CODES expected.",
    /*  73 */ " Number expected.",
    /*  74 */ " \"/\" expected.",
    /*  75 */ " CATEGORIES expected.",
    /*  76 */ " MINMAX expected.",
    /*  77 */ " VARIANCE expected.",
    /*  78 */ " LAMBDA expected.",
    /*  79 */ " SCALE expected.",
    /*  80 */ " SHAPE expected.",
    /*  81 */ " DF expected.",
    /*  82 */ " TRIALS expected.",
    /*  83 */ " P expected.",
    /*  84 */ " Too many codes.",
    /*  85 */ " PERCENTILES expected.",
    /*  86 */ " INTERVALS expected.",
    /*  87 */ " INDEPENDENT expected.",
    /*  88 */ " DEPENDENT expected.",
    /*  89 */ " More than 8 GROUPS.",
    /*  90 */ " More than 6 REPEATED factors.",
    /*  91 */ " Invalid COVARIATES specified.",
    /*  92 */ " MANOVA specification incomplete.",
    /*  93 */ " MANOVA specification incorrect.",
    /*  94 */ " MEANS expected.",
    /*  95 */ " Invalid number of values.",
    /*  96 */ " Text expected.",
    /*  97 */ " Text too long.",
    /*  98 */ " SECOND expected.",
    /*  99 */ " CENTROID or AVERAGE expected.",
    /* 100 */ " MEASURES expected.",
    /* 101 */ " DEFECTS expected.",
    /* 102 */ " SAMPLESIZE expected.",
    /* 103 */ " SAMPLES expected.",
    /* 104 */ " X expected.",
    /* 105 */ " M expected.",
    /* 106 */ " D1 expected.",
    /* 107 */ " LAG2 expected.",
    /* 108 */ " D2 expected.",
    /* 109 */ " P expected.",
    /* 110 */ " PS expected.",
    /* 111 */ " Q expected.",
    /* 112 */ " QS expected.",
    /* 113 */ " INPUT expected.",
    /* 114 */ " CENSOR expected.",
    /* 115 */ " CENSORED expected.",
    /* 116 */ " COMPLETE expected.",
    /* 117 */ " FAILED expected.",
    /* 118 */ " Invalid number of variables.",
    /* 119 */ " GROUPS expected.",
    /* 120 */ " FACTORS expected.",
    /* 121 */ " FREQUENCIES expected.",
    /* 122 */ " PRIOR expected.",
    /* 123 */ " MATRIX expected.",
    /* 124 */ " MACRO after options.",
    /* 125 */ " Invalid MACRO number.",
    /* 126 */ " NPAR not defined.",
    /* 127 */ " Too many variables.",
    /* 128 */ " Invalid value of parameter.",
    /* 129 */ " Cannot define RAW DATA FILE before MDS.",
    /* 130 */ " Unable to open file.",
    /* 131 */ " ALL not allowed on variable list.",
    /* 132 */ " Y expected.",
    /* 133 */ " Z expected.",
    /* 134 */ " FITTING expected.",
    /* 135 */ " AREA expected.",
    /* 136 */ " LINE expected.",
    /* 137 */ " MIN expected.",
    /* 138 */ " MAX expected.",
    /* 139 */ " VALUE expected.",
    /* 140 */ " CAT1 expected.",
    /* 141 */ " FITTING expected.",
    /* 142 */ " Comment not closed.",
};

// All zero after a successful run. After a failure it holds the message number and the 1-based
// line and column for the editor.
verify_outcome last_verify;

namespace {

// A keyword and the value it stands for in an option.
struct keyword_value {
  int16_t keyword;
  int16_t value;
};
// The levels start at 1 because 0 in the record means that no OUTPUT option has been given.
constexpr keyword_value output_levels[] = {{kw_brief, 1}, {kw_short, 2}, {kw_medium, 3}, {kw_long, 4}};
constexpr keyword_value printer_switches[] = {
    {kw_on, printer_on}, {kw_yes, printer_on}, {kw_off, printer_off}, {kw_no, printer_off}};
constexpr keyword_value plot_switches[] = {{kw_on, 1}, {kw_yes, 1}, {kw_off, 0}, {kw_no, 0}};

// The value for the current keyword, or -1 if the table lacks it. Values in a table must therefore
// not be negative. With MEDIUM as the current token, output_levels gives 3.
template <std::size_t N>
int value_of_current(const keyword_value (&table)[N]) {
  for (const keyword_value& row : table)
    if (at(row.keyword)) return row.value;
  return -1;
}

// The default extensions of the two file names.
constexpr char kDataFileExtension[] = ".QOR";
constexpr char kPrinterFileExtension[] = ".D  ";

// The buffer must have field + 1 bytes: all are cleared first and at most field characters copied,
// so the result is NUL-terminated and holds nothing of an earlier, longer text. The source must
// not overlap the buffer, or the clearing would destroy it.
void copy_text(char* out, const char* text, std::size_t field) {
  std::memset(out, 0, field + 1);
  std::memcpy(out, text, strnlen(text, field));
}

// The global options, by keyword.
struct global_option {
  int16_t keyword;
  int (*parse)();
};
constexpr global_option global_options[] = {
    {kw_file, parse_file_option},
    {kw_select, parse_select_option},
    {kw_include, [] { return parse_include_option(1); }},
    {kw_exclude, [] { return parse_include_option(0); }},
    {kw_printer, parse_printer_option},
    {kw_output, parse_output_option},
    {kw_header, parse_header_option},
    {kw_weight, parse_weight_option},
    {kw_plot, parse_plot_option},
};

const global_option* option_of_current() {
  for (const global_option& row : global_options)
    if (at(row.keyword)) return &row;
  return nullptr;
}

}  // namespace

// Entered with the keyword before the name still current; that and an optional "=" are stepped
// over first. On success the quoted text is still the current token, so the caller has to read on.
// A null extension keeps the name as written.
int read_file_name(char* out, const char* extension) {
  if (int r = skip_optional_equals()) return r;
  if (!at(tok_text)) return msg_file_name_expected;
  if (std::strlen(tokens.token_text) > static_cast<std::size_t>(kNameTextLength)) return msg_file_name_too_long;
  if (extension == nullptr) {
    copy_text(out, tokens.token_text, kNameTextLength);
    return 0;
  }
  char named[kNameTextLength + 1] = {};
  set_default_extension(tokens.token_text, extension, named, sizeof named, false);
  // An empty result counts as a name that does not fit once the extension is added, and gets the
  // same message as a name too long by itself.
  if (named[0] == 0) return msg_file_name_too_long;
  copy_text(out, named, kNameTextLength);
  return 0;
}

// ---------------------------------------------------------------- the table

void reset_tasks() {
  task_table.stop_flag = 0;
  // Records still held go back first (none at a program's start), so an
  // empty table never loses its memory.
  for (int i = 0; i < task_table.task_count && i < kTaskSlots; ++i) release_task_record(task_table.tasks[i]);
  task_table.task_count = 0;
  for (task_record*& task : task_table.tasks) task = nullptr;
  dictionary_hooks.reset_dictionary();
  constexpr int16_t kNoDataFile = 1;
  if (shared_state.data_file_state != kNoDataFile) {
    // One byte more than the stored field, and zeroed, so the name is terminated even when it
    // fills the field completely.
    char name[sizeof shared_state.data_file_name + 1] = {};
    std::memcpy(name, shared_state.data_file_name, sizeof shared_state.data_file_name);
    dictionary_hooks.open_dictionary(name);
  }
}

void free_tasks() {
  const int count = task_table.task_count;
  // The count goes to 0 before the records are released, so the loop in reset_tasks, called at the
  // end, finds none and cannot release a record twice. That call also opens the dictionary of the
  // current data file again after it has been freed here.
  task_table.task_count = 0;
  for (int i = 0; i < count && i < kTaskSlots; ++i) {
    release_task_record(task_table.tasks[i]);
    task_table.tasks[i] = nullptr;
  }
  dictionary_hooks.free_dictionary();
  reset_tasks();
}

int new_task() {
  // Bit 1 is set by parse_task at STOP, so a statement that follows STOP is refused before a
  // record is taken for it.
  if (task_table.stop_flag & 1) return msg_tasks_after_stop;
  if (task_table.task_count >= kTaskLimit) return msg_too_many_tasks;
  auto* task = static_cast<task_record*>(take_task_block(sizeof(task_record)));
  if (task == nullptr) return msg_too_many_tasks;
  // Zero is the "not given" state that the option parsers test for duplicates, and a zero
  // task_code tells end_task that no task was named.
  std::memset(task, 0, sizeof *task);
  // PLOT carries over from one statement to the next. This must come before the new record enters
  // the table, while current_task() still means the previous one.
  if (task_table.task_count > 0) task->plot = current_task().plot;
  task_table.tasks[task_table.task_count++] = task;
  return 0;
}

// A statement of options alone fails here, and so does an empty one, such as a second ";" too
// many.
int end_task() { return current_task().task_code == 0 ? msg_task_not_specified : 0; }

// ---------------------------------------------------------------- global options

int parse_file_option() {
  task_record& task = current_task();
  if (task.file_given) return msg_duplicated_file;
  if (int r = read_file_name(task.data_file_name, kDataFileExtension)) return r;
  // The dictionary is opened before the next token is read, so variable names later in the
  // statement are looked up in the file just named. file_given is set once the opening has
  // succeeded.
  if (int r = dictionary_hooks.open_dictionary(task.data_file_name)) return r;
  task.file_given = 1;
  return next_token();
}

int parse_select_option() {
  task_record& task = current_task();
  // SELECT, INCLUDE and EXCLUDE all record themselves in selection_kind, so a statement can hold
  // one of the three.
  if (task.selection_kind != selection_none) return msg_duplicated_select;
  if (int r = next_token()) return r;
  if (at(kw_file)) {
    // The name goes through a buffer of its own because read_file_name fills a field of
    // kNameTextLength characters, while selection_text has a different length.
    char name[kNameTextLength + 1];
    if (int r = read_file_name(name, nullptr)) return r;
    copy_text(task.selection_text, name, kSelectionTextLength);
    task.selection_kind = selection_file;
  } else if (at(kw_off)) {
    task.selection_kind = selection_off;
  } else {
    return msg_invalid_select;
  }
  return next_token();
}

int parse_include_option(int include) {
  task_record& task = current_task();
  if (task.selection_kind != selection_none) return msg_duplicated_select;
  int r = next_token();
  // IF is optional: INCLUDE IF "..." and INCLUDE "..." give the same record.
  if (r == 0 && at(kw_if)) r = next_token();
  if (r) return r;
  if (!at(tok_text)) return msg_condition_not_quoted;
  if (std::strlen(tokens.token_text) > static_cast<std::size_t>(kSelectionTextLength))
    return msg_condition_too_long;
  copy_text(task.selection_text, tokens.token_text, kSelectionTextLength);
  task.selection_kind = selection_condition;
  task.include_flag = static_cast<int16_t>(include ? 1 : 0);
  return next_token();
}

int parse_output_option() {
  task_record& task = current_task();
  // No separate flag is needed, since a level that was given is 1 to 4.
  if (task.output_level != 0) return msg_duplicated_output;
  if (int r = skip_optional_equals()) return r;
  const int level = value_of_current(output_levels);
  if (level < 0) return msg_invalid_output_level;
  task.output_level = static_cast<int16_t>(level);
  return next_token();
}

int parse_printer_option() {
  task_record& task = current_task();
  if (task.printer_given) return msg_duplicated_printer;
  if (int r = skip_optional_equals()) return r;
  if (at(kw_file)) {
    // FILE is the current token here and read_file_name steps over it, so PRINTER = FILE = "name"
    // is read with both equals signs optional.
    if (int r = read_file_name(task.printer_file_name, kPrinterFileExtension)) return r;
    task.printer_mode = printer_to_file;
  } else {
    const int mode = value_of_current(printer_switches);
    if (mode < 0) return msg_invalid_printer;
    task.printer_mode = static_cast<int16_t>(mode);
  }
  task.printer_given = 1;
  return next_token();
}

int parse_plot_option() {
  if (int r = skip_optional_equals()) return r;
  const int plot = value_of_current(plot_switches);
  // The message of an unknown value is the one OUTPUT gives.
  if (plot < 0) return msg_invalid_output_level;
  // There is no check for a duplicate: a second PLOT in a statement replaces the first, and
  // new_task copies the last value into the next record.
  current_task().plot = static_cast<int16_t>(plot);
  return next_token();
}

int parse_header_option() {
  task_record& task = current_task();
  if (task.header_given) return msg_duplicated_header;
  if (int r = skip_optional_equals()) return r;
  if (!at(tok_text)) return msg_file_name_expected;
  if (std::strlen(tokens.token_text) > static_cast<std::size_t>(kNameTextLength)) return msg_header_too_long;
  copy_text(task.header_text, tokens.token_text, kNameTextLength);
  task.header_given = 1;
  return next_token();
}

int parse_weight_option() {
  task_record& task = current_task();
  if (task.weight_kind != weight_none) return msg_duplicated_weight;
  if (int r = skip_optional_equals()) return r;
  if (at_variable()) {
    if (int r = parse_variable_number()) return r;
    task.weight_kind = weight_variable;
    task.weight_variable = static_cast<int16_t>(tokens.number_value);
  } else if (at(kw_off)) {
    task.weight_kind = weight_off;
  } else {
    return msg_invalid_weight;
  }
  return next_token();
}

int parse_text_argument(text_slot& slot) {
  if (int r = skip_optional_equals()) return r;
  if (!at(tok_text)) return msg_text_expected;
  if (std::strlen(tokens.token_text) > static_cast<std::size_t>(kNameTextLength))
    return msg_text_argument_too_long;
  copy_text(slot.text, tokens.token_text, kNameTextLength);
  // The flag tells a text that was given from a slot left at zero; it is set after the length
  // check has passed.
  slot.given = 1;
  return next_token();
}

// ---------------------------------------------------------------- statements

int parse_task(int code) {
  const task_kind* kind = find_task_kind(code);
  // A task whose translator this build lacks is refused at its keyword.
  if (kind == nullptr || kind->parser == nullptr) return msg_no_translator;
  task_record& task = current_task();
  task.task_code = static_cast<int16_t>(code);
  // The task's own parser starts at the token after the task keyword and stops at the first token
  // it does not use.
  if (int r = next_token()) return r;
  if (int r = kind->parser(task)) return r;
  // STOP is looked for before the terminator, so both "STOP;" and "STOP END" are read completely
  // here. The bit makes the next new_task fail.
  if (at(kw_stop)) {
    task_table.stop_flag |= 1;
    if (int r = next_token()) return r;
  }
  // The terminator is optional. Without one, the token that ended the arguments becomes the start
  // of the next statement.
  if (at(kw_end) || at(kSemicolon)) return next_token();
  return 0;
}

int parse_statement() {
  if (int r = new_task()) return r;
  for (;;) {
    const int code = tokens.token_code;
    if (code == kw_end || code == kSemicolon || code == tok_end) break;
    if (const global_option* option = option_of_current()) {
      if (int r = option->parse()) return r;
      continue;
    }
    if (code == kw_groups) return msg_groups_before_task;
    if (code == kEquals || code == kw_variables) return msg_unexpected_variables;
    if (code == kSlash) return msg_unexpected_slash;
    if (code == tok_name) return msg_unknown_name;
    if (is_task_code(code)) {
      if (int r = parse_task(code)) return r;
      break;
    }
    return msg_unexpected_symbol;
  }
  return end_task();
}

// ---------------------------------------------------------------- the action

int verify_text() {
  last_verify = {};
  init_token_source();
  free_tasks();
  // init_token_source leaves a blank as the current character, so the first real character has to
  // be fetched before the first token.
  int r = next_char();
  if (r == 0) r = next_token();
  // The end of the text is tested after a statement, not before it. A text without any token
  // therefore still gets one statement, which fails because it names no task.
  while (r == 0) {
    if ((r = parse_statement())) break;
    // parse_task may already have taken one terminator; this steps over one more, so that "END;"
    // after a task does not open an empty statement.
    if (at(kw_end) || at(kSemicolon))
      if ((r = next_token())) break;
    if (at(tok_end)) return 0;
  }
  free_tasks();
  // One column to the right of the token's first character.
  last_verify = {static_cast<int16_t>(r), static_cast<int16_t>(tokens.token_line + 1),
                 static_cast<int16_t>(tokens.token_column + 1)};
  return r;
}

// Returns 0 or 1, not the message number, which stays in last_verify. The program is marked as
// verified on success alone; on failure the cursor is moved to the place before the message is
// shown.
int verify_program() {
  const int r = verify_text();
  if (r == 0) {
    message_box(kVerifiedText, static_cast<int>(std::strlen(kVerifiedText)), 0);
    set_verified();
    return 0;
  }
  editor_goto(last_verify.line, last_verify.column);
  show_verify_error(r);
  return 1;
}

void show_verify_error(int message) {
  // A number outside the table falls back to message 0, the internal error: 143 would already be
  // one past the last text.
  if (message < 0 || message >= kVerifyMessageCount) message = 0;
  const char* text = verify_messages[message];
  message_box(text, static_cast<int>(std::strlen(text)), 0);
}

// ---------------------------------------------------------------- options window

namespace {

struct option_item {
  const char* text;
  int16_t bit;
};
// The row order gives the 1-based item number used by toggle_option. The leading letters are also
// the hot keys tested in options_window, so a new option needs its letter there and room in the
// window's height.
constexpr option_item option_items[] = {
    {"f - check Files:", check_files},
    {"v - check Vars:", check_vars},
    {"a - check Alpha:", check_alpha},
};
constexpr int kOptionItems = static_cast<int>(std::size(option_items));

// Switching an option: Vars and Alpha need Files, and Files off takes them along.
void toggle_option(int item) {
  // A reference, so the switch takes effect in the program state at once. Starting from all off,
  // Vars sets the Vars and Files bits; Files then finds its bit on and sets the whole word to 0.
  int16_t& options = program_state.verifier_options;
  const int16_t bit = option_items[item - 1].bit;
  const bool on = (options & bit) != 0;
  if (bit == check_files)
    options = on ? int16_t{0} : static_cast<int16_t>(options | check_files);
  else
    options = on ? static_cast<int16_t>(options & ~bit) : static_cast<int16_t>(options | bit | check_files);
}

void draw_option_values(int row, int column) {
  colour_active_text();
  for (int i = 0; i < kOptionItems; ++i) {
    const bool on = (program_state.verifier_options & option_items[i].bit) != 0;
    // The column of the label's last character; the value starts two further on. With the window
    // at column 10, the 16 characters of the Files label fill 12 to 27 and YES stands at 29.
    const int text_end = column + 2 + static_cast<int>(std::strlen(option_items[i].text)) - 1;
    // "NO " is padded to three characters so that it covers an earlier YES.
    put_text_at(row + 2 + i, text_end + 2, 3, on ? "YES" : "NO ");
  }
  colour_normal();
}

}  // namespace

void options_window(int row, int column) {
  constexpr int kWidth = 24, kHeight = 6;
  open_clear_framed_window(row, column, kWidth, kHeight, 1);
  colour_reversed();
  put_text_at(row, column + 1, 14, " QPL options: ");
  colour_normal();

  std::vector<std::string> texts;
  for (const option_item& item : option_items) texts.emplace_back(item.text);
  const std::vector<uint8_t> descriptor = make_menu_descriptor(row + 2, 1, {{column + 2, texts}});
  int rows = 0, cols = 0;
  const std::vector<uint8_t> grid = make_menu_grid(descriptor, rows, cols);
  const menu_description menu{.descriptor = descriptor, .grid = grid, .rows = rows, .cols = cols};
  menu_cursor cursor{.current = 1};
  const int16_t& current = cursor.current;
  menu_result result = menu_stay;
  auto select = [&](bool extended, int16_t code) {
    menu_key key{.extended = extended, .code = code};
    result = menu_select(menu, cursor, key);
  };
  draw_menu(menu, cursor);
  draw_option_values(row, column);

  for (;;) {
    uint8_t byte = kConsumedKey;  // left alone by a stop
    key_reader(byte);
    if (byte == kConsumedKey) continue;
    if (byte == kExtendedPrefix) {
      uint8_t scan = 0;
      key_reader(scan);
      select(true, scan);
      continue;
    }
    if (byte == char_esc) break;
    if (byte == char_enter || byte == char_space) {
      if (current >= 1 && current <= kOptionItems) toggle_option(current);
    } else {
      int16_t c = byte;
      if (c >= 'A' && c <= 'Z') c = static_cast<int16_t>(c - 'A' + 'a');
      select(false, c);
      const bool hot = c == 'f' || c == 'v' || c == 'a';
      if (hot && result == menu_stay && current >= 1 && current <= kOptionItems) toggle_option(current);
    }
    draw_option_values(row, column);
  }
  close_window();
}

// ---------------------------------------------------------------- tests

void reset_verifier() {
  // Releases the records before the table is overwritten, since their pointers would be lost
  // otherwise. Unlike free_tasks it does not call the dictionary hooks.
  const int count = task_table.task_count;
  for (int i = 0; i < count && i < kTaskSlots; ++i) release_task_record(task_table.tasks[i]);
  task_table = {};
  last_verify = {};
}

}  // namespace qor
