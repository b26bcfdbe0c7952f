// The tokeniser of the command language: it reads the program text in the
// editor's line records in place and delivers one token at a time to the
// verifier and the argument parsers.
//
// Outside quotes lower case is folded to upper case; blanks, line ends and
// comments in braces are skipped.  A token is a number, a name, a quoted
// text, a delimiter (the character's own code), one of the operators "**" and
// "..", a keyword (its code, keywords.h) or the end of the text.
//
// Calling order: init_token_source, next_char once, next_token once; from then
// on next_token whenever the current token has been used.  A parser that
// expects a variable name sets tokens.expect_variable just before the token
// that may be one and clears it afterwards: while it is set, a name of 1 to 8
// characters that the open data dictionary knows stays a name even when it is
// also a keyword.
//
// Every routine returns 0 or the number of a verifier message
// (verify_messages.h).  After an error the token line and column are at the
// start of the token being read, or at the token before it when the error
// came while blanks or a comment were being skipped.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "qpl/verify_messages.h"

namespace qor {

// Token codes.  Any other value below 256 is a delimiter, the character's own
// code ("(" 40, ")" 41, "*" 42, "," 44, "-" 45, "/" 47, ";" 59, "=" 61, ...);
// 0x100..0x1E3 option keywords, 0x201..0x264 task keywords.
enum token_code_value : int16_t {
  tok_end = 1,     // end of the text
  tok_number = 3,  // value in number_value
  tok_name = 4,    // characters in token_text
  tok_text = 5,    // quoted text, without the quotes, in token_text
  tok_power = 6,   // "**"
  tok_range = 7,   // ".."
};

// Character values of current_char other than the text's own bytes.
constexpr uint8_t kCharEndOfText = 1;
constexpr uint8_t kCharEndOfLine = 2;

constexpr int kNameMaxLength = 21;   // characters of a name
constexpr int kTextMaxLength = 161;  // characters of a quoted text

struct editor_line;

struct token_source {
  int16_t line;          // current line, 0-based
  int16_t column;        // characters of the line read; also the current character's 1-based position
  int16_t token_line;    // line at the start of the current token
  int16_t token_column;  // column at the start of the current token (its first character's position)
  const editor_line* lines;  // the editor's line records
  int16_t line_count;        // taken once, at the start
  uint8_t current_char;      // the character last read, or kCharEndOfText / kCharEndOfLine
  int16_t token_code;
  double number_value;  // a number token's value; the parsers also leave a variable number here
  char token_text[kTextMaxLength + 1];  // a name's or a text's characters, NUL-terminated
  int16_t expect_variable;  // 1 while a parser expects a variable name
  int16_t inside_quotes;    // 1 while a quoted text is read (no folding)
};

// The program's one token source.
extern token_source tokens;

// Whether the open data dictionary knows a variable name (1..8 upper-case
// characters): 0 with its 1-based number, else the dictionary's message number.
// The data dictionary installs its lookup here; until then no name is known.
using variable_finder = int (*)(const char* name, int16_t& number);
extern variable_finder find_variable_hook;
// The default lookup, as when no dictionary is loaded: knows no name (41
// " Unexpected name in variable list. ").
int no_variable_known(const char* name, int16_t& number);

// Points the token source at the editor's text: position 0, the editor's line
// records and current line count, a blank as the current character, not
// expecting a variable.
void init_token_source();
// Reads the next character into current_char.
int next_char();
// Reads past characters 2..32 (blanks, control bytes, line ends).
int skip_blanks();
// Reads the next token into token_code, number_value and token_text and sets
// the token line and column.
int next_token();
// The number readers of next_token: read_number from a digit (integer part,
// then a point and its digits), read_fraction from the first digit after a
// point.
int read_number();
int read_fraction();

// The two-character operator at `text`: 1 for "**", 2 for "..", else 0.
int find_operator(const char* text);

// Name characters: the codes 33..255 except the 23 delimiters below.
inline constexpr char kDelimiterChars[] = "\"#&'()*+,-./:;<=>[]^{}~";
inline constexpr std::array<bool, 256> kNameChars = [] {
  std::array<bool, 256> is{};
  for (int c = 33; c <= 255; ++c) is[static_cast<size_t>(c)] = true;
  for (const char* p = kDelimiterChars; *p != 0; ++p)
    is[static_cast<unsigned char>(*p)] = false;
  return is;
}();
constexpr int is_name_char(int code) {
  return code >= 0 && code <= 255 && kNameChars[static_cast<size_t>(code)] ? 1 : 0;
}
constexpr int is_name_char_byte(char c) { return is_name_char(static_cast<unsigned char>(c)); }

// For tests: the token source all zero.  The variable lookup is left as it is.
void reset_tokens();

}  // namespace qor
