// The nonparametric tests, EXT_DESC and the distribution fits: program
// text to the keystroke stream, and their refusals with the cursor on the
// token.
#include <gtest/gtest.h>

#include <string>

#include "qpl/keywords.h"
#include "support/translators.h"

using namespace qor;
using namespace qor_test;

namespace {

using NonparametricsTest = translator_test;

// A program without STOP gets a closing tail: after SIGNTEST it is three Esc keys and a 4, after
// KW_TEST with ALL codes two Esc keys and a 4. The programs that end in STOP get no such tail.
const std::string kEsc3 = kEsc + kEsc + kEsc;

// Esc and n come first, then the printer keys, the task letter with its lists, and p for printed
// output. PRINTER ON puts F4 twice before the task letter. PRINTER FILE puts F4 once, then the
// letter, then the file name: KS_TEST with file 'K' types F4, s, K.D and two Enters and goes on
// with v3, without typing its letter again.
TEST_F(NonparametricsTest, ProgramsGiveTheirExactStreams) {
  // Ranges of variables are typed as written, so 1-3 stays 1-3, while a range of codes is spelled
  // out: (1-3) in KW_TEST becomes 1 2 3. The tests with two codes type an Enter after either code.
  // RANKCORR picks its method by the number of r keys after the lists: none for SPEARMAN, one for
  // KENDALL, two for GAMMA.
  expect_streams({
      {"SIGNTEST, three Esc keys", {"SIGNTEST VARS 1-3 BY 4-6"}, kEsc + "n" + "iv1-3 \r4-6 \r\r" + kEsc3 + "4"},
      {"SIGN with the output on", {"PRINTER ON SIGN VARS 1 BY 2 STOP"}, kEsc + "n" + kF4 + kF4 + "iv1 \r2 \r\r" + "p\r"},
      {"a plot to the printer adds the graph keys", {"PLOT ON PRINTER ON SIGN VARS 1 BY 2 STOP"},
       kEsc + "n" + kF4 + kF4 + "iv1 \r2 \r\r" + "p\r" + "g\r"},
      {"FITEXPECTED", {"FITEXP OBSERVED = 1 EXPECTED 2 STOP"}, kEsc + "n" + "vv" + "1\r2\r" + "\r"},
      {"RANKCORR GAMMA", {"RANKCORR VARS 1-3 BY 4-6 METHOD = GAMMA STOP"}, kEsc + "n" + "rv1-3 \r4-6 \r" + "rr" + "\r"},
      {"RANKCORR KENDALL", {"RANKCORR VARS 1 BY 2 METHOD KENDALL STOP"}, kEsc + "n" + "rv1 \r2 \r" + "r" + "\r"},
      {"RANKCORR SPEARMAN", {"RANKCORR VARS 1 BY 2 METHOD SPEARMAN STOP"}, kEsc + "n" + "rv1 \r2 \r" + "\r"},
      {"WW_TEST", {"WW_TEST GROUPS 3 (1, 2) VARS 4 5 STOP"}, kEsc + "n" + "wv3\r4 5 \rc1\r2\r" + "\r"},
      {"MW_UTEST", {"MW_UTEST GROUPS = 3 (1 2) / VARS ALL STOP"}, kEsc + "n" + "mv3\r*\r\rc1\r2\r" + "\r"},
      {"KS_TEST with a printer file", {"PRINTER FILE 'K' KS_TEST GROUPS 3 (1 2) VARS 4 STOP"},
       kEsc + "n" + kF4 + "s" + "K.D\r\r" + "v3\r4 \rc1\r2\r" + "\r" + "p\r"},
      {"KW_TEST with a range of codes", {"KW_TEST GROUPS 3 (1-3) VARS 4 STOP"}, kEsc + "n" + "kv3\r4 \rc1 2 3 \r"},
      {"KW_TEST ALL codes with the output on: x Enter, two Esc keys, no graph keys",
       {"PLOT ON PRINTER ON KW_TEST GROUPS 3 (ALL) VARS 4"},
       kEsc + "n" + kF4 + kF4 + "kv3\r4 \rc*\r\r" + "x\r" + kEsc + kEsc + "4"},
      {"FRIEDMAN", {"FRIEDMAN VARS 1-4 STOP"}, kEsc + "n" + "fv1-4 \r\r"},
      {"KENDALL types FRIEDMAN's keys", {"KENDALL VARS 1-4 STOP"}, kEsc + "n" + "fv1-4 \r\r"},
      {"WILCOXON_TEST", {"WILCOX VARS 1 BY 2 STOP"}, kEsc + "n" + "xv1 \r2 \r\r"},
      {"COCHRAN_TEST with CODES", {"COCHRAN VARS 1-3 / CODES = (1, 2) STOP"}, kEsc + "n" + "qv1-3 \rc1\r2\r\r"},
      {"COCHRAN_TEST without CODES", {"COCHRAN_TEST VARS 1-3 STOP"}, kEsc + "n" + "qv1-3 \r\r"},
      {"EXT_DESC with PERCENTILES", {"EXT_DESC VARS ALL / PERC (5, 95) STOP"}, kEsc + "n" + "dv*\r\rp5\r95\r\r"},
      {"NORMAL alone", {"NORMAL VAR 5 STOP"}, kEsc + "n" + "nv5\r\r"},
      {"NORMAL with CATEGORIES", {"NORMAL VAR 3 / CATEGORIES 10 STOP"}, kEsc + "n" + "nv3\ra10\r\r"},
      {"NORMAL with every parameter, MINMAX without a comma",
       {"NORMAL / VAR = 1 / CATEGORIES = 10 / MINMAX = (-5 10)", "  / MEAN 2.5 / VARIANCE = 4 STOP"},
       kEsc + "n" + "nv1\ra10\r" + "l-5\ru10\rm2.5\rr4\r" + "\r"},
      {"GAMMA sends its fourth parameter",
       {"GAMMA VAR 1 / CATEGORIES 4 / MINMAX (1, 9) / SCALE 2 / SHAPE 3 STOP"},
       kEsc + "n" + "av1\ra4\r" + "l1\ru9\rm2\rr3\r" + "\r"},
      {"BERNOULLI sends no categories", {"BERNOULLI VAR 1 / CATEGORIES 3 STOP"}, kEsc + "n" + "ov1\r\r"},
      {"BERNOULLI with its parameter and no fourth",
       {"BERNOULLI VAR 1 / CATEGORIES 3 / MINMAX (1, 2) / P .5 STOP"},
       kEsc + "n" + "ov1\r" + "l1\ru2\rm.5\r" + "\r"},
      {"a fit with the output on", {"PRINTER ON NORMAL VAR 1 STOP"}, kEsc + "n" + kF4 + kF4 + "nv1\r\r" + "p\r"},
      {"a fit with a printer file", {"PRINTER FILE 'N' POISSON VAR 1 STOP"},
       kEsc + "n" + kF4 + "p" + "N.D\r\r" + "v1\r\r" + "p\r"},
  });
}

// Builds a program from a row and compares its keys with a stream built from the same row. NORMAL
// gets VAR 2, CATEGORIES 5, MINMAX (1 8), MEAN 3 and VARIANCE 7 and has to give v2, a5, l1, u8, m3
// and r7. The six values differ, so parameters sent in the wrong order would show.
TEST_F(NonparametricsTest, EveryFitHasItsLetterAndParameters) {
  const struct {
    const char* task;
    // Keyword of the first parameter after MINMAX. Its value is sent behind m, whatever the
    // keyword is.
    const char* third;
    const char* fourth;  // null: none
    // Task key, typed right after n. No two rows share a letter, so the loop can recognise
    // BERNOULLI by its o.
    char letter;
  } fits[] = {
      {"NORMAL", "MEAN", "VARIANCE", 'n'}, {"RECTANGULAR", "MEAN", nullptr, 'u'}, {"EXPONENTIAL", "LAMBDA", nullptr, 'e'},
      {"GAMMA", "SCALE", "SHAPE", 'a'},    {"LOGNORMAL", "MEAN", "VARIANCE", 'l'}, {"CHI_SQUARE", "DF", nullptr, 'h'},
      {"BINOMIAL", "TRIALS", nullptr, 'b'}, {"POISSON", "LAMBDA", nullptr, 'p'},   {"GEOMETRIC", "P", nullptr, 'g'},
      {"BERNOULLI", "P", nullptr, 'o'},
  };
  for (const auto& f : fits) {
    SCOPED_TRACE(f.task);
    std::string program = std::string(f.task) + " VAR 2 / CATEGORIES 5 / MINMAX (1 8) / " + f.third + " 3";
    if (f.fourth) program += std::string(" / ") + f.fourth + " 7";
    // BERNOULLI accepts CATEGORIES but sends no keys for it; the other fits send a and the number.
    const std::string categories = f.letter == 'o' ? "" : "a5\r";
    EXPECT_EQ(printable(stream({program + " STOP"})),
              printable(kEsc + "n" + f.letter + "v2\r" + categories + "l1\ru8\rm3\r" + (f.fourth ? "r7\r" : "") + "\r"));
    // The parameters after MINMAX are required.
    EXPECT_EQ(verify({std::string(f.task) + " VAR 2 / CATEGORIES 5 / MINMAX (1 8)"}), 74);
    // A fit with two parameters is still incomplete with one of them: NORMAL with MEAN 3 and no
    // VARIANCE gives 74, the same code as with neither.
    if (f.fourth) {
      EXPECT_EQ(verify({std::string(f.task) + " VAR 2 / CATEGORIES 5 / MINMAX (1 8) / " + f.third + " 3"}), 74);
    }
  }
}

// Code and cursor are checked together, because different mistakes can share a code: 62 is given
// for the group code 32767, for the group code 1.5 and for 2.5 categories.
TEST_F(NonparametricsTest, RefusalsPutTheCursorOnTheToken) {
  // A list that is too long gives 127 on the token after it, once the whole list has been read.
  // The limits differ: 26 variables are too many for SIGNTEST, WILCOXON_TEST and WW_TEST, 51 for
  // FRIEDMAN, KENDALL and COCHRAN, 101 for EXT_DESC. An eleventh KW_TEST code gives 84 on the code
  // itself or on the upper bound of its range. In the 3-3 case the bracket in the token tells the
  // upper bound from the other 3s. A wrong keyword after MINMAX has a code for what was expected,
  // such as 79 for SCALE and 80 for SHAPE.
  expect_refusals({
      refused_at("SIGNTEST without BY", "SIGNTEST VARS 1-3", "", 66),
      refused_at("SIGNTEST list of 26", "SIGNTEST VARS 1-26 BY 1 ;", ";", 127),
      refused_at("WILCOXON BY list of 26", "WILCOXON_TEST VARS 1 BY 2-27 ;", ";", 127),
      refused_at("FRIEDMAN list of 51", "FRIEDMAN VARS 1-51 ;", ";", 127),
      refused_at("KENDALL list of 51", "KENDALL VARS 1-51 ;", ";", 127),
      refused_at("EXT_DESC list of 101", "EXT_DESC VARS 1-101 ;", ";", 127),
      refused_at("FITEXPECTED without OBSERVED", "FITEXP EXPECTED 1", "EXPECTED", 68),
      refused_at("FITEXPECTED without EXPECTED", "FITEXP OBSERVED 1 2", "2", 69),
      refused_at("FITEXPECTED without a variable", "FITEXP OBSERVED = /", "/", 46),
      refused_at("RANKCORR without METHOD", "RANKCORR VARS 1-3 BY 4-6", "", 70),
      refused_at("RANKCORR another METHOD", "RANKCORR VARS 1-3 BY 4-6 METHOD PEARSON", "PEARSON", 71),
      refused_at("MW_UTEST one code", "MW_UTEST GROUPS 3 (1) VARS ALL", ")", 50),
      refused_at("MW_UTEST without GROUPS", "MW_UTEST VARS ALL", "VARS", 57),
      refused_at("MW_UTEST without its variable", "MW_UTEST GROUPS (1 2) VARS ALL", "(", 46),
      refused_at("MW_UTEST without (", "MW_UTEST GROUPS 3 1 2 VARS ALL", "1", 45),
      refused_at("MW_UTEST without )", "MW_UTEST GROUPS 3 (1 2 VARS ALL", "VARS", 49),
      refused_at("MW_UTEST code 32767", "MW_UTEST GROUPS 3 (1 32767) VARS ALL", "32767", 62),
      refused_at("MW_UTEST labels without a dictionary", "MW_UTEST GROUPS 3 (MALE, 1) VARS ALL", "MALE", 51),
      refused_at("WW_TEST list of 26", "WW_TEST GROUPS 3 (1 2) VARS 1-26 ;", ";", 127),
      refused_at("KW_TEST one code", "KW_TEST GROUPS 3 (1) VARS 2", ")", 47),
      refused_at("KW_TEST eleven codes by a range", "KW_TEST GROUPS 3 (1-11) VARS 2", "11", 84),
      refused_at("KW_TEST eleven codes, refused before the eleventh is stored",
                 "KW_TEST GROUPS 3 (1 2 3 4 5 6 7 8 9 10 11) VARS 2", "11", 84),
      refused_at("KW_TEST empty range of codes", "KW_TEST GROUPS 3 (1 3-3) VARS 2", "3)", 35),
      refused_at("KW_TEST without GROUPS", "KW_TEST VARS 2", "VARS", 57),
      refused_at("KW_TEST without its variable", "KW_TEST GROUPS (1 2) VARS 2", "(", 46),
      refused_at("COCHRAN another option", "COCHRAN VARS 1 / FOO", "FOO", 72),
      refused_at("COCHRAN CODES without (", "COCHRAN VARS 1 / CODES 1 2", "1", 45),
      refused_at("COCHRAN CODES 1.5", "COCHRAN VARS 1 / CODES (1.5, 2)", "1.5", 62),
      refused_at("COCHRAN CODES of one", "COCHRAN VARS 1 / CODES (1)", ")", 73),
      refused_at("COCHRAN list of 51", "COCHRAN VARS 1-51 / CODES (1, 2)", "/", 127),
      refused_at("EXT_DESC another option", "EXT_DESC VARS 1 / FOO", "FOO", 85),
      refused_at("EXT_DESC one percentile", "EXT_DESC VARS 1 / PERCENTILES (5)", ")", 73),
      refused_at("NORMAL without VAR", "NORMAL 5", "5", 58),
      refused_at("NORMAL MINMAX before CATEGORIES", "NORMAL VAR 5 / MINMAX (0, 100)", "MINMAX", 75),
      refused_at("NORMAL without the / after MINMAX", "NORMAL VAR 5 / CATEGORIES 10 / MINMAX (1, 100)", "", 74),
      refused_at("NORMAL MEAN without / VARIANCE", "NORMAL VAR 5 / CATEGORIES 10 / MINMAX (1, 9) / MEAN 5", "", 74),
      refused_at("NORMAL VARIANCE before MEAN", "NORMAL VAR 5 / CATEGORIES 10 / MINMAX (1, 9) / VARIANCE 4",
                 "VARIANCE", 75),
      refused_at("NORMAL MEAN without / after CATEGORIES", "NORMAL VAR 5 / CATEGORIES 10 / MEAN 2", "MEAN", 76),
      refused_at("NORMAL CATEGORIES 2.5", "NORMAL VAR 5 / CATEGORIES 2.5", "2.5", 62),
      refused_at("NORMAL CATEGORIES without a number", "NORMAL VAR 5 / CATEGORIES", "", 73),
      refused_at("NORMAL MINMAX without )", "NORMAL VAR 5 / CATEGORIES 2 / MINMAX (1, 2 / MEAN 1", "/", 49),
      refused_at("EXPONENTIAL without LAMBDA", "EXPONENTIAL VAR 1 / CATEGORIES 2 / MINMAX (1 2) / MEAN 3", "MEAN", 78),
      refused_at("GAMMA SHAPE before SCALE", "GAMMA VAR 1 / CATEGORIES 2 / MINMAX (1 2) / SHAPE 3", "SHAPE", 79),
      refused_at("GAMMA without SHAPE", "GAMMA VAR 1 / CATEGORIES 2 / MINMAX (1 2) / SCALE 3 / MEAN 1", "MEAN", 80),
      refused_at("CHI_SQUARE without DF", "CHISQ VAR 1 / CATEGORIES 2 / MINMAX (1 2) / MEAN 3", "MEAN", 81),
      refused_at("BINOMIAL without TRIALS", "BINOMIAL VAR 1 / CATEGORIES 2 / MINMAX (1 2) / P 3", "P", 82),
      refused_at("GEOMETRIC without P", "GEOMETRIC VAR 1 / CATEGORIES 2 / MINMAX (1 2) / MEAN 3", "MEAN", 83),
      refused_at("LOGNORMAL without VARIANCE", "LOGNORMAL VAR 1 / CATEGORIES 2 / MINMAX (1 2) / MEAN 3 / P 1", "P", 77),
  });
}

// Looks at the verified record instead of the keys. The verify calls are under ASSERT_EQ because
// the lines after them read task(0), which is worth reading only when the program was accepted.
TEST_F(NonparametricsTest, RecordsHoldCodesAndParameters) {
  ASSERT_EQ(verify({"MW_UTEST GROUPS 7 (1 2) VARS ALL"}), 0);
  // MW_UTEST keeps its grouping variable and both codes in the first three words, so GROUPS 7 (1
  // 2) gives 7, 1, 2.
  EXPECT_EQ(std::vector<int>(task(0).task_words, task(0).task_words + 3), (std::vector<int>{7, 1, 2}));
  ASSERT_EQ(verify({"NORMAL VAR 5 / CATEGORIES 10 / MINMAX (-5 10) / MEAN 2 / VARIANCE 3"}), 0);
  // A reference into the record, so it is read before the next verify call fills task(0) with
  // another program.
  const task_record& n = task(0);
  EXPECT_EQ(std::vector<int>(n.task_words, n.task_words + 3), (std::vector<int>{5, 10, 1}));
  // Limits and parameters stand in the order of the program text: minimum -5, maximum 10, MEAN 2,
  // VARIANCE 3. The variable and the categories are whole numbers and go to the task words.
  EXPECT_EQ(std::vector<double>(n.reals, n.reals + 4), (std::vector<double>{-5, 10, 2, 3}));
  ASSERT_EQ(verify({"KW_TEST GROUPS 3 (2 4-6 9) VARS 1"}), 0);
  // KW_TEST keeps its codes in a group entry, not in the task words. A range is stored spelled
  // out, so (2 4-6 9) becomes the five codes 2, 4, 5, 6 and 9.
  const group_entry& g = task(0).groups[0];
  EXPECT_EQ(task(0).group_count, 1);
  EXPECT_EQ(std::vector<int16_t>(g.codes, g.codes + g.code_count), (std::vector<int16_t>{2, 4, 5, 6, 9}));
  // The longest list EXT_DESC takes; one variable more is refused with 127.
  ASSERT_EQ(verify({"EXT_DESC VARS 1-100 / PERCENTILES = (2.5, 97.5)"}), 0) << "100 variables";
  EXPECT_EQ(task(0).reals[0], 2.5);
  EXPECT_EQ(task(0).reals[1], 97.5);
  EXPECT_EQ(task(0).task_words[0], 1);
}

TEST_F(NonparametricsTest, GroupingVariablesAndCodesByName) {
  // Names need a dictionary to be resolved against. Without one, the label MALE is refused with 51
  // in the test of refusals.
  fake_dictionary::install();
  program_state.verifier_options = check_files | check_vars | check_alpha;
  ASSERT_EQ(verify({"MW_UTEST GROUPS GENDER (MALE, FEMALE) VARS AGE"}), 0);
  // GENDER is variable 2 of the fake file, and its labels MALE and FEMALE stand for 1 and 2. The
  // record holds numbers, just as if the program had been written with them.
  EXPECT_EQ(std::vector<int>(task(0).task_words, task(0).task_words + 3), (std::vector<int>{2, 1, 2}));
  EXPECT_EQ(verify({"MW_UTEST GROUPS GENDER (MALE, OTHER) VARS AGE"}), 51);
  ASSERT_EQ(verify({"KW_TEST GROUPS GENDER (MALE FEMALE) VARS AGE"}), 0);
  EXPECT_EQ(task(0).groups[0].code_count, 2);
  ASSERT_EQ(verify({"FITEXPECTED OBSERVED AGE EXPECTED BY"}), 0) << "BY names a variable here";
  // Word 1 holds the expected variable. BY is variable 3 of the fake file, although the same word
  // is a keyword in programs such as SIGNTEST.
  EXPECT_EQ(task(0).task_words[1], 3);
  EXPECT_EQ(verify({"FRIEDMAN VARS ALL"}), 0) << "ALL counts the 20 variables of the file";
  // ALL is counted against the file when the program is verified, so the same text passes with 20
  // variables and fails with 60, as FRIEDMAN refuses 51 already.
  fake_dictionary::variable_count = 60;
  EXPECT_EQ(verify({"FRIEDMAN VARS ALL"}), 127);
}

}  // namespace
