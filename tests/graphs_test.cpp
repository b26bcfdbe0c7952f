// The graph tasks: program text to stream bytes, the not-the-STOP-end flag
// that every graph generator receives, the refusals, statements cut short,
// and key blocks longer than the starting buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qpl/args.h"
#include "qpl/keywords.h"
#include "qpl/tasks/graphs.h"
#include "support/translator_fixture.h"

using namespace qor;
using qor_test::kEsc;
using qor_test::kF4;
using qor_test::kLeft;

namespace {

// Adds nothing to the shared fixture; a class name of its own puts these tests in a suite that a
// filter on GraphsTest can pick out.
class GraphsTest : public qor_test::family_test {};

// One row of the key table: a program text and the exact bytes its task must type. The keys are a
// std::string so that the constants for special keys can be joined to the literals with +.
struct keys_case {
  std::string program;
  std::string keys;
};

// What keys_graph_finish adds with the output off, not at the STOP end.
const std::string kBack = kEsc + kLeft;
// The way back of the HIST and LINEP statements, two Left keys, where SCATT for one ends in kBack.
// A pass over a single variable has already typed its own Esc, so none is added here.
const std::string kLeftLeft = kLeft + kLeft;
// Expected between the output keys and the graph's own letter, in streams with the output on and
// away from the STOP end. With the output off it is absent, so no row of the first table has it.
const std::string kPrefix = "zr\r" + kLeft;

// Checks the keys of one task by itself: the Esc g before it and the closing Esc 4 belong to the
// stream and do not appear. The 1 asks for the form away from the STOP end, so each row ends in
// its way back. An absent fitting key does not mean an absent fitting: SURFACE4D types ffff with
// no FITTING clause, nothing for QUADRATIC, f for LSQUARES and fffff for LINEAR. A function with a
// RANGE replaces the graph altogether, as f9 in place of bp2, and the X and Y variables are then
// not typed.
TEST_F(GraphsTest, GraphTasksTypeTheirKeys) {
  // In the first row h opens the histograms, then each pass types 1 for the plain kind, the
  // variable number and two Enters: 11, 12, 13. The x10 comes in the first pass alone, and Esc
  // closes each pass. HIST SMOOTHED VARS 4 gives h24, kind 2 and variable 4. A variable list keeps
  // its written form and gets a trailing blank (2-4 and a blank), a slot for one variable gets
  // none (x1), and ALL becomes * with one more Enter.
  const keys_case cases[] = {
      // one pass per variable; the intervals on the first
      {"HIST VARS 1-3 / 10 INTERVALS", "h" "11\r\rx10\r" + kEsc + "12\r\r" + kEsc + "13\r\r" + kEsc + kLeftLeft},
      {"HIST VARS 1 / INTEGER", "h11\r\r" + kEsc + kLeftLeft},
      {"HISTOGRAM SMOOTHED VARS 4 / 5 INTERVALS", "h24\r\rx5\r" + kEsc + kLeftLeft},
      {"HIST CUMULATIVE VARS 4", "h34\r\r" + kEsc + kLeftLeft},
      {"HIST HANGING VARS 4", "h64\r\r" + kEsc + kLeftLeft},
      {"HIST NORMALOBS VARS 4 / 127 INTERVALS", "h74\r\rx127\r" + kEsc + kLeftLeft},
      {"HIST DOUBLE VARS 1 BY 2 / 'abc'", "h5l1 \rr2 \r\r" "x" + kEsc + "abc\r" + kLeftLeft},
      {"HIST DOUBLE VARS 1", "h5l1 \rr1 \r\r" + kLeftLeft},
      {"HIST MULTIPLE VARS 1-2", "h41-2 \r\r" + kLeftLeft},
      {"LINEP VARS 1 2", "l11\r\r" + kEsc + "12\r\r" + kEsc + kLeftLeft},
      {"LINEPLOT AGGREGATED VARS 3", "l43\r\r" + kEsc + kLeftLeft},
      {"LINEP MULTIPLE VARS 1-3", "l21-3 \r\r" + kLeftLeft},
      {"LINEP DOUBLE VARS 1 AND 2", "l3l1 \rr2 \r\r" + kLeftLeft},
      // scatterplots and their fittings
      {"SCATT X 1 Y 2 / FITTING LOG", "bp2x1\rb2 \r\r" "ff\r" + kBack},
      {"SCATT X 1 Y 2", "bp2x1\rb2 \r\r" + kBack},
      {"SCATT X 1 Y 2 / FITTING 'SIN(X)' RANGE (0, 1, 2, 3)", "f9fSIN(X)\rx0\ra1\ri2\rb3\r" + kBack},
      {"SCATT X 1 Y 2 / FITTING 'COS(X)'", "bp2x1\rb2 \r\r" "rCOS(X)\r" + kBack},
      {"SCATT DOUBLE X 1 Y 2 BY 3 / FITTING POLYNOMIAL", "s3x1\rl2 \rr3 \r\r" "fffff\r\r" + kBack},
      {"SCATT FREQUENCIES X 1 Y 2 / FITTING LINEAR", "s4x1\ry2\r\r" "l" + kBack},
      {"SCATT FREQUENCIES X 1 Y 2 / FITTING SPLINE", "s4x1\ry2\r\r" + kBack},
      {"SCATT LAYERED X 1 Y = 2 / FITTING 'X*2'", "s5x1\ry2\r\r" "vX*2\r" + kBack},
      {"SCATT MULTIPLE X 1 Y 2-4 / FITTING NEGEXP", "s2x1\ry2-4 \r\r" "fffffff" + kBack},
      {"SCATT X 1 Y 2 / FITTING LSQUARES", "bp2x1\rb2 \r\r" "ffffff" + kBack},
      {"SCATT X 1 Y 2 / FITTING EXP", "bp2x1\rb2 \r\r" "fff" + kBack},
      {"SCATT3D X 1 Y 2 Z 3 / FITTING QUADRATIC", "c1x1\ry2\rz3\r\r" "ff" + kBack},
      {"SCATT3D X 1 Y 2 Z 3 / FITTING SPLINE", "c1x1\ry2\rz3\r\r" "fffff" + kBack},
      {"SCATT3D X 1 Y 2 Z 3 / FITTING EXP", "c1x1\ry2\rz3\r\r" + kBack},
      {"SCATT3D MULTIPLE X 1 Y 2 Z 3-5 / FITTING 'F'", "c2x1\ry2\rz3-5 \r\r" "fF\r" + kBack},
      {"SCATT3D X 1 Y 2 Z 3 / FITTING 'G' RANGE (1 2 3 4 5 6)", "t6fG\rx1\ra2\ri3\rb4\rz5\rm6\r" + kBack},
      {"SCATT3D X 1 Y 2 Z 3 / FITTING 'G'", "c1x1\ry2\rz3\r\r" "oG\r" + kBack},
      // the others
      {"ICON STARS VARS ALL", "i2*\r\r\r" + kBack},
      {"ICON VARS 1-3", "i11-3 \r\r" + kBack},
      {"ICONPLOT PROFILES VARS 1", "i81 \r\r" + kBack},
      {"MATRIXP VARS 1 2 BY 3", "m2x1 2 \ry3 \r\r" + kBack},
      {"MATRIXP VARS 1-4", "m11-4 \r\r" + kBack},
      {"CATPLOT CAT1 1 LINES X 2", "m5c1\rr" + kEsc + "x2\r\r" + kBack},
      {"CATPLOT CAT1 1 / 4 INTERVALS CAT2 2 / 'A' BOXPLOT X 3 / INTEGER Y 4",
       "m6c1\rr2\rx3\ry4\r\r" "c4\r" "r" + kEsc + "A\r" "\r\r" + kBack},
      {"CATPLOT CAT1 = 1 HISTOGRAM X 2 / 7 INTERVALS", "m4c1\rr" + kEsc + "x2\r\r" "x7\r" + kBack},
      {"CATPLOT CAT1 1 PIES X 2 / 'T'", "m7c1\rr" + kEsc + "x2\r\r" "x" + kEsc + "T\r" + kBack},
      {"CATPLOT CAT1 1 SCATTERPLOT X 2 Y 3", "m3c1\rr" + kEsc + "x2\ry3\r\r" + kBack},
      {"LINE3D VARS 1-3", "d11-3 \r\r" + kBack},
      {"BLOCK3D VARS 1 2", "d21 2 \r\r" + kBack},
      {"SURFACE3D FUNCTION = 'X+Y' X 1 Y 2 Z 3", "d4x1\ry2\rz3\r\r" "fX+Y\r" + kBack},
      {"SURFACE3D DATA X 1 Y 2 Z 3", "d3x1\ry2\rz3\r\r" + kBack},
      {"SURFACE3D X 1 Y 2 Z 3", "d3x1\ry2\rz3\r\r" + kBack},
      {"HIST3D X 1 / 5 INTERVALS Y 2 / 'B'", "d5x1\ry2\r\r" "x5\r" "y" + kEsc + "B\r" + kBack},
      {"TRACE X 1 Y 2 Z 3-5", "d7x1\ry2\rz3-5 \r\r" + kBack},
      {"CONTOUR X 1 Y 2 Z 3", "d8x1\ry2\rz3\r\r" + kBack},
      {"SCATT4D INDEP 1 X 2 Y 3 Z 4", "x2c1\rx2\ry3\rz4\r\r" "ffff" + kBack},
      {"SURFACE4D INDEP = 1 X 2 Y 3 Z 4", "x2c1\rx2\ry3\rz4\r\r" "ffff" + kBack},
      {"SURFACE4D INDEP 1 X 2 Y 3 Z 4 / FITTING QUADRATIC", "x2c1\rx2\ry3\rz4\r\r" + kBack},
      {"SURFACE4D INDEP 1 X 2 Y 3 Z 4 / FITTING = LINEAR", "x2c1\rx2\ry3\rz4\r\r" "fffff" + kBack},
      {"SURFACE4D INDEP 1 X 2 Y 3 Z 4 / FITTING LSQUARES", "x2c1\rx2\ry3\rz4\r\r" "f" + kBack},
      {"SEQPLOT VARS 1-2", "e11-2 \r\r" + kBack},
      {"SEQPLOT PIES VAR 3", "e93\r\r" + kBack},
      {"SEQPLOT BAR VARS ALL", "e8*\r\r\r" + kBack},
      {"SEQPLOT STEP VARS 1", "e41 \r\r" + kBack},
      {"SEQMIXPLOT STEP AREA 1 LINE 2-3", "e6a1 \rl2-3 \r\r" + kBack},
      {"SEQMIXPLOT AREA = 1 LINES = 2", "e3a1 \rl2 \r\r" + kBack},
      {"NORMALPLOT VAR 1", "o11\r\r" + kBack},
      {"HALFNORMALPLOT VAR = 2", "o22\r\r" + kBack},
      {"PIECHART VAR 1 / VALUES", "e91\r\r" + kBack},
      {"PIECHART VAR 1 / 6 INTERVALS", "o31\r\r" "x6\r" + kBack},
      {"PIECHART VAR 1", "o31\r\r" + kBack},
      {"RANGEPLOT MIN 1 MAX 2 VALUE 3", "o4n1\rx2\rv3\r\r" + kLeft},
      {"MPATBAR VAR 1 / 3 INTERVALS", "o51\r\r" "x3\r" + kBack},
      {"VORONOI X 1 Y 2", "o6x1\ry2\r\r" + kBack},
      {"BOXPLOT X 1 Y 2 / 4 INTERVALS", "p3x1\ry2\r\r" "x4\r" + kBack},
      {"BOXW X 1 Y 2", "p4x1\ry2\r\r" + kBack},
      {"VERTICAL VAR 5", "p65\r\r" + kBack},
  };
  // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, so one run shows every
  // row that a change to the generators has altered.
  for (const keys_case& c : cases) {
    // All rows fail at the same source line; the trace is what names the program.
    SCOPED_TRACE(c.program);
    EXPECT_EQ(task_keys(c.program, 1), c.keys);
  }
}

// Compares whole streams, built up from the four combinations of output on or off and STOP or no
// STOP. With the output on, a pass ends in Enter where the table above has Esc: 12 and three
// Enters instead of 12, two Enters and Esc.
TEST_F(GraphsTest, TheStopEndLeavesOutThePrefixAndTheWayBack) {
  // Opens the block of a graph task. It is typed again for the second of two graph tasks in a row,
  // as the two-statement programs below show.
  const std::string g = kEsc + "g";
  // PRINTER ON gives two F4 keys. PRINTER FILE gives one at this place, and the file name follows
  // later, after the Enter that asks for the output.
  const std::string on = kF4 + kF4;
  // Not the STOP end, output on: the prefix; the output keys after the first pass.
  EXPECT_EQ(stream({"PRINTER ON HIST VARS 1-3 / 10 INTERVALS"}),
            g + on + kPrefix + "h" "11\r\rx10\r\r" "12\r\r\r" "13\r\r\r" + kLeftLeft + kEsc + "4");
  // The STOP end: the first variable only, Enter, no prefix and no Left keys.
  EXPECT_EQ(stream({"HIST VARS 1-3 / 10 INTERVALS STOP"}), g + "h" "11\r\rx10\r\r");
  // At the STOP end the output being on adds the F4 keys and nothing else: still one pass, and
  // still no prefix.
  EXPECT_EQ(stream({"PRINTER ON HIST VARS 1-3 STOP"}), g + on + "h" "11\r\r\r");
  // MULTIPLE puts the whole list in a single pass, so the STOP end drops no variable here; an
  // Enter takes the place of the two Left keys.
  EXPECT_EQ(stream({"HIST MULTIPLE VARS 1-3 STOP"}), g + "h41-3 \r\r\r");
  // The same single pass away from the STOP end: the Enter remains, now for the output, and the
  // Left keys follow it.
  EXPECT_EQ(stream({"PRINTER ON HIST MULTIPLE VARS 1-3"}), g + on + kPrefix + "h41-3 \r\r\r" + kLeftLeft + kEsc + "4");
  // LINEP follows the rule of HIST: variable 2 is not drawn at the STOP end.
  EXPECT_EQ(stream({"LINEP VARS 1-2 STOP"}), g + "l11\r\r\r");
  // Here both variables have their pass, each with its own third Enter.
  EXPECT_EQ(stream({"PRINTER ON LINEP VARS 1-2"}), g + on + kPrefix + "l11\r\r\r" "12\r\r\r" + kLeftLeft + kEsc + "4");
  // RANGEPLOT ends with Enter at the STOP end, with Left elsewhere.
  EXPECT_EQ(stream({"RANGEPLOT MIN 1 MAX 2 VALUE 3 STOP"}), g + "o4n1\rx2\rv3\r\r\r");
  // The same keys as with the output off, apart from the F4 keys.
  EXPECT_EQ(stream({"PRINTER ON RANGEPLOT MIN 1 MAX 2 VALUE 3 STOP"}), g + on + "o4n1\rx2\rv3\r\r\r");
  // Away from the STOP end with the output on, RANGEPLOT needs both keys: Enter for the output,
  // then Left to go back.
  EXPECT_EQ(stream({"PRINTER ON RANGEPLOT MIN 1 MAX 2 VALUE 3"}),
            g + on + kPrefix + "o4n1\rx2\rv3\r\r" "\r" + kLeft + kEsc + "4");
  // The finish of the other graphs.
  EXPECT_EQ(stream({"VORONOI X 1 Y 2 STOP"}), g + "o6x1\ry2\r\r" "\r");
  // The Enter comes before the way back; in the other order the graph would be left before its
  // output was asked for.
  EXPECT_EQ(stream({"PRINTER ON VORONOI X 1 Y 2"}), g + on + kPrefix + "o6x1\ry2\r\r" "\r" + kBack + kEsc + "4");
  // Only the last task of a program that ends with STOP is the STOP end.
  EXPECT_EQ(stream({"HIST VARS 1; HIST VARS 2 STOP"}),
            g + "h11\r\r" + kEsc + kLeftLeft + kEsc + "g" + "h12\r\r\r");
  // Without STOP neither task is the STOP end, so both type kBack, and Esc 4 closes the program
  // once.
  EXPECT_EQ(stream({"BOXW X 1 Y 2; NORMALPLOT VAR 1"}),
            g + "p4x1\ry2\r\r" + kBack + kEsc + "g" + "o11\r\r" + kBack + kEsc + "4");
  // The output file after the first pass and in the finish.
  EXPECT_EQ(stream({"PRINTER FILE 'OUT.LST' HIST VARS 1-2 STOP"}), g + kF4 + "h11\r\r\rOUT.LST\r\r");
  // The name and its two Enters directly follow the output Enter and precede the way back. With
  // HIST above, the same keys follow the first pass.
  EXPECT_EQ(stream({"PRINTER FILE 'OUT.LST' VORONOI X 1 Y 2"}),
            g + kF4 + kPrefix + "o6x1\ry2\r\r" "\rOUT.LST\r\r" + kBack + kEsc + "4");
}

// Looks at the task record that verify fills, before any key is made. A verify result of 0 means
// the program was accepted, and it is asserted because the record read next would otherwise mean
// nothing.
TEST_F(GraphsTest, RecordsKeepTheirIntervalsAndFittings) {
  // Forty characters is the longest text accepted; the refusals below try 41.
  ASSERT_EQ(verify({"HIST VARS 1 / 'a text of exactly forty characters, here'"}), 0);
  // The same field carries either a marker or a number: kIntervalsText says that the text beside
  // it counts, while 3 INTERVALS further down stores the 3 itself.
  EXPECT_EQ(task(0).saveas.given, kIntervalsText);
  EXPECT_STREQ(task(0).saveas.text, "a text of exactly forty characters, here");
  // Three interval clauses in one statement need three places: that of CAT1 goes to saveas, that
  // of CAT2 to task_file and that of X to task_words[4] with its text in extension.
  ASSERT_EQ(verify({"CATPLOT CAT1 1 / 3 INTERVALS CAT2 2 / INTEGER HISTOGRAM X 4 / 'X'"}), 0);
  EXPECT_EQ(task(0).saveas.given, 3);
  // INTEGER is kept as 0, which cannot be taken for a count because the smallest count accepted is
  // 2.
  EXPECT_EQ(task(0).task_file.given, 0);
  EXPECT_EQ(task(0).task_words[4], kIntervalsText);
  // Stops before the untyped pointer is read as a C string.
  ASSERT_NE(task(0).extension, nullptr);
  EXPECT_STREQ(static_cast<const char*>(task(0).extension), "X");
  ASSERT_EQ(verify({"SCATT X 1 Y 2"}), 0);
  EXPECT_EQ(task(0).task_words[3], kw_off) << "the fitting is OFF unless given";
  // Commas and blanks both separate the limits, and a minus sign after a blank starts a new
  // number: 3 -4.5 is two limits, not a difference.
  ASSERT_EQ(verify({"SCATT X 1 Y 2 / FITTING 'F' RANGE (-1 2, 3 -4.5)"}), 0);
  EXPECT_EQ(task(0).task_words[3], kFunctionText);
  // Here the word says that a RANGE was given. The CATPLOT above uses the same index for its X
  // intervals, so its meaning depends on the task.
  EXPECT_EQ(task(0).task_words[4], 1);
  // The limits stay in the order written, which is the order the keys x, a, i, b take them in the
  // first table. These values are exact in binary, so comparing doubles for equality is sound.
  EXPECT_EQ(std::vector<double>(task(0).reals, task(0).reals + 4), std::vector<double>({-1, 2, 3, -4.5}));
  // LINES is a synonym: the record holds the one keyword kw_lineplot, so later code need not know
  // both spellings.
  ASSERT_EQ(verify({"CATPLOT CAT1 1 LINES X 2"}), 0);
  EXPECT_EQ(task(0).task_words[2], kw_lineplot);
}

// Each row gives a program, the number of its message and the text at which the refusal must
// point. An empty text stands for the end of the program, as in VORONOI X 1, where the Y never
// comes.
TEST_F(GraphsTest, RefusalsGiveTheirMessageAtTheToken) {
  // One character more than the longest text accepted.
  const std::string text41(41, 'T');
  // A named string, because the table takes its c_str() pointer, which must stay valid through the
  // whole call.
  const std::string long_hist = "HIST VARS 1 / '" + text41 + "'";
  // Interval counts run from 2 to 127: 1, 128 and 300 get message 128, whereas 2.5 and 40000
  // already fail as numbers with 62. The row with 1 INTERVALS names two words since a lone 1 also
  // stands after VARS. Some options depend on the kind of graph: SCATT3D takes FITTING LINEAR but
  // its MULTIPLE form does not, and SURFACE4D takes a FITTING clause that SCATT4D refuses at the
  // slash.
  expect_refusals({
      {"HIST VARS ALL", 131, ""},
      {"HIST DOUBLE VARS 1 BY ALL", 131, ""},
      {"HIST VARS 1 / 1 INTERVALS", 128, "1 INTERVALS"},
      {"HIST VARS 1 / 128 INTERVALS", 128, "128"},
      {"HIST VARS 1 / 2.5 INTERVALS", 62, "2.5"},
      {"HIST VARS 1 / 40000 INTERVALS", 62, "40000"},
      {"HIST VARS 1 / 10 CASES", 86, "CASES"},
      {"HIST VARS 1 / ALL", 12, "ALL"},
      {long_hist.c_str(), 97, "'"},
      {"HIST VARS 1 BY 2", 10, "BY"},
      {"LINEP VARS ALL", 131, ""},
      {"LINEP VARS 1 / 10 INTERVALS", 8, "/"},
      {"SCATT Y 1", 104, "Y"},
      {"SCATT X 1 Z 2", 132, "Z"},
      {"SCATT X 1 Y 2 / FITTING QUADRATIC", 12, "QUADRATIC"},
      {"SCATT X 1 Y 2 / LINEAR", 141, "LINEAR"},
      {"SCATT X 1 Y 2 / FITTING 'F' RANGE 0 1 2 3", 45, "0"},
      {"SCATT X 1 Y 2 / FITTING 'F' RANGE (0 1 2)", 73, ")"},
      {"SCATT X 1 Y 2 / FITTING 'F' RANGE (0 1 2 3 4)", 49, "4"},
      {"SCATT3D MULTIPLE X 1 Y 2 Z 3-5 / FITTING LINEAR", 12, "LINEAR"},
      {"SCATT3D X 1 Y 2 Z 3 / FITTING LOG", 12, "LOG"},
      {"SCATT3D X 1 Y 2 W 3", 133, "W"},
      {"MATRIXP VARS ALL", 131, ""},
      {"ICON SMOOTHED VARS 1", 58, "SMOOTHED"},
      {"CATPLOT X 1", 140, "X"},
      {"CATPLOT CAT1 1 TRACEPLOT X 2", 12, "TRACEPLOT"},
      {"CATPLOT CAT1 1 SCATTERPLOT X 2 / 5 INTERVALS", 132, "/"},
      {"CATPLOT CAT1 1 LINES Y 2", 104, "Y"},
      {"LINE3D VARS ALL", 131, ""},
      {"SURFACE3D FUNCTION X 1", 96, "X"},
      {"HIST3D X 1 / 5 INTERVALS Z 2", 132, "Z"},
      {"TRACE X 1 Y 2 3-5", 133, "3-5"},
      {"SCATT4D X 1", 87, "X"},
      {"SURFACE4D INDEP 1 X 2 Y 3 Z 4 / LINEAR", 134, "LINEAR"},
      {"SURFACE4D INDEP 1 X 2 Y 3 Z 4 / FITTING LOG", 12, "LOG"},
      {"SCATT4D INDEP 1 X 2 Y 3 Z 4 / FITTING LINEAR", 8, "/"},
      {"SEQPLOT PIES VARS 1-3", 10, "-3"},
      {"SEQPLOT 1", 58, "1"},
      {"SEQMIXPLOT LINE 1", 135, "1"},
      {"SEQMIXPLOT AREA 1 BAR 2", 136, "BAR"},
      {"NORMALPLOT 1", 58, "1"},
      {"PIECHART VAR 1 / FOO", 12, "FOO"},
      {"RANGEPLOT MAX 1", 137, "MAX"},
      {"RANGEPLOT MIN 1 VALUE 1", 138, "VALUE"},
      {"RANGEPLOT MIN 1 MAX 2 3", 139, "3"},
      {"MPATBAR VAR 1 / 3 INTERVAL", 86, "INTERVAL"},
      {"VORONOI X 1", 132, ""},
      {"BOXPLOT X 1 Y 2 / 300 INTERVALS", 128, "300"},
      {"VERTICAL VARS 0", 27, "0"},
  });
}

// The n-th number is the message for the first n blank-separated words, and 0 means that the
// statement is complete there. In the first row HIST and HIST DOUBLE give 58, adding VARS gives
// 30, adding 1 gives 0, BY opens a new list and gives 30 again, and the slash makes an option due,
// 12. A new word in a statement therefore needs a new number at its place.
TEST_F(GraphsTest, StatementsCutAtAnyTokenGiveTheMessageOfWhatIsMissing) {
  expect_cuts("HIST DOUBLE VARS 1 BY 2 / 10 INTERVALS", {58, 58, 30, 0, 30, 0, 12, 86, 0});
  // Blanks stand around the brackets and the comma so that each is a cut of its own. Inside the
  // RANGE a missing limit gives 73, and once the fourth is there only the closing bracket is
  // missing, 49.
  expect_cuts("SCATT X = 1 Y 2 / FITTING = 'F' RANGE = ( 0 , 1 2 3 )",
              {104, 46, 46, 132, 30, 0, 141, 12, 12, 0, 45, 45, 73, 73, 73, 73, 73, 49, 0});
  // CAT1 1 is not yet a whole statement: the graph word is still due, so 12 stands there and not
  // 0.
  expect_cuts("CATPLOT CAT1 1 / 2 INTERVALS CAT2 2 / INTEGER BOXPLOT X 3 / 'T' Y 4",
              {140, 46, 12, 12, 86, 12, 46, 12, 12, 12, 104, 46, 132, 12, 132, 46, 0});
  // The 0 after Z 4 and the 0 at the end show that the FITTING clause may be left out, but once
  // its slash is written it must be finished.
  expect_cuts("SURFACE4D INDEP 1 X 2 Y 3 Z 4 / FITTING SPLINE", {87, 46, 104, 46, 132, 46, 133, 46, 0, 134, 12, 0});
  expect_cuts("RANGEPLOT MIN 1 MAX 2 VALUE 3", {137, 46, 138, 46, 139, 46, 0});
  // A missing variable list gives 30, a missing single variable 46 as in the RANGEPLOT row.
  expect_cuts("SEQMIXPLOT STEP AREA 1 LINE 2", {135, 135, 30, 136, 30, 0});
  // The equals sign is optional, so the number is the same before and after it: 46, 46.
  expect_cuts("PIECHART VAR = 1 / VALUES", {58, 46, 46, 0, 12, 0});
  // SURFACE3D alone asks for X with 104, not for FUNCTION, because the kind may be omitted.
  expect_cuts("SURFACE3D FUNCTION = 'F' X 1 Y 2 Z 3", {104, 96, 96, 104, 46, 132, 46, 133, 46, 0});
  expect_cuts("HIST3D X 1 / 5 INTERVALS Y 2 / 'B'", {104, 46, 132, 12, 86, 132, 46, 0, 12, 0});
  // 3-5 has no blanks and counts as one word, hence eight numbers.
  expect_cuts("TRACE X 1 Y 2 Z = 3-5", {104, 46, 132, 46, 133, 30, 30, 0});
  expect_cuts("SEQPLOT PIES VAR = 3", {58, 58, 46, 46, 0});
  // The list is complete after 1 and again after 1 2; AND reopens it.
  expect_cuts("MATRIXP VARS 1 2 AND 3", {58, 30, 0, 0, 30, 0});
  expect_cuts("SCATT3D MULTIPLE X 1 Y 2 Z 3-5 / FITTING 'F'", {104, 104, 46, 132, 46, 133, 30, 0, 141, 12, 0});
}

// Builds one task whose keys exceed the starting buffer, compares every byte, then repeats the
// writing with no memory to grow.
TEST_F(GraphsTest, ABlockOfThreeHundredPassesGrowsTheKeyBufferAndNeverIsCut) {
  std::vector<std::string> program = {"HIST VARS"};
  std::string expected = "h";
  std::string line;
  for (int v = 1; v <= 300; v += 1) {
    // Single variables, every one a pass.
    line += std::to_string(v) + " ";
    // Breaks the list into program lines of at most 74 characters: up to 70, plus a number of
    // three digits and its blank.
    if (line.size() > 70) {
      program.push_back(line);
      line.clear();
    }
    // The leading 1 is the kind of histogram, so variable 300 appears as 1300. Over all passes
    // this string reaches 1996 bytes.
    expected += "1" + std::to_string(v) + "\r\r";
    if (v == 1) expected += "x9\r";
    expected += kEsc;
  }
  // The unfinished line ends in a blank or is empty, so the slash stays apart from the last
  // variable.
  program.push_back(line + "/ 9 INTERVALS");
  const std::string out = stream(program);
  // Guards the test itself: were the starting buffer made larger than this block, the growth would
  // no longer be exercised.
  EXPECT_GT(out.size(), static_cast<size_t>(kTaskKeyBufferBytes));
  EXPECT_EQ(out, kEsc + "g" + expected + kLeftLeft + kEsc + "4");
  // With no memory for the larger buffer the stream is refused with the
  // memory message, not cut.
  qor_test::script_keys(" ");
  // Writes the program that stream has just verified once more. The budget is global, so it goes
  // back to -1 directly after the call, ahead of the checks.
  key_memory_budget = 0;
  std::string cut;
  EXPECT_EQ(write_stream(ordered_sink, &cut), 1);
  key_memory_budget = -1;
  EXPECT_TRUE(qor_test::was_shown(" Memory allocation problem."));
  EXPECT_EQ(cut, kEsc) << "no block of the task was written";
}

}  // namespace

namespace {

// A program of 240 lines of every family of these tasks with their longest
// options, verified and written with the output on the printer (every print
// request and plot key), as a whole.
TEST_F(GraphsTest, AProgramOf240LinesOfTheseFamiliesVerifiesAndIsWritten) {
  // Every entry holds the lines of one whole statement, so that the loop below adds or omits a
  // statement as a unit and never leaves half of one.
  const std::vector<std::vector<std::string>> statements = {
      {"ARIMA VARS 2 / MDGAP 1 / LAMBDA 0.5 M 5", "  / LAG1 1 D1 1 LAG2 12 D2 1 P 1 PS 1 Q 0 QS 1",
       "  / SEASON 12 / BACKCAST 3 / ITERATIONS 20 / FORECAST 6"},
      {"PLOT ON FOURIER VARS 5 / MDGAP 2 / DANIEL AUTO"},
      {"X_VCHART SAMPLES = 1 (1-20) MEASURES = 2 / AVERAGE 10 / SIGMA 2 / X_UCL 9",
       "  / X_LCL 1 / V_UCL 4 / V_LCL 0.5"},
      {"NP_CHART DEFECTS 4 SAMPLESIZE 5 / AVERAGE 2 / UCL 3 / LCL 1"},
      {"SURV_REG DEP 1-6 INDEP 7-300 METHOD COX CENSOR 2 CENSORED 0 COMPLETE 1",
       "  / ITERATIONS 30 / CONVERG 0.001 / START = (0.5) / CASEWISE / PRINT MEANS"},
      {"SURV_COMP VARS 1-6 CENSOR 7 CENSORED 0 COMPLETE 1 GROUPS 8 (1-9)"},
      {"LIFETABLE INPUT TABLE INTERVALS 3 (10) CENSORED 4 FAILED 5"},
      {"HIST VARS 1-150 / 'a text of exactly forty characters, here'"},
      {"LINEP VARS 151-300"},
      {"SCATT DOUBLE X 1 Y 2-150 BY 151-300 / FITTING 'X' RANGE (-1, 1, -2, 2)"},
      {"CATPLOT CAT1 1 / 127 INTERVALS CAT2 2 / 'B' BOXPLOT X 3 / 'C' Y 4"},
      {"SCATT3D MULTIPLE X 1 Y 2 Z 3-300 / FITTING 'F'"},
      {"SEQMIXPLOT STEP AREA 1-150 LINE 151-300"},
  };
  // As many statements as a program may have tasks, the lines after them
  // comments.
  std::vector<std::string> program;
  // The 13 statements take 17 lines, so 240 lines have room for 14 rounds, 238 lines and 182
  // statements. The task limit must be reached before that for the count checked below to hold.
  for (size_t i = 0; i < static_cast<size_t>(kTaskLimit) &&
                     program.size() + statements[i % statements.size()].size() <= 240;
       ++i)
    for (const std::string& line : statements[i % statements.size()]) program.push_back(line);
  while (program.size() < 240) program.push_back("{ a comment line of the program }");
  // Set directly, since no statement in the program turns the output on.
  shared_state.output_destination = 3;
  const std::string out = stream(program);
  EXPECT_EQ(task_table.task_count, kTaskLimit);
  EXPECT_GT(out.size(), 20000u);
  // No statement ends with STOP, so the stream must close with Esc 4; a 4 as last byte shows that
  // the writing got to its end.
  EXPECT_EQ(out.back(), '4');
}

}  // namespace
