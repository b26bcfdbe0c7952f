// The ad-hoc graphs: program text to the keystroke stream (with the output
// on, one Esc; without, two), and their refusals with the cursor on the
// token.
#include <gtest/gtest.h>

#include <string>

#include "qpl/keywords.h"
#include "support/translators.h"

using namespace qor;
using namespace qor_test;

namespace {

using AdHocGraphsTest = translator_test;

const std::string kOn = kF4 + kF4;  // the output from off to the printer

// Each row holds a name, the program and the keys expected. With the output on, a p comes between
// the a and the graph's letter, and the printer's or file's keys follow the mode. A list is typed
// with a space and Enter, ALL as * with two Enters. MODE INTEGER types 1, as does a missing MODE,
// while 10 intervals type 2w10 and Enter. Programs that end in STOP lack the closing Esc keys and
// the 4.
TEST_F(AdHocGraphsTest, ProgramsGiveTheirExactStreams) {
  expect_streams({
      {"AD_HISTOGRAM of ALL without MODE, two Esc keys", {"AD_HISTOGRAM VARS ALL"},
       kEsc + "y" + "ah" + "*\r\r" + "\r" + "1" + kEsc + kEsc + "4"},
      {"AD_HIST with the output on", {"PRINTER ON AD_HIST VARS ALL"},
       kEsc + "y" + kOn + "aph" + "*\r\r" + "\r" + "1" + "\r" + kEsc + "4"},
      {"AD_HIST with intervals", {"AD_HIST VARS 1-3 / MODE = 10 INTERVALS STOP"}, kEsc + "y" + "ah1-3 \r\r" + "2w10\r"},
      {"AD_HIST MODE INTEGER", {"AD_HIST VARS 1 / MODE INTEGER STOP"}, kEsc + "y" + "ah1 \r\r" + "1"},
      {"AD_HIST MODE = INTEGER", {"AD_HIST / VARS 1 / MODE = INTEGER STOP"}, kEsc + "y" + "ah1 \r\r" + "1"},
      {"AD_HIST of 2 and of 35 intervals", {"AD_HIST VARS 1 / MODE 2 INTERVALS; AD_HIST VARS 2 / MODE 35 INTERV STOP"},
       kEsc + "y" + "ah1 \r\r2w2\r" + kEsc + kEsc + "y" + "ah2 \r\r2w35\r"},
      {"AD_SCATTERPLOT", {"AD_SCAT INDEP 1 DEP 2-4"}, kEsc + "y" + "as1\r2-4 \r" + kEsc + kEsc + "4"},
      {"AD_SCATTERPLOT with a printer file", {"PRINTER FILE 'G' AD_SCATTERPLOT INDEPENDENT = 1 DEPENDENT = ALL STOP"},
       kEsc + "y" + kF4 + "aps1\r*\r\r" + "\r" + "G.D\r\r"},
      {"AD_SEQUENCEPLOT", {"AD_SEQ VARS 2 STOP"}, kEsc + "y" + "ad2 \r"},
      {"AD_STEM", {"AD_STEM VARS 2 STOP"}, kEsc + "y" + "al2 \r"},
      {"AD_BOXPLOT MEDIAN with the output off: no statistic", {"AD_BOX INDEP 1 DEP 2 / MEDIAN"},
       kEsc + "y" + "ab1\r2 \r\r" + "1" + kEsc + kEsc + "4"},
      {"AD_BOXPLOT MEDIAN with the output on", {"PRINTER ON AD_BOX INDEP 1 DEP 2 / MEDIAN STOP"},
       kEsc + "y" + kOn + "apb1\r2 \r\r" + "1" + "\r" + "e"},
      {"AD_BOXPLOT without a statistic types m", {"PRINTER ON AD_BOX INDEP 1 DEP 2 / MODE INTEGER STOP"},
       kEsc + "y" + kOn + "apb1\r2 \r\r" + "1" + "\r" + "m"},
      {"AD_BOXPLOT intervals and MIDMEAN after the printer file",
       {"PRINTER FILE 'B' AD_BOXPLOT INDEP 1 DEP 2 / MODE 5 INTERVALS / MIDMEAN STOP"},
       kEsc + "y" + kF4 + "apb1\r2 \r\r" + "2w5\r" + "\r" + "B.D\r\r" + "i"},
      {"AD_BOX keeps STOP for the task", {"AD_BOX INDEP 1 DEP 2-4 STOP"}, kEsc + "y" + "ab1\r2-4 \r\r1"},
  });
}

// Each row holds a name, the program, the text the cursor must stand on and the number expected
// for the refusal. Together with the 2 and 35 accepted above, the refused 1 and 36 fix the
// interval range at 2 to 35. Both give 128, whereas 2.5 and 40000 give 62 and a minus sign gives
// 12. The order counts as well: AD_SCAT wants INDEP before DEP, and AD_BOX takes no MODE after its
// statistic.
TEST_F(AdHocGraphsTest, RefusalsPutTheCursorOnTheToken) {
  expect_refusals({
      refused_at("MODE 1 INTERVALS", "AD_HIST VARS 1 / MODE 1 INTERVALS", "1 INTERVALS", 128),
      refused_at("MODE 36 INTERVALS", "AD_HIST VARS 1 / MODE 36 INTERVALS", "36", 128),
      refused_at("MODE 2.5 INTERVALS", "AD_HIST VARS 1 / MODE 2.5 INTERVALS", "2.5", 62),
      refused_at("MODE 40000 INTERVALS", "AD_HIST VARS 1 / MODE 40000 INTERVALS", "40000", 62),
      refused_at("MODE 10 without INTERVALS", "AD_HIST VARS 1 / MODE 10", "", 86),
      refused_at("MODE with another word", "AD_HIST VARS 1 / MODE HIGH", "HIGH", 12),
      refused_at("MODE -2", "AD_HIST VARS 1 / MODE -2 INTERVALS", "-", 12),
      refused_at("AD_HIST another option", "AD_HIST VARS 1 / INTEGER", "INTEGER", 65),
      refused_at("AD_HIST without a list", "AD_HIST VARS", "", 30),
      refused_at("AD_SEQ without VARS", "AD_SEQ ALL", "ALL", 58),
      refused_at("AD_STEM list error", "AD_STEM VARS 2 2", "", 34),
      refused_at("AD_SCAT DEP first", "AD_SCAT DEP 2 INDEP 1", "DEP 2", 87),
      refused_at("AD_SCAT without DEP", "AD_SCAT INDEP 1 VARS 2", "VARS", 88),
      refused_at("AD_SCAT without its variable", "AD_SCAT INDEP DEP 2", "DEP", 46),
      refused_at("AD_SCAT without its list", "AD_SCAT INDEP 1 DEP", "", 30),
      refused_at("AD_SCAT reads nothing after its list", "AD_SCAT INDEP 1 DEP 2 / MEAN", "/", 8),
      refused_at("AD_BOX another option", "AD_BOX INDEP 1 DEP 2 / FOO", "FOO", 12),
      refused_at("AD_BOX MODE after the statistic", "AD_BOX INDEP 1 DEP 2 / MEAN / MODE INTEGER", "/", 8),
      refused_at("AD_BOX MODE twice", "AD_BOX INDEP 1 DEP 2 / MODE INTEGER / MODE INTEGER", "MODE", 12),
  });
}

TEST_F(AdHocGraphsTest, RecordsHoldModesAndStatistics) {
  // ASSERT leaves the test when the program is refused, so the record is looked at only after an
  // accepted one.
  ASSERT_EQ(verify({"AD_BOX INDEP 4 DEP 1-3 / MODE 12 INTERVALS / MIDMEAN"}), 0);
  // The 4 is the INDEP variable, 2 the digit the stream also types for intervals, 12 their number,
  // and the last word the statistic's keyword. The DEP list 1-3 is not among these four words.
  EXPECT_EQ(std::vector<int>(task(0).task_words, task(0).task_words + 4),
            (std::vector<int>{4, 2, 12, kw_midmean}));
  ASSERT_EQ(verify({"AD_HIST VARS 1 / MODE INTEGER"}), 0);
  // An AD_HIST record is laid out differently from the AD_BOX one: there is no INDEP variable to
  // store, and MODE INTEGER brings no number of intervals.
  EXPECT_EQ(task(0).task_words[0], 1);
  EXPECT_EQ(task(0).task_words[1], 0);
}

}  // namespace
