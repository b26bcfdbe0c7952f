// Whole programs of the data-management, tables, nonparametric and ad-hoc
// graph tasks: a program of 240 lines of their longest options verifies and
// writes its stream, and a statement cut before any of its tokens is refused
// at the end of the text (or verifies, where what is left is whole).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qpl/editor_text.h"
#include "qpl/tokens.h"
#include "support/translators.h"

using namespace qor;
using namespace qor_test;

namespace {

class TranslatorProgramsTest : public translator_test {
 protected:
  void SetUp() override {
    translator_test::SetUp();
    write_file("B.QOR", "second file");
    write_file("P.TXT", "program");
  }
};

// Every task of the four families with its longest options.
const std::vector<std::string> kFullStatements = {
    "IMPORT FILE = 'RAW.TXT' / ASCIIFREE 10 200 'format' SAVEAS = 'NEW'",
    "EXPORT = LOTUS1 SAVEAS 'OUT.WK1'",
    "SORT KEYS = (1, DESCEN, NUMERIC) (2, ASCEN, ALPHA) SAVEAS 'SORTED'",
    "MERGE SECFILE = 'B' MODE = VARS / RELATIONAL KEYS = 1, 2 COMP = ALPHA SAVEAS 'C'",
    "MERGE SECFILE 'B' MODE ALPHA / CONCATENATE SAVEAS 'C'",
    "SUBSET VARS = 1 3-5 SAVEAS 'SUB'",
    "STAND VARS = ALL / ALPHA = NO SAVEAS 'ST'",
    "REPLACE_MD VARS 1-3 SAVEAS 'R'",
    "QVEX PROGRAM = 'P.TXT' / MEMORY = 0 / ERRLEVEL = 5 / MATHERR = STOP SAVEAS 'Q'",
    "TABLES / VARS = 1-5 BY 6 BY 7 BY 8 BY 9 BY 10 / PERCENTILES",
    "BANNERS VARS = ALL BY 3 / PERC",
    "SIGNTEST VARS = 1-3 BY 4-6",
    "FITEXPECTED OBSERVED = 1 EXPECTED = 2",
    "RANKCORR VARS = 1 BY 2 METHOD = GAMMA",
    "WW_TEST GROUPS = 3 (1, 2) VARS = 4 5",
    "KW_TEST GROUPS = 3 (1-3, 5) VARS = ALL",
    "FRIEDMAN VARS 1-4",
    "COCHRAN_TEST VARS = 1-3 / CODES = (1, 2)",
    "EXT_DESC VARS = 1-3 / PERCENTILES = (5, 95)",
    "NORMAL / VAR = 1 / CATEGORIES = 10 / MINMAX = (-5, 10) / MEAN 2.5 / VARIANCE = 4",
    "GAMMA VAR 1 / CATEGORIES 4 / MINMAX (1, 9) / SCALE 2 / SHAPE 3",
    "BERNOULLI VAR 1 / CATEGORIES 3 / MINMAX (1, 2) / P = .5",
    "AD_HISTOGRAM / VARS = 1-3 / MODE = 10 INTERVALS",
    "AD_SCATTERPLOT INDEPENDENT = 1 DEPENDENT = 2-4",
    "AD_SEQUENCEPLOT VARS = 2",
    "AD_BOXPLOT INDEPENDENT = 1 DEPENDENT = 2 / MODE = 5 INTERVALS / MIDMEAN",
    "AD_STEM VARS = 2 3",
};

// The 1-based columns at which the tokens of a line start.
std::vector<int> token_starts(const std::string& line) {
  set_program_text({line});
  init_token_source();
  std::vector<int> starts;
  if (next_char() != 0) return starts;
  while (next_token() == 0 && tokens.token_code != tok_end) starts.push_back(tokens.token_column);
  return starts;
}

TEST_F(TranslatorProgramsTest, AStatementCutBeforeAnyTokenIsRefusedAtTheEnd) {
  for (const std::string& full : kFullStatements) {
    SCOPED_TRACE(full);
    ASSERT_LE(full.size(), 80u) << "one line";
    ASSERT_EQ(verify({full}), 0) << verify_messages[last_verify.message];
    const std::vector<int> starts = token_starts(full);
    ASSERT_GT(starts.size(), 1u);
    // Cut before the second token, the third, and so on.
    for (size_t i = 1; i < starts.size(); ++i) {
      const std::string cut = full.substr(0, static_cast<size_t>(starts[i] - 1));
      SCOPED_TRACE(cut);
      const int r = verify({cut});
      if (r == 0) continue;  // what is left is a whole statement
      EXPECT_EQ(last_verify.line, 2) << verify_messages[r];
      EXPECT_EQ(last_verify.column, 1) << verify_messages[r];
      EXPECT_EQ(task_table.task_count, 0);
    }
  }
}

TEST_F(TranslatorProgramsTest, AProgramOf240LinesOfTheLongestOptionsVerifiesAndIsWritten) {
  // Lists of 24 single variables, the most every one of these tasks takes.
  std::string list;
  for (int v = 1; v <= 47; v += 2) list += std::to_string(v) + " ";
  const std::vector<std::vector<std::string>> statements = {
      {"OUTPUT LONG HEADER '" + std::string(40, 'H') + "'", "PRINTER FILE '" + std::string(36, 'P') + "'",
       "INCLUDE '" + std::string(70, 'c') + "'", "SUBSET VARS", list, "SAVEAS '" + std::string(40, 'S') + "'"},
      {"SORT KEYS (1, DESCEN, NUMERIC) (2, ASCEN, ALPHA) (3, DESCEN, NUMERIC)",
       "  (4, ASCEN, ALPHA) (5, DESCEN, NUMERIC) (6, ASCEN, ALPHA) (7, DESCEN, NUMERIC)",
       "  SAVEAS '" + std::string(36, 'S') + "'"},
      {"IMPORT FILE '" + std::string(40, 'R') + "' / ASCIIFIX 32767 32767", "'" + std::string(78, 'f') + "'",
       "  SAVEAS '" + std::string(40, 'N') + "'"},
      {"TABLES VARS", list, "BY", list, "BY", list, "BY", list, "BY", list, "BY", list, "/ PERCENTILES"},
      {"KW_TEST GROUPS 3 (1-10) VARS", list},
      {"MW_UTEST GROUPS 300 (32766, 32765) VARS", list},
      {"NORMAL VAR 300 / CATEGORIES 32766 / MINMAX (-99999999, 99999999)", "  / MEAN -0.000001 / VARIANCE 1e"},
      {"AD_BOXPLOT INDEPENDENT 300 DEPENDENT", list, "/ MODE 35 INTERVALS / MIDMEAN"},
  };
  std::vector<std::string> lines;
  for (size_t i = 0; lines.size() < static_cast<size_t>(kEditorLineLimit); ++i) {
    const std::vector<std::string>& s = statements[i % statements.size()];
    if (lines.size() + s.size() > static_cast<size_t>(kEditorLineLimit)) break;
    lines.insert(lines.end(), s.begin(), s.end());
  }
  // The NORMAL statement ends on the name E: another statement's start,
  // refused there.  Without it the program verifies.
  EXPECT_EQ(verify(lines), 11);
  for (std::string& line : lines)
    if (line == "  / MEAN -0.000001 / VARIANCE 1e") line = "  / MEAN -0.000001 / VARIANCE 1";
  while (lines.size() < static_cast<size_t>(kEditorLineLimit)) lines.push_back("{ filler }");
  ASSERT_EQ(lines.size(), static_cast<size_t>(kEditorLineLimit));
  ASSERT_EQ(verify(lines), 0) << verify_messages[last_verify.message] << " at " << last_verify.line << ","
                              << last_verify.column;
  EXPECT_GT(task_table.task_count, 20);
  std::string out = stream(lines);
  EXPECT_GT(out.size(), 5000u);
}

}  // namespace
