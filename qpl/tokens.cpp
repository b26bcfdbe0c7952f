#include "qpl/tokens.h"

#include <cstring>
#include <iterator>

#include "qpl/editor_text.h"
#include "qpl/keywords.h"

namespace qor {

token_source tokens;

int no_variable_known(const char*, int16_t&) { return 41; }
variable_finder find_variable_hook = no_variable_known;

static_assert(sizeof kDelimiterChars - 1 == 23, "23 delimiters");
static_assert(is_name_char('A') == 1 && is_name_char('_') == 1 && is_name_char('!') == 1 &&
              is_name_char(0xFF) == 1);
static_assert(is_name_char(' ') == 0 && is_name_char('"') == 0 && is_name_char('~') == 0 &&
              is_name_char(0) == 0);

namespace {

// Dictionary variable names have at most 8 characters; longer names are never
// looked up.
constexpr int kVariableNameMaxLength = 8;

// The operators, in the order find_operator numbers them.
constexpr char kOperators[][3] = {"**", ".."};

constexpr bool is_digit(int c) { return c >= '0' && c <= '9'; }

// The integer part of a number may not grow above this.
constexpr double kNumberLimit = 1e200;

// The digits after a point, from the current character on, with place values
// 0.1, 0.01, ...
int add_fraction(double& value) {
  double place = 0.1;
  while (is_digit(tokens.current_char)) {
    value += (tokens.current_char - '0') * place;
    place *= 0.1;
    if (int r = next_char()) return r;
  }
  return 0;
}

}  // namespace

void reset_tokens() { std::memset(&tokens, 0, sizeof tokens); }

void init_token_source() {
  tokens.line = tokens.column = 0;
  tokens.token_line = tokens.token_column = 0;
  tokens.lines = editor.text_store;
  // The count comes from outside the tokeniser; a count the store cannot hold
  // is cut to the store, so no read ever leaves it.
  int16_t count = text_line_count();
  if (count < 0 || tokens.lines == nullptr) count = 0;
  if (count > kEditorLineLimit) count = kEditorLineLimit;
  tokens.line_count = count;
  tokens.current_char = ' ';
  tokens.expect_variable = 0;
  tokens.inside_quotes = 0;
}

int next_char() {
  switch (tokens.current_char) {
    case 0:
      return msg_unexpected_end_of_file;
    case kCharEndOfText:
      return 0;
    case kCharEndOfLine:
      ++tokens.line;
      tokens.column = 0;
      break;
    default:
      break;
  }
  if (tokens.line + 1 > tokens.line_count) {
    tokens.current_char = kCharEndOfText;
    return 0;
  }
  const editor_line& record = tokens.lines[tokens.line];
  // A length byte above 80 would reach past the line's characters.
  const int length = record.length <= kEditorLineChars ? record.length : kEditorLineChars;
  if (tokens.column >= length) {
    tokens.current_char = kCharEndOfLine;
    return 0;
  }
  uint8_t c = static_cast<uint8_t>(record.chars[tokens.column]);
  ++tokens.column;
  // The bytes that stand for the end of the text and of a line are blanks
  // inside a line: they must not end the text or the line early.
  if (c == kCharEndOfText || c == kCharEndOfLine) c = ' ';
  if (!tokens.inside_quotes && c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
  tokens.current_char = c;
  return 0;
}

int skip_blanks() {
  while (tokens.current_char >= 2 && tokens.current_char <= ' ')
    if (int r = next_char()) return r;
  return 0;
}

int read_number() {
  double value = 0;
  while (is_digit(tokens.current_char)) {
    value = value * 10 + (tokens.current_char - '0');
    if (int r = next_char()) return r;
    if (value > kNumberLimit) return msg_invalid_number;
  }
  if (tokens.current_char == '.') {
    if (int r = next_char()) return r;
    if (int r = add_fraction(value)) return r;
  }
  tokens.number_value = value;
  return 0;
}

int read_fraction() {
  double value = 0;
  if (int r = add_fraction(value)) return r;
  tokens.number_value = value;
  return 0;
}

int find_operator(const char* text) {
  int low = 0, high = static_cast<int>(std::size(kOperators));
  while (low < high) {
    const int middle = (low + high) / 2;
    const int c = std::memcmp(text, kOperators[middle], 2);
    if (c == 0) return middle + 1;
    if (c < 0)
      high = middle;
    else
      low = middle + 1;
  }
  return 0;
}

namespace {

int read_name() {
  int n = 0;
  while (is_name_char(tokens.current_char)) {
    if (n == kNameMaxLength) {
      tokens.token_text[n] = 0;
      return msg_identifier_too_long;
    }
    tokens.token_text[n++] = static_cast<char>(tokens.current_char);
    if (int r = next_char()) return r;
  }
  tokens.token_text[n] = 0;
  tokens.token_code = tok_name;
  if (tokens.expect_variable && n <= kVariableNameMaxLength) {
    int16_t number = 0;
    if (find_variable_hook(tokens.token_text, number) == 0) return 0;
  }
  if (const int16_t code = find_keyword(tokens.token_text)) tokens.token_code = code;
  return 0;
}

int read_text() {
  const uint8_t quote = tokens.current_char;
  tokens.inside_quotes = 1;
  if (int r = next_char()) return r;
  int n = 0;
  while (tokens.current_char != quote) {
    // A line end or the end of the text is never part of a text and never read
    // past: the text cannot be closed.
    if (n == kTextMaxLength || tokens.current_char == kCharEndOfLine ||
        tokens.current_char == kCharEndOfText) {
      tokens.token_text[n] = 0;
      return msg_text_too_long;
    }
    tokens.token_text[n++] = static_cast<char>(tokens.current_char);
    if (int r = next_char()) return r;
  }
  tokens.inside_quotes = 0;
  tokens.token_text[n] = 0;
  tokens.token_code = tok_text;
  return next_char();
}

int read_delimiter() {
  const uint8_t delimiter = tokens.current_char;
  tokens.token_code = delimiter;
  if (int r = next_char()) return r;
  const char pair[2] = {static_cast<char>(delimiter), static_cast<char>(tokens.current_char)};
  if (const int op = find_operator(pair)) {
    tokens.token_code = static_cast<int16_t>(tok_power + op - 1);
    return next_char();
  }
  if (delimiter == '.' && is_digit(tokens.current_char)) {
    tokens.token_code = tok_number;
    return read_fraction();
  }
  return 0;
}

}  // namespace

int next_token() {
  if (int r = skip_blanks()) return r;
  while (tokens.current_char == '{') {
    // Comments do not nest: a "{" inside is an ordinary character.
    do {
      if (int r = next_char()) return r;
      if (tokens.current_char == 0 || tokens.current_char == kCharEndOfText)
        return msg_comment_not_closed;
    } while (tokens.current_char != '}');
    if (int r = next_char()) return r;
    if (int r = skip_blanks()) return r;
  }
  tokens.token_line = tokens.line;
  tokens.token_column = tokens.column;
  tokens.inside_quotes = 0;
  const uint8_t c = tokens.current_char;
  if (is_digit(c)) {
    tokens.token_code = tok_number;
    return read_number();
  }
  if (is_name_char(c)) return read_name();
  if (c == '\'' || c == '"') return read_text();
  return read_delimiter();
}

}  // namespace qor
