/*
 * Drives the tokeniser as the verifier does and compares what it delivers with tables of expected
 * tokens. Lines go into the text store, start() prepares the source and reads the first token, and
 * next_token() is repeated until the end token or an error. Results are read from the shared
 * tokens state, which each call overwrites, so current() copies them out and describe() turns a
 * run into one comparable string. Later tests check the keyword table against a written list, the
 * character classes, and text records with impossible lengths.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "qpl/editor_text.h"
#include "qpl/keywords.h"
#include "qpl/tokens.h"
#include "support/fixture.h"
#include "support/program_text.h"

using namespace qor;

namespace {

// One token as the parsers see it.
struct token {
  // Punctuation is its own character code, such as 44 for a comma. Numbers are 3, names 4, quoted
  // texts 5, "**" is 6 and ".." is 7. Keywords start at 256: VARS is 10C in hexadecimal, 268 in
  // the tables below.
  int code;
  std::string text;  // names and texts
  double value;      // numbers
  int line, column;  // token line (0-based) and token column (1-based)
};

// The text store filled with lines (each at most 80 bytes, any bytes).
using qor_test::set_program_text;

// The verifier's start: the source on the text, one character, one token.
int start() {
  // This also clears expect_variable, so a test that wants the flag for its first token has to set
  // it after this call and cannot use start().
  init_token_source();
  if (int r = next_char()) return r;
  return next_token();
}

// Takes a snapshot of the shared state. Text and value are copied only for the codes they belong
// to; for other tokens they stay empty and 0.
token current() {
  token t{tokens.token_code, "", 0, tokens.token_line, tokens.token_column};
  if (t.code == tok_name || t.code == tok_text) t.text = tokens.token_text;
  if (t.code == tok_number) t.value = tokens.number_value;
  return t;
}

// Every token up to the end of the text (not included), or up to an error,
// whose number goes to `error`.
std::vector<token> tokenise(const std::vector<std::string>& lines, int* error = nullptr) {
  set_program_text(lines);
  std::vector<token> out;
  int r = start();
  // The guard ends a run that never reaches the end token, so that such a fault shows as a failed
  // comparison and not as a hanging test.
  for (int guard = 0; r == 0 && tokens.token_code != tok_end && guard < 100000; ++guard) {
    // The copy has to come before next_token(), which replaces the token. A token that fails is
    // never added, because the loop ends on the non-zero result first.
    out.push_back(current());
    r = next_token();
  }
  // 0 here means the text was read to its end. After an error the tokens state is left as it was
  // at the failure, and ErrorsAndTheirPositions reads the position from it.
  if (error) *error = r;
  return out;
}

// Writes "age = 3" as "4[AGE] 61 3(3) ", with a blank after every token. Numbers go through
// default stream formatting, six significant digits, so long values must be compared directly.
std::string describe(const std::vector<token>& ts) {
  std::ostringstream s;
  for (const token& t : ts) {
    s << t.code;
    if (t.code == tok_name || t.code == tok_text) s << "[" << t.text << "]";
    if (t.code == tok_number) s << "(" << t.value << ")";
    s << " ";
  }
  return s.str();
}

// The tokeniser state, the stored text and the variable hook outlive a single test, so the first
// two are reset before each test and the hook is put back after it.
class TokensTest : public qor_test::library_test {
 protected:
  void SetUp() override {
    library_test::SetUp();
    reset_tokens();
    reset_editor_text();
  }
  void TearDown() override {
    find_variable_hook = no_variable_known;
    library_test::TearDown();
  }
};

}  // namespace

// ---------------------------------------------------------------- token kinds
TEST_F(TokensTest, EveryKindOfToken) {
  struct kind_case {
    const char* input;
    const char* expected;  // describe() of the tokens
  };
  // Operators are taken from the left in pairs, so "***" is "**" and then "*", while a blank
  // between two stars keeps them apart. ".." wins over a number that starts with a point: "..5" is
  // 7 and then 5. Case folding touches letters only; the bytes from 7F up pass through unchanged
  // and count as parts of a name.
  const kind_case cases[] = {
      {"desc vars all", "513 268 269 "},
      {"DESC VARS ALL", "513 268 269 "},
      {"age = 3, (sex); / - *", "4[AGE] 61 3(3) 44 40 4[SEX] 41 59 47 45 42 "},
      {"# & + : < > [ ] ^ ~ }", "35 38 43 58 60 62 91 93 94 126 125 "},
      {"2**3", "3(2) 6 3(3) "},
      {"* *", "42 42 "},
      {"***", "6 42 "},
      {"1 .. 5", "3(1) 7 3(5) "},
      {". .", "46 46 "},
      {"...", "7 46 "},
      {"..5", "7 3(5) "},
      {"'Some Text' \"more\"", "5[Some Text] 5[more] "},
      {"''", "5[] "},
      {"\"it's\" 'say \"hi\"'", "5[it's] 5[say \"hi\"] "},
      {"abc 'abc' Abc", "4[ABC] 5[abc] 4[ABC] "},
      {"K_MEANS k_means", "572 572 "},
      {"A!B $1 %x ?q @r \\s `t |u", "4[A!B] 4[$1] 4[%X] 4[?Q] 4[@R] 4[\\S] 4[`T] 4[|U] "},
      {"\x7f\x80\xe9t\xff", "4[\x7f\x80\xe9T\xff] "},
      {"var1,var2", "4[VAR1] 44 4[VAR2] "},
      {"x_ucl X_LCL", "418 443 "},
      {"a'b'c", "4[A] 5[b] 4[C] "},
      {"", ""},
      {"   ", ""},
  };
  for (const kind_case& c : cases) {
    // Starts at -1, which differs from the expected 0, so a run that never stored its result would
    // fail.
    int error = -1;
    const auto ts = tokenise({c.input}, &error);
    EXPECT_EQ(error, 0) << c.input;
    EXPECT_EQ(describe(ts), c.expected) << c.input;
  }
}

TEST_F(TokensTest, Numbers) {
  struct number_case {
    const char* input;
    const char* expected;
  };
  // A number is digits with at most one point: no sign and no exponent, so 1E5 is 1 and the name
  // E5. In "1..5" the first point belongs to the 1 and the second opens .5, which is why the range
  // operator needs a blank before it, as in "1 .. 5".
  const number_case cases[] = {
      {"1E5", "3(1) 4[E5] "},
      {"1.5", "3(1.5) "},
      {".5", "3(0.5) "},
      {"12.", "3(12) "},
      {"12.)", "3(12) 41 "},
      {"1..5", "3(1) 3(0.5) "},
      {"007", "3(7) "},
      {"3.25k", "3(3.25) 4[K] "},
      {"-4", "45 3(4) "},
      {"1,2", "3(1) 44 3(2) "},
      {"1.2.3", "3(1.2) 3(0.3) "},
  };
  for (const number_case& c : cases) {
    int error = -1;
    const auto ts = tokenise({c.input}, &error);
    EXPECT_EQ(error, 0) << c.input;
    EXPECT_EQ(describe(ts), c.expected) << c.input;
  }
  // Values exactly, not through the printed form.
  auto ts = tokenise({"123456789 0.125 .0625"});
  ASSERT_EQ(ts.size(), 3u);
  // Nine digits would be rounded in the printed form, but a double holds this integer exactly, so
  // plain equality is right.
  EXPECT_EQ(ts[0].value, 123456789.0);
  EXPECT_DOUBLE_EQ(ts[1].value, 0.125);
  EXPECT_DOUBLE_EQ(ts[2].value, 0.0625);
}

// A line holds at most 80 characters and a number ends at the line end, so
// the longest integer part has 80 digits, far below the bound of 1e200 (the
// reader's 4 cannot be reached from the editor's text); a long fraction is
// never refused either.
TEST_F(TokensTest, NumbersAsLongAsALine) {
  int error = -1;
  // Every line is exactly 80 characters: 80 nines, 80 ones, and "0." with 78 threes.
  auto ts = tokenise({std::string(80, '9'), std::string(80, '1'), "0." + std::string(78, '3')},
                     &error);
  EXPECT_EQ(error, 0);
  ASSERT_EQ(ts.size(), 3u);  // no number runs on across a line end
  EXPECT_DOUBLE_EQ(ts[0].value, 1e80);
  EXPECT_DOUBLE_EQ(ts[1].value, 1.1111111111111111e79);
  // A fixed tolerance leaves room for the rounding gathered over 78 decimal digits.
  EXPECT_NEAR(ts[2].value, 1.0 / 3, 1e-12);
}

// ---------------------------------------------------------------- positions and line ends
TEST_F(TokensTest, TokenPositionsAndLineEnds) {
  const auto ts = tokenise({"  desc", "", "vars all", std::string(76, ' ') + "ABCD", "EFGH"});
  ASSERT_EQ(ts.size(), 5u) << describe(ts);
  const int expected[][3] = {
      {kw_descriptives, 0, 3}, {kw_variables, 2, 1}, {kw_all, 2, 6}, {tok_name, 3, 77},
      {tok_name, 4, 1}};
  for (size_t i = 0; i < ts.size(); ++i) {
    EXPECT_EQ(ts[i].code, expected[i][0]) << i;
    EXPECT_EQ(ts[i].line, expected[i][1]) << i;
    EXPECT_EQ(ts[i].column, expected[i][2]) << i;
  }
  // A line end ends a name: the last name of a full line and the first of the
  // next stay two names.
  EXPECT_EQ(ts[3].text, "ABCD");
  EXPECT_EQ(ts[4].text, "EFGH");
}

TEST_F(TokensTest, EndOfTextIsLastAndStays) {
  // A store without lines, one empty line, and lines with nothing but blanks must all give the end
  // token at once.
  for (const auto& lines : {std::vector<std::string>{}, std::vector<std::string>{""},
                            std::vector<std::string>{"", " ", ""}}) {
    set_program_text(lines);
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(tokens.token_code, tok_end);
    EXPECT_EQ(next_token(), 0);
    EXPECT_EQ(tokens.token_code, tok_end);
    EXPECT_EQ(tokens.current_char, kCharEndOfText);
  }
  // The keyword END is an ordinary token: it is delivered as kw_end, and the end of the text comes
  // only after it.
  set_program_text({"END"});
  ASSERT_EQ(start(), 0);
  EXPECT_EQ(tokens.token_code, kw_end);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(next_token(), 0);
    EXPECT_EQ(tokens.token_code, tok_end);
  }
}

TEST_F(TokensTest, CharacterReaderSteps) {
  set_program_text({"aB", ""});
  init_token_source();
  EXPECT_EQ(tokens.current_char, ' ');
  EXPECT_EQ(tokens.line_count, 2);
  struct step {
    int c, line, column;
  };
  const step steps[] = {{'A', 0, 1}, {'B', 0, 2}, {kCharEndOfLine, 0, 2}, {kCharEndOfLine, 1, 0},
                        {kCharEndOfText, 2, 0}, {kCharEndOfText, 2, 0}};
  for (const step& s : steps) {
    EXPECT_EQ(next_char(), 0);
    EXPECT_EQ(tokens.current_char, s.c);
    EXPECT_EQ(tokens.line, s.line);
    EXPECT_EQ(tokens.column, s.column);
  }
  // Inside quotes nothing is folded.
  set_program_text({"ab"});
  init_token_source();
  // Folding happens while a character is read, so the flag has to be set before next_char().
  tokens.inside_quotes = 1;
  next_char();
  EXPECT_EQ(tokens.current_char, 'a');
}

// ---------------------------------------------------------------- comments
TEST_F(TokensTest, CommentsAreSkipped) {
  struct comment_case {
    std::vector<std::string> lines;
    const char* expected;
  };
  // A comment separates like a blank, so "a{}b" is two names. Inside quotes the braces are plain
  // text, and a "}" with no open comment is delivered as token 125.
  const comment_case cases[] = {
      {{"{one}{two} desc"}, "513 "},
      {{"{ first line", "second line } desc"}, "513 "},
      {{"all {x} all"}, "269 269 "},
      {{"{ a { b } all }"}, "269 125 "},  // no nesting: the first "}" ends it
      {{"'{not a comment}'"}, "5[{not a comment}] "},
      {{"a{}b"}, "4[A] 4[B] "},
      {{"{", "", "}"}, ""},
  };
  for (const comment_case& c : cases) {
    int error = -1;
    EXPECT_EQ(describe(tokenise(c.lines, &error)), c.expected) << c.lines[0];
    EXPECT_EQ(error, 0) << c.lines[0];
  }
  // The token after a comment that spans lines is placed on its own line.
  const auto ts = tokenise({"{ first", "second }", "  all"});
  ASSERT_EQ(ts.size(), 1u);
  EXPECT_EQ(ts[0].line, 2);
  EXPECT_EQ(ts[0].column, 3);
}

// ---------------------------------------------------------------- errors
// Each error and where it leaves the token position: at the token being read,
// or at the one before when blanks or a comment were being skipped.
TEST_F(TokensTest, ErrorsAndTheirPositions) {
  struct error_case {
    std::vector<std::string> lines;
    size_t good_tokens;  // tokens delivered before the error
    int error;
    int line, column;
  };
  // The longest name accepted has 21 characters, and 22 are refused. Both sides of the limit are
  // tested.
  const std::string name21(21, 'N'), name22(22, 'N');
  // Position 0, 0 means that no token had been started yet. A quoted text cannot continue on the
  // next line, so the closing quote in the fifth case does not help. Strings with a zero byte are
  // given a length, since the constructor would otherwise stop at that byte. Such a byte gives the
  // end-of-file message, except inside a comment, where the unclosed comment is reported.
  const error_case cases[] = {
      {{"desc { never closed"}, 1, msg_comment_not_closed, 0, 1},
      {{"desc", "{ never", "closed"}, 1, msg_comment_not_closed, 0, 1},
      {{"{"}, 0, msg_comment_not_closed, 0, 0},
      {{"all 'no end"}, 1, msg_text_too_long, 0, 5},
      {{"all \"no end", "\""}, 1, msg_text_too_long, 0, 5},
      {{"'"}, 0, msg_text_too_long, 0, 1},
      {{"all " + name22}, 1, msg_identifier_too_long, 0, 5},
      {{"all " + name21 + "N"}, 1, msg_identifier_too_long, 0, 5},
      {{std::string("all\0all", 7)}, 1, msg_unexpected_end_of_file, 0, 4},
      {{std::string("'a\0b'", 5)}, 0, msg_unexpected_end_of_file, 0, 1},
      {{std::string("{a\0}", 4)}, 0, msg_comment_not_closed, 0, 0},
      {{std::string("x\0", 2)}, 1, msg_unexpected_end_of_file, 0, 2},
  };
  for (const error_case& c : cases) {
    int error = -1;
    const auto ts = tokenise(c.lines, &error);
    EXPECT_EQ(error, c.error) << c.lines[0];
    EXPECT_EQ(ts.size(), c.good_tokens) << c.lines[0] << ": " << describe(ts);
    // tokenise() stops at the first error, so the state still holds the position that belongs to
    // it.
    EXPECT_EQ(tokens.token_line, c.line) << c.lines[0];
    EXPECT_EQ(tokens.token_column, c.column) << c.lines[0];
  }
  // The longest name and the longest quoted text a line can hold are accepted.
  int error = -1;
  // 78 characters and the two quotes fill a line of 80, so no longer text can be written on one
  // line.
  auto ts = tokenise({name21, "'" + std::string(78, 'q') + "'"}, &error);
  EXPECT_EQ(error, 0);
  ASSERT_EQ(ts.size(), 2u);
  EXPECT_EQ(ts[0].text, name21);
  EXPECT_EQ(ts[1].text, std::string(78, 'q'));
}

// Control bytes 1 and 2 are ordinary blanks inside a line: they neither end
// the text nor cut the line short.
TEST_F(TokensTest, Bytes1And2InsideALineAreBlanks) {
  int error = -1;
  // The literals are split after \x02 and \x01 because a following a, b or c would be read as one
  // more hexadecimal digit of the escape.
  auto ts = tokenise({"desc\x01vars\x02" "all", "\x01", "\x02\x02", "'a\x01" "b\x02" "c' end"},
                     &error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(describe(ts), "513 268 269 5[a b c] 272 ");
  ASSERT_EQ(ts.size(), 5u);
  // DESC takes columns 1 to 4 and the control byte column 5, so VARS starts at 6; in the same way
  // ALL starts at 11.
  EXPECT_EQ(ts[1].column, 6);
  EXPECT_EQ(ts[2].column, 11);
  EXPECT_EQ(ts[3].line, 3);
  EXPECT_EQ(ts[4].line, 3);
}

// ---------------------------------------------------------------- variable names
namespace {
// Every name looked up, in order. It is shared by all cases and has to be cleared before each run.
std::vector<std::string> asked;
// Stands in for the file's variable names. It returns 0 and a number counted from 1 for a known
// name, and 42 with the number untouched for any other.
int dictionary_of_by_desc_x(const char* name, int16_t& number) {
  asked.push_back(name);
  const char* known[] = {"BY", "DESC", "X", "WEIGHT"};
  for (int i = 0; i < 4; ++i)
    if (std::strcmp(name, known[i]) == 0) {
      number = static_cast<int16_t>(i + 1);
      return 0;
    }
  return 42;
}
// Fails with another number than the dictionary above: any failed lookup has to leave the keyword
// a keyword, whatever the reason.
int dictionary_without_names(const char*, int16_t&) { return 41; }
}  // namespace

TEST_F(TokensTest, ExpectedVariableStaysANameWhenTheDictionaryKnowsIt) {
  const std::vector<std::string> text = {"by desc descriptives x weight y"};
  struct variable_case {
    variable_finder hook;
    int16_t expect;
    const char* expected;
    const char* asked;
  };
  const variable_case cases[] = {
      // DESCRIPTIVES, of 9 or more characters, is never looked up; Y, which the
      // dictionary does not know, stays a keyword; names are asked in upper case.
      {dictionary_of_by_desc_x, 1, "4[BY] 4[DESC] 513 4[X] 4[WEIGHT] 384 ", "BY DESC X WEIGHT Y "},
      {dictionary_of_by_desc_x, 0, "274 513 513 383 273 384 ", ""},
      {dictionary_without_names, 1, "274 513 513 383 273 384 ", ""},
      {no_variable_known, 1, "274 513 513 383 273 384 ", ""},
  };
  for (const variable_case& c : cases) {
    find_variable_hook = c.hook;
    asked.clear();
    set_program_text(text);
    // These steps repeat start() by hand because the flag must be set between this call, which
    // clears it, and the first token.
    init_token_source();
    // The parser sets the flag before each token it reads.
    tokens.expect_variable = c.expect;
    std::vector<token> ts;
    int r = next_char();
    if (r == 0) r = next_token();
    while (r == 0 && tokens.token_code != tok_end) {
      ts.push_back(current());
      r = next_token();
    }
    EXPECT_EQ(r, 0);
    std::string a;
    for (const std::string& name : asked) a += name + " ";
    EXPECT_EQ(describe(ts), c.expected);
    // Only this hook records its questions; with the others the list is empty whether or not a
    // lookup took place.
    if (c.hook == dictionary_of_by_desc_x) {
      EXPECT_EQ(a, c.asked);
    }
  }
  // The flag only acts on the tokens read while it is set.
  find_variable_hook = dictionary_of_by_desc_x;
  set_program_text({"by by by"});
  ASSERT_EQ(start(), 0);
  EXPECT_EQ(tokens.token_code, kw_by);
  // BY was already read as a keyword, so the change shows on the next token only. The same word
  // gives kw_by, the name BY, then kw_by again as the flag is switched.
  tokens.expect_variable = 1;
  ASSERT_EQ(next_token(), 0);
  EXPECT_EQ(tokens.token_code, tok_name);
  EXPECT_STREQ(tokens.token_text, "BY");
  tokens.expect_variable = 0;
  ASSERT_EQ(next_token(), 0);
  EXPECT_EQ(tokens.token_code, kw_by);
  // init_token_source clears it.
  tokens.expect_variable = 1;
  init_token_source();
  EXPECT_EQ(tokens.expect_variable, 0);
}

// ---------------------------------------------------------------- keyword table
namespace {
// The keyword list in its documented form: code, then the words of the code.
const char* const documented_keywords[] = {
    "100 FILE; 101 SELECT; 102 INCLUDE; 103 EXCLUDE; 104 IF; 105 PRINTER; 106 OUTPUT; "
    "107 BRIEF; 108 SHORT; 109 MEDIUM; 10A LONG; 10B HEADER; "
    "10C VARIABLES = VARLIST = VARS = VAR; 10D ALL; 10E ON; 10F OFF; 110 END; 111 WEIGHT; "
    "112 BY; 113 COMPRESSED; 114 STANDARD; 115 EXTENDED; 116 PAIRWISE; 117 CASEWISE; "
    "118 DOUBLE; 119 SINGLE; 11A GROUPS; 11B SAVEAS; 11C QPX; 11D VFQ; 11E EXCEL; "
    "11F LOTUS1; 120 LOTUS2; 121 SYMPHONY; 122 LOTUS3; 123 DBASEIII; 124 DBASEIV; 125 SPSS; "
    "126 ASCIIFIX; 127 ASCIIFREE; 128 KEYS; 129 ASCEN; 12A DESCEN; 12B ALPHA; 12C NUMERIC; "
    "12D MODE; 12E RELATIONAL; 12F HIERARCHICAL; 130 COMP; 131 CONCATENATE; 132 REPLACE; "
    "133 CASES; 134 PROGRAM; 135 MEMORY; 136 ERRLEVEL; 137 MATHERR; 138 SETMD; 139 STOP; "
    "13A YES; 13B NO; 13C SECFILE; 13D NONRELATIONAL; 13E OBSERVED; 13F EXPECTED; "
    "140 METHOD; 141 SPEARMAN; 142 PERCENTILES = PERCENT = PERC; 143 CATEGORIES; 144 MINMAX; "
    "145 MEAN; 146 VARIANCE; 147 LAMBDA; 148 SCALE; 149 SHAPE; 14A DF; 14B TRIALS; 14C P; "
    "14D INTEGER; 14E INTERVALS = INTERV; 14F MIDMEAN; 150 MEDIAN; 151 DEPENDENT = DEP; "
    "152 INDEPENDENT = INDEP; 153 FORWARD; 154 FIN; 155 FOUT; 156 MAXSTEPS; 157 BACKWARD; "
    "158 INTERCEPT; 159 TOLERANCE = TOLER; 15A RESIDUAL; 15B MEANSUBST; 15C PRINT; "
    "15D MEANS; 15E COUNTS; 15F LOSS; 160 LEASTSQUARES = LEASTSQ; 161 MAXLIKELIHOOD = MAXL; "
    "162 ITERATIONS = ITERAT; 163 CONVERG; 164 QUASINEWTON = QUASIN; 165 SIMPLEX; "
    "166 HOOKEJEEVES = HOOKEJ; 167 ROSENBROCK = ROSENB; 168 START; 169 STEP; 16A PLOT; "
    "16B FUNCTION; 16C REPEATED; 16D COVARIATES; 16E CODES; 16F LAG; 170 UNCONSTRAINED; "
    "171 ALMON; 172 COMPONENTS; 173 FACTORS; 174 ROTATION; 175 VARIMAX; 176 BIQUARTIMAX; "
    "177 EQUIMAX; 178 QUARTIMAX; 179 FIRST; 17A SECOND; 17B INPUT; 17C RAWDATA; "
    "17D FREQUENCIES = FREQ; 17E MDGAP; 17F X; 180 Y; 181 DANIEL; 182 AUTO; 183 M; 184 LAG1; "
    "185 D1; 186 LAG2; 187 D2; 188 PS; 189 Q; 18A QS; 18B SEASON; 18C BACKCAST; 18D DISPLAY; "
    "18E FORECAST; 18F DISTANCE; 190 EUCLIDEAN; 191 MANHATTAN; 192 CHEBYSHEV; 193 POWER; "
    "194 PEARSON; 195 SQUARED; 196 LINKAGE; 197 COMPLETE; 198 UNWEIGHTED; 199 AVERAGE; "
    "19A CENTROID; 19B WEIGHTED; 19C WARD; 19D CLUSTER; 19E NCLUSTER; 19F SAMPLES; "
    "1A0 MEASURES; 1A1 SIGMA; 1A2 X_UCL; 1A3 R_UCL; 1A4 S_UCL; 1A5 V_UCL; 1A6 DEFECTS; "
    "1A7 UCL; 1A8 LCL; 1A9 SAMPLESIZE; 1AA CENSOR; 1AB CENSORED; 1AC TABLE; 1AD FAILED; "
    "1AE GEHAN; 1AF FTEST; 1B0 COX; 1B1 LOGRANK; 1B2 PETO; 1B3 EXP; 1B4 TESTS; "
    "1B5 CLASSIFICATION = CLASS; 1B6 PRIOR; 1B7 EQUAL; 1B8 SIZE; 1B9 MATRIX; "
    "1BA DIMENSIONS = DIM; 1BB X_LCL; 1BC R_LCL; 1BD S_LCL; 1BE V_LCL; 1BF REGULAR = REG; "
    "1C0 SMOOTHED = SMOOTH; 1C1 CUMULATIVE = CUM; 1C2 MULTIPLE = MULT; 1C3 HANGING; "
    "1C4 NORMALOBS; 1C5 LAYERED = LAYER; 1C6 AND; 1C7 FITTING = FIT; 1C8 LINEAR; 1C9 LOG; "
    "1CA SPLINE; 1CB POLYNOMIAL = POL; 1CC LSQUARES = LSQ; 1CD NEGEXP = NEG; 1CE RANGE; "
    "1CF AGGREGATED = AGGR; 1D0 FACES = FACE; 1D1 STARS = STAR; 1D2 SUNRAYS = SUNRAY = SUN; "
    "1D3 POLYGONS = POLYGON; 1D4 PIES = PIE; 1D5 COLUMNS = COLUMN; 1D6 LINES = LINE; "
    "1D7 PROFILES = PROFILE; 1D8 CAT1; 1D9 CAT2; 1DA QUADRATIC = QUAD; 1DB DATA; 1DC Z; "
    "1DD AREA; 1DE BAR; 1DF VALUES; 1E0 MIN; 1E1 MAX; 1E2 VALUE; 1E3 NPAR; "
    "201 DESCRIPTIVES = DESCR = DESC; 202 CORRELATION = CORR; 203 TPAIRS = T_PAIRS; "
    "204 TTEST = T_TEST; 205 BREAKDOWN = BREAKD; 206 IMPORT; 207 EXPORT; 208 SORT; "
    "209 MERGE; 20A SUBSET; 20B STAND = STANDARDIZE; 20C REPLACE_MD = REPLACEMD; "
    "20D QUICKVEX = QVEX; 20E SIGNTEST = SIGN; 20F FITEXPECTED = FITEXP; 210 RANKCORR; "
    "211 WW_TEST; 212 MW_UTEST; 213 KS_TEST; 214 KW_TEST; 215 FRIEDMAN; 216 KENDALL; "
    "217 WILCOXON_TEST = WILCOX; 218 COCHRAN_TEST = COCHRAN; 219 EXT_DESC = DESC_EXT; "
    "21A NORMAL; 21B RECTANGULAR = RECTANG; 21C EXPONENTIAL = EXPONENT; 21D GAMMA; "
    "21E LOGNORMAL; 21F CHI_SQUARE = CHISQ; 220 BINOMIAL; 221 POISSON; 222 GEOMETRIC; "
    "223 BERNOULLI; 224 TABLES; 225 BANNERS; 226 AD_HISTOGRAM = AD_HIST; "
    "227 AD_SCATTERPLOT = AD_SCAT; 228 AD_SEQUENCEPLOT = AD_SEQ; 229 AD_BOXPLOT = AD_BOX; "
    "22A AD_STEM; 22B REGRESSION = REGR; 22C LOGIT; 22D PROBIT; 22E NONLINEAR = NONLIN; "
    "22F MANOVA; 230 LAGS; 231 FACTOR; 232 CANON = CANONICAL; 233 RELIABILITY = RELIAB; "
    "234 LOGLINEAR = LOGLIN; 235 AUTOCORR; 236 PAUTOCORR; 237 LAGCORR; 238 PLAGCORR; "
    "239 FOURIER; 23A ARIMA; 23B JOINING; 23C K_MEANS; 23D X_RCHART; 23E X_SCHART; "
    "23F X_VCHART; 240 C_CHART; 241 U_CHART; 242 NP_CHART; 243 P_CHART; "
    "244 LIFETABLE = LIFET; 245 KAPLAN_MEIER = KAPLAN; 246 SURV_COMP; 247 SURV_REG; "
    "248 DISCRIMINANT = DISC; 249 MDSCALING = MDS; 24A MACRO; 24B HISTOGRAM = HIST; "
    "24C SCATTERPLOT = SCATTPLOT = SCATT; 24D LINEPLOT = LINEP; 24E ICONPLOT = ICON; "
    "24F MATRIXPLOT = MATRIXP; 250 CATEGORIZEDPLOT = CATPLOT; 251 SCATTERPLOT3D = SCATT3D; "
    "252 LINEPLOT3D = LINE3D; 253 BLOCKPLOT3D = BLOCK3D; 254 SURFACE3D; "
    "255 HISTOGRAM3D = HIST3D; 256 TRACEPLOT = TRACE; 257 CONTOURPLOT = CONTOUR; "
    "258 SCATTERPLOT4D = SCATT4D; 259 SURFACE4D; 25A SEQUENTIALPLOT = SEQPLOT; "
    "25B SEQUENTIALMIXEDPLOT = SEQMIXPLOT; 25C NORMALPLOT; 25D HALFNORMALPLOT; 25E PIECHART; "
    "25F RANGEPLOT; 260 MULTIPATTERNBAR = MPATBAR; 261 VORONOIPLOT = VORONOI; 262 BOXPLOT; "
    "263 BOXWHISKERSPLOT = BOXW; 264 VERTICALTIMEPLOT = VERTICAL; "
};

// One code with its words in the order of the list, the first being the form written before any
// "=".
struct documented_group {
  int code;
  std::vector<std::string> words;
};

// Joins the parts, cuts them at each semicolon, and reads the first word of a group as the code
// and the rest as its words, leaving out the "=" signs.
std::vector<documented_group> parse_documented() {
  std::string all;
  for (const char* part : documented_keywords) all += part;
  std::vector<documented_group> groups;
  std::istringstream groups_in(all);
  std::string group;
  while (std::getline(groups_in, group, ';')) {
    std::istringstream words_in(group);
    std::string code, word;
    // After the last semicolon only a blank is left. That group has no code and is passed over.
    if (!(words_in >> code)) continue;
    // The codes are hexadecimal: "10C" becomes 268.
    documented_group g{std::stoi(code, nullptr, 16), {}};
    while (words_in >> word)
      if (word != "=") g.words.push_back(word);
    groups.push_back(g);
  }
  return groups;
}
}  // namespace

// Words, codes and their order must all agree, as i walks through the table in step with the list.
// A new keyword therefore has to be entered in both, at the same place.
TEST_F(TokensTest, KeywordTableIsTheDocumentedList) {
  const auto groups = parse_documented();
  ASSERT_EQ(groups.size(), static_cast<size_t>(kKeywordCodeCount));
  size_t i = 0;
  for (const documented_group& g : groups) {
    for (const std::string& w : g.words) {
      // Checked before the table is indexed, so a list longer than the table stops the test and
      // does not read past its end.
      ASSERT_LT(i, static_cast<size_t>(kKeywordCount));
      EXPECT_EQ(keyword_table[i].word, w) << i;
      EXPECT_EQ(keyword_table[i].code, g.code) << w;
      ++i;
    }
  }
  // Catches the opposite case, extra entries at the end of the table that the list does not have.
  EXPECT_EQ(i, static_cast<size_t>(kKeywordCount));
}

TEST_F(TokensTest, EveryKeywordIsFoundWithItsCode) {
  // Groups the words by code, so its size is the number of different codes, which is smaller than
  // the number of words because of the synonyms.
  std::map<int, std::set<std::string>> by_code;
  for (const keyword_entry& e : keyword_table) {
    EXPECT_EQ(find_keyword(e.word), e.code) << e.word;
    by_code[e.code].insert(e.word);
  }
  EXPECT_EQ(by_code.size(), static_cast<size_t>(kKeywordCodeCount));
  // Synonyms share one code.
  const std::vector<std::vector<const char*>> synonyms = {
      {"VARIABLES", "VARLIST", "VARS", "VAR"}, {"SUNRAYS", "SUNRAY", "SUN"},
      {"DESCRIPTIVES", "DESCR", "DESC"},      {"SCATTERPLOT", "SCATTPLOT", "SCATT"},
      {"STAND", "STANDARDIZE"},               {"SEQUENTIALMIXEDPLOT", "SEQMIXPLOT"}};
  for (const auto& group : synonyms)
    for (const char* w : group) EXPECT_EQ(find_keyword(w), find_keyword(group[0])) << w;
  // What is not a keyword.
  for (const char* w : {"", "desc", "Desc", "DES", "DESCRIPTIVESS", "VARIABLE", "AA", "ZZZZ",
                        "\xff", "SEQUENTIALMIXEDPLOTS", "T PAIRS"})
    EXPECT_EQ(find_keyword(w), 0) << w;
  // Every word, typed in lower case into the program, reads as its code.
  std::vector<std::string> lines(1);
  for (const keyword_entry& e : keyword_table) {
    std::string w = e.word;
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& c : w) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The 1 is for the blank after the word. Starting a new line in time keeps each line within 80
    // characters and each word whole, since a line end would cut it in two.
    if (lines.back().size() + w.size() + 1 > 80) lines.emplace_back();
    lines.back() += w + " ";
  }
  int error = -1;
  const auto ts = tokenise(lines, &error);
  EXPECT_EQ(error, 0);
  // Equal sizes are required before the loop, which uses one index for both the tokens and the
  // table.
  ASSERT_EQ(ts.size(), static_cast<size_t>(kKeywordCount));
  for (size_t k = 0; k < ts.size(); ++k) EXPECT_EQ(ts[k].code, keyword_table[k].code) << k;
}

TEST_F(TokensTest, KeywordComparison) {
  EXPECT_EQ(compare_keyword("DESC", "DESC"), 0);
  EXPECT_EQ(compare_keyword("", ""), 0);
  // A word that is the beginning of another sorts before it, and only the sign of the result is
  // tested.
  EXPECT_LT(compare_keyword("DES", "DESC"), 0);
  EXPECT_GT(compare_keyword("DESCR", "DESC"), 0);
  EXPECT_LT(compare_keyword("A", "B"), 0);
  EXPECT_GT(compare_keyword("\xe9", "Z"), 0);  // bytes compare unsigned
}

// ---------------------------------------------------------------- characters and operators
TEST_F(TokensTest, NameCharacters) {
  // Everything from 33 up that is not listed here belongs to a name, including digits, the
  // underscore, signs such as $ and %, and the bytes from 127 to 255. The blank and the control
  // codes fall below 33.
  const std::string delimiters = "\"#&'()*+,-./:;<=>[]^{}~";
  for (int c = 0; c < 256; ++c) {
    const bool expected = c >= 33 && delimiters.find(static_cast<char>(c)) == std::string::npos;
    EXPECT_EQ(is_name_char(c), expected ? 1 : 0) << c;
    // A plain char may be negative for bytes above 127, so the byte form must give the same answer
    // as the int form for all 256 values.
    EXPECT_EQ(is_name_char_byte(static_cast<char>(c)), is_name_char(c)) << c;
  }
  // Values just outside the byte range are answered with 0.
  EXPECT_EQ(is_name_char(-1), 0);
  EXPECT_EQ(is_name_char(256), 0);
}

TEST_F(TokensTest, Operators) {
  // The result is a position counted from 1, and 0 means no operator. The two are delivered as
  // tokens 6 and 7, five higher.
  EXPECT_EQ(find_operator("**"), 1);
  EXPECT_EQ(find_operator(".."), 2);
  for (const char* t : {"*.", ".*", "--", "//", "* ", ". ", "*/", "++"})
    EXPECT_EQ(find_operator(t), 0) << t;
}

// ---------------------------------------------------------------- damaged text store
// A record whose length byte is above 80 or a line count beyond the store
// never makes the tokeniser read outside the store.
TEST_F(TokensTest, DamagedStoreIsReadWithinItsRecords) {
  reset_editor_text();
  editor_line& l = program_text[0];
  std::memset(l.chars, ' ', sizeof l.chars);
  // K stands in the last valid place, column 80, and the overflow field holds Y. Reading past the
  // 80 characters could turn the name into KY, so the expected 4[K] shows that the length of 200
  // was cut back.
  l.chars[79] = 'K';
  l.overflow = 'Y';
  l.length = 200;
  program_text[1].length = 3;
  std::memcpy(program_text[1].chars, "ALL", 3);
  // The records are filled by hand, so the line count has to be set by hand too.
  editor.line_count = 2;
  std::vector<token> ts;
  int r = start();
  while (r == 0 && tokens.token_code != tok_end) {
    ts.push_back(current());
    r = next_token();
  }
  EXPECT_EQ(r, 0);
  EXPECT_EQ(describe(ts), "4[K] 269 ");

  // Clears the damaged first record, so that END in the last record is the only text left.
  reset_editor_text();
  program_text[kEditorLineLimit - 1].length = 3;
  std::memcpy(program_text[kEditorLineLimit - 1].chars, "END", 3);
  // Both counts must give the same result: the whole store is read up to its last record, and the
  // reader's own line count is held at kEditorLineLimit.
  for (int16_t count : {int16_t{300}, int16_t{kEditorLineLimit}}) {
    editor.line_count = count;
    ts.clear();
    r = start();
    while (r == 0 && tokens.token_code != tok_end) {
      ts.push_back(current());
      r = next_token();
    }
    EXPECT_EQ(r, 0);
    EXPECT_EQ(describe(ts), "272 ");
    EXPECT_EQ(tokens.line_count, kEditorLineLimit);
  }
  // A negative count is treated as an empty text: no error, and the end token at once.
  editor.line_count = -5;
  EXPECT_EQ(start(), 0);
  EXPECT_EQ(tokens.token_code, tok_end);
}
