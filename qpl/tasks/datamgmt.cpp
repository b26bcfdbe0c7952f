#include "qpl/tasks/datamgmt.h"

#include <cmath>
#include <cstring>

#include "qpl/args.h"
#include "qpl/executor.h"
#include "qpl/file_services.h"
#include "qpl/keywords.h"
#include "qpl/tasks/options.h"
#include "qpl/tokens.h"
#include "qpl/verifier.h"
#include "qpl/verify_api.h"

namespace qor {

namespace {

constexpr char kDataExtension[] = ".QOR";
constexpr int kMergeKeyLast = 300;

// What every parser of the family ends with.
int saveas_ending(task_record& task) { return at(kw_saveas) ? parse_saveas(task) : 0; }

// [=] text of at most 40 characters as written, into a task slot whose file
// must exist (whatever the check options when `always` is set).
int existing_file_slot(text_slot& slot, const char* extension, bool always) {
  if (int r = read_file_name(slot.text, extension)) return r;
  const bool check = always || (program_state.verifier_options & check_files) != 0;
  // The name is already in the slot when a missing file is refused, but "given" stays unset, so
  // the slot does not count as filled.
  if (check && !file_can_open(slot.text)) return msg_file_does_not_exist;
  slot.given = 1;
  return next_token();
}

// A number token taken as a whole number (cut toward zero) into an int16
// word: beyond the word's limits it is kept at the limit and refused.
int whole_number_into(int16_t& out) {
  if (!at(tok_number)) return msg_number_expected;
  const double v = std::trunc(tokens.number_value);
  // Written as a negated test so that a NaN, which fails every comparison, is refused here and
  // never reaches the cast.
  if (!(v <= INT16_MAX)) {
    out = INT16_MAX;
    return msg_integer_expected;
  }
  if (v < INT16_MIN) {
    out = INT16_MIN;
    return msg_integer_expected;
  }
  out = static_cast<int16_t>(v);
  return 0;
}

// A whole number first..last at the current token into `out`, else 62.
int bounded_whole(int16_t& out, int first, int last) {
  if (!at(tok_number)) return msg_integer_expected;
  const double v = tokens.number_value;
  // The range is tested on the double, before the cast, so the cast cannot overflow as long as
  // `last` fits an int16.
  if (v != std::floor(v) || v < first || v > last) return msg_integer_expected;
  out = static_cast<int16_t>(v);
  return 0;
}

// Each list ends in the 0 that at_one_of stops on. yes_no and matherr_values are handed to
// read_choice through the option rows.
constexpr int16_t import_formats[] = {kw_asciifix, kw_asciifree, 0};
constexpr int16_t sort_directions[] = {kw_ascen, kw_descen, 0};
constexpr int16_t value_types[] = {kw_alpha, kw_numeric, 0};
constexpr int16_t merge_keyed[] = {kw_relational, kw_hierarchical, 0};
constexpr int16_t merge_alpha_options[] = {kw_concatenate, kw_replace, 0};
constexpr int16_t yes_no[] = {kw_yes, kw_no, 0};
constexpr int16_t matherr_values[] = {kw_setmd, kw_stop, 0};

// EXPORT's formats and the keys that choose each one: a letter, or Down
// pressed `downs` times and Space `spaces` times, then Enter.
struct export_format {
  // A row with a letter ignores its two counts; letter 0 selects the Down and Space route.
  int16_t code;
  char letter;
  int8_t downs;
  int8_t spaces;
};
// The parser accepts exactly the codes listed here and keys_export looks up the same rows, so a
// new row is enough to add a format. LOTUS2, SYMPHONY, LOTUS3 and LOTUS1 all lie three Downs away
// and differ by 0, 1, 2 and 3 Spaces.
constexpr export_format export_formats[] = {
    {kw_qpx, 'c', 0, 0},      {kw_vfq, 'm', 0, 0},      {kw_excel, 'e', 0, 0},     {kw_lotus1, 0, 3, 3},
    {kw_lotus2, 0, 3, 0},     {kw_symphony, 0, 3, 1},   {kw_lotus3, 0, 3, 2},      {kw_dbaseiii, 0, 4, 0},
    {kw_dbaseiv, 0, 4, 1},    {kw_spss, 's', 0, 0},     {kw_asciifix, 'a', 0, 0},  {kw_asciifree, 'f', 0, 0},
};

const export_format* export_format_of(int code) {
  for (const export_format& f : export_formats)
    if (f.code == code) return &f;
  return nullptr;
}

// QUICKVEX's MEMORY and ERRLEVEL: [=] a whole number 0..32766, kept plus one
// so that 0 stays "not given".
int read_count_plus_one(task_record& task, const option_row& row) {
  if (int r = skip_optional_equals()) return r;
  // Read into a local first, so the task word changes only when the number is good. MEMORY 0 is
  // kept as 1, and the highest value, 32766, becomes 32767, which still fits the word. The
  // generator takes the one off again.
  int16_t value = 0;
  if (int r = bounded_whole(value, 0, kCodeLimit)) return r;
  task_word(task, row.into) = static_cast<int16_t>(value + 1);
  return next_token();
}

constexpr option_row stand_rows[] = {
    {.keywords = {kw_alpha}, .reader = read_choice, .into = 1, .choices = yes_no, .message = msg_inappropriate_option},
};
constexpr option_row quickvex_rows[] = {
    {.keywords = {kw_memory}, .reader = read_count_plus_one, .into = 1},
    {.keywords = {kw_errlevel}, .reader = read_count_plus_one, .into = 2},
    {.keywords = {kw_matherr}, .reader = read_choice, .into = 3, .choices = matherr_values,
     .message = msg_inappropriate_option},
};
static_assert(option_rows_valid(stand_rows) && option_rows_valid(quickvex_rows));
// STAND takes one option only; QUICKVEX takes its three in any order.
constexpr option_list stand_options{stand_rows, option_order::one_only, msg_inappropriate_option};
constexpr option_list quickvex_options{quickvex_rows, option_order::any_order, msg_inappropriate_option};

// SUBSET, STAND and REPLACE_MD: VARS must follow the task keyword directly.
int vars_list(task_record& task) {
  if (!at(kw_variables)) return msg_var_expected;
  return parse_variable_list(task, 0);
}

}  // namespace

// ---------------------------------------------------------------- parsers

int parse_saveas(task_record& task) {
  if (int r = read_file_name(task.saveas.text, nullptr)) return r;
  task.saveas.given = 1;
  return next_token();
}

// The form is FILE [=] name, then optionally "/" with a format keyword, two whole numbers and a
// quoted or plain text token, then SAVEAS. Without the "/" part word 1 is not set, and that is how
// keys_import tells the two kinds apart.
int parse_import(task_record& task) {
  if (!at(kw_file)) return msg_file_expected;
  if (int r = existing_file_slot(task.task_file, nullptr, false)) return r;
  if (at(kSlash)) {
    if (int r = next_token()) return r;
    if (!at_one_of(import_formats)) return msg_invalid_option;
    task.task_words[0] = tokens.token_code;
    if (int r = next_token()) return r;
    // The two numbers go to words 2 and 3, which are indexes 1 and 2.
    for (int word = 1; word <= 2; ++word) {
      if (int r = whole_number_into(task.task_words[word])) return r;
      if (int r = next_token()) return r;
    }
    auto* format = static_cast<char*>(take_task_block(kImportFormatBytes));
    if (format == nullptr) return msg_memory_overflow;
    // Hung on the task before the text is checked, so an error return below does not lose the
    // block.
    task.extension = format;
    if (!at(tok_text)) return msg_text_expected;
    if (std::strlen(tokens.token_text) > static_cast<std::size_t>(kImportFormatLength)) return msg_text_too_long;
    // The NUL is not copied. A shorter text therefore relies on the block arriving zeroed, while a
    // text of exactly 80 characters is bounded by the strnlen in keys_import.
    std::memcpy(format, tokens.token_text, std::strlen(tokens.token_text));
    if (int r = next_token()) return r;
  }
  return saveas_ending(task);
}

int parse_export(task_record& task) {
  if (int r = step_over(kEquals)) return r;
  if (export_format_of(tokens.token_code) == nullptr) return msg_export_expected;
  task.task_words[0] = tokens.token_code;
  if (int r = next_token()) return r;
  return saveas_ending(task);
}

// KEYS is followed by groups of the form (variable, direction, type), one for each pass of the
// loop. The loop ends at the first token that is not "(", which is then offered to SAVEAS.
int parse_sort(task_record& task) {
  auto* block = static_cast<sort_keys_block*>(take_task_block(sizeof(sort_keys_block)));
  if (block == nullptr) return msg_memory_overflow;
  // The loop counts on from the block's own count and nothing here clears it, so the block must
  // arrive zeroed.
  task.extension = block;
  if (!at(kw_keys)) return msg_keys_expected;
  int r = skip_optional_equals();
  while (r == 0 && at(kOpen)) {
    // The table holds seven keys: an eighth is refused before anything is stored.
    if (block->count >= kSortKeyLimit) return msg_too_many_keys;
    // Built in a local and stored only after its closing parenthesis, so a faulty key never enters
    // the table or the count.
    sort_keys_block::key key{};
    tokens.expect_variable = 1;
    r = next_token();
    if (r == 0 && !at(tok_number) && !at(tok_name)) r = msg_variable_expected;
    if (r == 0) r = parse_variable_number();
    // Lowered before r is tested, so neither an error return nor the direction and type keywords
    // that follow meet a raised flag.
    tokens.expect_variable = 0;
    if (r) return r;
    // Taken before the next token is read, since the number lives in the shared token state.
    key.variable = static_cast<int16_t>(tokens.number_value);
    if ((r = next_token())) return r;
    if (!at(kComma)) return msg_comma_expected;
    if ((r = next_token())) return r;
    if (!at_one_of(sort_directions)) return msg_inappropriate_option;
    key.direction = tokens.token_code;
    if ((r = next_token())) return r;
    if (!at(kComma)) return msg_comma_expected;
    if ((r = next_token())) return r;
    if (!at_one_of(value_types)) return msg_inappropriate_option;
    key.type = tokens.token_code;
    if ((r = next_token())) return r;
    if (!at(kClose)) return msg_close_paren_expected;
    block->keys[block->count++] = key;
    r = next_token();
  }
  // Catches an error from the "=" after KEYS or from the token after a closing parenthesis; both
  // end the loop without returning.
  if (r) return r;
  return saveas_ending(task);
}

int parse_merge(task_record& task) {
  if (!at(kw_secfile)) return msg_file_expected;
  // The second file is read whatever the check options: it must be there.
  if (int r = existing_file_slot(task.task_file, kDataExtension, true)) return r;
  if (!at(kw_mode)) return msg_mode_expected;
  if (int r = next_token()) return r;
  if (int r = step_over(kEquals)) return r;
  task.task_words[0] = tokens.token_code;
  const int mode = tokens.token_code;
  if (mode != kw_variables && mode != kw_alpha && mode != kw_cases) return msg_inappropriate_option;
  if (int r = next_token()) return r;
  if (mode != kw_cases && at(kSlash)) {
    if (int r = next_token()) return r;
    if (mode == kw_alpha) {
      if (!at_one_of(merge_alpha_options)) return msg_inappropriate_option;
      task.task_words[1] = tokens.token_code;
      if (int r = next_token()) return r;
    } else if (at(kw_nonrelational)) {
      task.task_words[1] = tokens.token_code;
      if (int r = next_token()) return r;
    } else if (at_one_of(merge_keyed)) {
      task.task_words[1] = tokens.token_code;
      if (int r = next_token()) return r;
      if (!at(kw_keys)) return msg_keys_expected;
      int r = skip_optional_equals();
      if (r == 0) r = bounded_whole(task.task_words[2], 1, kMergeKeyLast);
      if (r == 0) r = next_token();
      if (r == 0 && !at(kComma)) r = msg_comma_expected;
      if (r == 0) r = next_token();
      if (r == 0) r = bounded_whole(task.task_words[3], 1, kMergeKeyLast);
      if (r == 0) r = next_token();
      if (r) return r;
      if (at(kw_comp)) {
        if ((r = skip_optional_equals())) return r;
        if (!at_one_of(value_types)) return msg_inappropriate_option;
        task.task_words[4] = tokens.token_code;
        if ((r = next_token())) return r;
      }
    } else {
      return msg_inappropriate_option;
    }
  }
  return saveas_ending(task);
}

int parse_subset(task_record& task) {
  if (int r = vars_list(task)) return r;
  return saveas_ending(task);
}

int parse_stand(task_record& task) {
  if (int r = vars_list(task)) return r;
  if (int r = parse_slash_options(task, stand_options)) return r;
  return saveas_ending(task);
}

// Both statements have the same form, VARS and an optional SAVEAS; the tasks differ only in the
// letter their generators send.
int parse_replace_md(task_record& task) { return parse_subset(task); }

int parse_quickvex(task_record& task) {
  if (!at(kw_program)) return msg_program_expected;
  // The program is run by the module: it must be there whatever the checks.
  if (int r = existing_file_slot(task.task_file, nullptr, true)) return r;
  if (int r = parse_slash_options(task, quickvex_options)) return r;
  return saveas_ending(task);
}

// ---------------------------------------------------------------- generators

namespace {

void keys_alt(uint8_t scan, key_buffer& keys) { keys_extended(scan, keys); }

// The characters of a name field (at most 40), without an Enter.
void keys_name_chars(const char* text, key_buffer& keys) { put_keys(keys, text, strnlen(text, kNameTextLength)); }

// The SAVEAS name with ".QOR" when it has no extension.
void saveas_data_name(const task_record& task, char* out, std::size_t size) {
  set_default_extension(task.saveas.text, kDataExtension, out, size, false);
}

// SUBSET, REPLACE_MD: Alt+P, the letter, "v", the list, Enter, Enter, saving.
void keys_list_task(const task_record& task, char letter, key_buffer& keys) {
  keys_alt(scan_alt_p, keys);
  put_key(keys, static_cast<uint8_t>(letter));
  put_key(keys, 'v');
  keys_list(task.lists[0], keys);
  put_key(keys, char_enter);
  put_key(keys, char_enter);
}

// The eight extra bytes leave room for the four characters of ".QOR" and the NUL after a name of
// full length.
constexpr int kNameWithExtension = kNameTextLength + 8;

}  // namespace

void keys_save_file(const task_record& task, key_buffer& keys) {
  keys_alt(scan_alt_f, keys);
  if (task.saveas.given) {
    char name[kNameWithExtension] = {};
    saveas_data_name(task, name, sizeof name);
    put_key(keys, 'a');
    keys_text(name, keys);
    if (file_can_open(name)) put_key(keys, 'y');
  } else {
    put_key(keys, 's');
  }
  put_key(keys, '~');
}

void keys_import(const task_record& task, key_buffer& keys, generator_call&) {
  if (task.task_words[0] != 0) {
    put_key(keys, 'i');
    put_key(keys, task.task_words[0] == kw_asciifix ? 'a' : 'f');
    keys_text(task.task_file.text, keys);
    put_key(keys, 'v');
    keys_integer(task.task_words[1], keys);
    put_key(keys, 'c');
    keys_integer(task.task_words[2], keys);
    put_key(keys, char_enter);
    put_key(keys, 'f');
    if (task.extension != nullptr)
      put_keys(keys, static_cast<const char*>(task.extension),
               strnlen(static_cast<const char*>(task.extension), kImportFormatLength));
  } else {
    put_key(keys, 'l');
    keys_name_chars(task.task_file.text, keys);
  }
  keys_times(char_enter, 3, keys);
  if (task.saveas.given) {
    char name[kNameWithExtension] = {};
    saveas_data_name(task, name, sizeof name);
    keys_name_chars(name, keys);
  }
  put_key(keys, char_enter);
  put_key(keys, 'y');
}

void keys_export(const task_record& task, key_buffer& keys, generator_call&) {
  put_key(keys, 'e');
  if (const export_format* format = export_format_of(task.task_words[0])) {
    if (format->letter != 0) {
      put_key(keys, static_cast<uint8_t>(format->letter));
    } else {
      for (int i = 0; i < format->downs; ++i) keys_extended(scan_down, keys);
      keys_times(' ', format->spaces, keys);
      put_key(keys, char_enter);
    }
  }
  put_key(keys, char_enter);
  put_key(keys, char_enter);
  if (task.saveas.given) keys_name_chars(task.saveas.text, keys);
  put_key(keys, char_enter);
  put_key(keys, 'y');
}

void keys_sort(const task_record& task, key_buffer& keys, generator_call&) {
  keys_alt(scan_alt_p, keys);
  put_key(keys, 's');
  if (const auto* block = static_cast<const sort_keys_block*>(task.extension)) {
    const int count = block->count < kSortKeyLimit ? block->count : kSortKeyLimit;
    for (int i = 0; i < count; ++i) {
      const sort_keys_block::key& key = block->keys[i];
      put_key(keys, 'k');
      keys_integer(key.variable, keys);
      // The module keeps the direction of the key before: "o" turns it.
      const bool turn = i == 0 ? key.direction == kw_descen : key.direction != block->keys[i - 1].direction;
      if (turn) put_key(keys, 'o');
      if (key.type == kw_alpha) put_key(keys, 'm');
      put_key(keys, char_enter);
    }
  }
  put_key(keys, char_enter);
  put_key(keys, char_enter);
  keys_save_file(task, keys);
}

void keys_merge(const task_record& task, key_buffer& keys, generator_call&) {
  keys_alt(scan_alt_p, keys);
  put_key(keys, 'm');
  keys_text(task.task_file.text, keys);
  switch (task.task_words[0]) {
    case kw_variables:
      put_key(keys, 'v');
      if (task.task_words[1] == kw_relational || task.task_words[1] == kw_hierarchical) {
        put_key(keys, 'm');
        if (task.task_words[4] == kw_alpha) put_key(keys, 'c');
        put_key(keys, '1');
        keys_long_integer(task.task_words[2], keys);
        put_key(keys, '2');
        keys_long_integer(task.task_words[3], keys);
      }
      break;
    case kw_alpha:
      put_key(keys, 'a');
      if (task.task_words[1] == kw_replace) put_key(keys, 'm');
      break;
    default:  // CASES
      put_key(keys, 'c');
      break;
  }
  put_key(keys, char_enter);
  put_key(keys, char_enter);
  keys_save_file(task, keys);
}

void keys_subset(const task_record& task, key_buffer& keys, generator_call&) {
  keys_list_task(task, 'b', keys);
  keys_save_file(task, keys);
}

void keys_replace_md(const task_record& task, key_buffer& keys, generator_call&) {
  keys_list_task(task, 'r', keys);
  keys_save_file(task, keys);
}

void keys_stand(const task_record& task, key_buffer& keys, generator_call&) {
  keys_alt(scan_alt_p, keys);
  put_key(keys, 'd');
  put_key(keys, 'v');
  keys_list(task.lists[0], keys);
  if (task.task_words[0] == kw_no) put_key(keys, 'a');
  put_key(keys, char_enter);
  put_key(keys, char_enter);
  put_key(keys, 'x');
  put_key(keys, 'x');
  keys_save_file(task, keys);
}

void keys_quickvex(const task_record& task, key_buffer& keys, generator_call&) {
  keys_alt(scan_alt_p, keys);
  put_key(keys, 'q');
  put_key(keys, 'o');
  if (task.task_words[0] != 0) {
    put_key(keys, 'e');
    keys_integer(static_cast<int16_t>(task.task_words[0] - 1), keys);
  }
  if (task.task_words[1] != 0) {
    put_key(keys, 'm');
    keys_integer(static_cast<int16_t>(task.task_words[1] - 1), keys);
  }
  if (task.task_words[2] == kw_stop) put_key(keys, 'o');
  put_key(keys, char_enter);
  put_key(keys, 'l');
  keys_text(task.task_file.text, keys);
  put_key(keys, char_esc);
  put_key(keys, 'x');
  put_key(keys, char_esc);
  keys_save_file(task, keys);
}

}  // namespace qor
