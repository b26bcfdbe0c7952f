// The time-series tasks and the quality-control charts: program text to
// stream bytes, the records they leave, their refusals, statements cut short.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qpl/keywords.h"
#include "qpl/tasks/timeseries.h"
#include "support/translator_fixture.h"

using namespace qor;
using qor_test::kEsc;
using qor_test::kF4;

namespace {

// Adds nothing to family_test. The tests call verify, task_keys and stream by name and keep no
// state of their own in the class.
class TimeSeriesTest : public qor_test::family_test {};


// One row of a key table. esc is passed to task_keys together with the program: 5 for the
// correlation tasks, 7 for FOURIER and ARIMA, 3 for the charts. These programs carry no STOP,
// unlike those given to stream.
struct keys_case {
  const char* program;
  int esc;
  std::string keys;
};

// The keys that close every FOURIER run, with or without DANIEL. With the plots and the printer on
// they follow the extra plot keys, so both kinds of expectation share this one constant.
const std::string kFourierEnd = "a b c d f g o\r";

// The order of the keys is fixed: variables, then the MDGAP value, an Enter, then the task letters
// with the lag typed straight after them. So VARS = 2 / MDGAP 4 / LAG 6 gives x2, m4, Enter, cp6,
// and without LAG the letters are followed by Enter at once. The literals are split only to set
// the variable keys apart from the task keys.
TEST_F(TimeSeriesTest, SeriesTasksTypeTheirKeys) {
  const keys_case cases[] = {
      {"AUTOCORR VARS 3 / LAG 12", 5, "x3\r\r" "ca12\r"},
      {"AUTOCORR VARS 3", 5, "x3\r\r" "ca\r"},
      {"PAUTOCORR VARS = 2 / MDGAP 4 / LAG 6", 5, "x2\rm4\r\r" "cp6\r"},
      {"PAUTOCORR VARS 2 / MDGAP 4", 5, "x2\rm4\r\r" "cp\r"},
      {"LAGCORR X 1 Y 2 / LAG 3", 5, "x1\ryy2\r\r" "cc3\r"},
      {"LAGCORR X = 1 Y = 2", 5, "x1\ryy2\r\r" "cc\r"},
      {"PLAGCORR X 1 WHATEVER 2 / LAG 1", 5, "x1\ryy2\r\r" "cr1\r"},
      {"FOURIER VARS 1 / DANIEL = AUTO", 7, "x1\r\r" "fd\r" + kFourierEnd},
      {"FOURIER VARS 1 / MDGAP 2 / DANIEL OFF", 7, "x1\rm2\r\r" "f\r" + kFourierEnd},
      {"FOURIER VARS 1", 7, "x1\r\r" "f\r" + kFourierEnd},
  };
  for (const keys_case& c : cases) {
    SCOPED_TRACE(c.program);
    EXPECT_EQ(task_keys(c.program, c.esc), c.keys);
  }
  // The module letter, the print request with the output on, FOURIER's plot
  // keys for the printer; no "g" Enter for these tasks.
  EXPECT_EQ(stream({"PRINTER ON AUTOCORR VARS 3 STOP"}), kEsc + "s" + kF4 + kF4 + "x3\r\rca\r" + "p\r");
  // With both outputs on, the plot keys stand between the "f" Enter and the usual ending, and a
  // final "p" Enter closes the stream.
  EXPECT_EQ(stream({"PLOT ON PRINTER ON FOURIER VARS 1 STOP"}),
            kEsc + "s" + kF4 + kF4 + "x1\r\rf\r" + "a b \r g" + kEsc + "a b " + kFourierEnd + "p\r");
}

TEST_F(TimeSeriesTest, LagcorrSkipsTheWordBeforeItsSecondVariable) {
  ASSERT_EQ(verify({"LAGCORR X 1 Y 2"}), 0);
  // A copy, not a reference, so that the first record can still be compared after the second
  // verify has run.
  const task_record a = task(0);
  ASSERT_EQ(verify({"LAGCORR X = 1 Y = 2"}), 0);
  EXPECT_EQ(task(0).task_words[0], a.task_words[0]);
  EXPECT_EQ(task(0).task_words[1], a.task_words[1]);
  // The absolute numbers matter as well: if both spellings swapped the two variables in the same
  // way, the comparisons above would still pass.
  EXPECT_EQ(a.task_words[0], 1);
  EXPECT_EQ(a.task_words[1], 2);
  // The 2 is taken for the skipped word.
  EXPECT_EQ(verify({"LAGCORR X 1 2"}), msg_variable_expected);
}

TEST_F(TimeSeriesTest, ArimaTypesItsModel) {
  // The capital letters carry P and Q, the small ones PS and QS. The sixth case below sets only QS
  // to 1 and so expects P0, p0, Q0, q1.
  const std::string model = "P1\rp0\rQ1\rq0\r";
  // Optional parts slot into a fixed tail. LAMBDA 1 types "l1" and drops M, while LAMBDA 0.5 M 5
  // types "l.5" and then "5", without the leading zero. ITERATIONS goes between the two Enters
  // after the model, and FORECAST goes after the blank, before the last two Enters.
  const keys_case cases[] = {
      {"ARIMA VARS 1 P 1 PS 0 Q 1 QS 0", 7, "x1\r\ra" + model + "\r\r " "\r\r"},
      {"ARIMA VARS 1 / MDGAP 3 P 1 PS 0 Q 1 QS 0", 7, "x1\rm3\r\ra" + model + "\r\r \r\r"},
      {"ARIMA VARS 1 / LAMBDA 1 M 5 P 1 PS 0 Q 1 QS 0", 7, "x1\r\ra" "l1\r" + model + "\r\r \r\r"},
      {"ARIMA VARS 1 / LAMBDA 0.5 M 5 P 1 PS 0 Q 1 QS 0", 7, "x1\r\ra" "l.5\r5\r" + model + "\r\r \r\r"},
      {"ARIMA VARS 2 / MDGAP 1 / LAMBDA 0.5 M 5 / LAG1 1 D1 1 LAG2 12 D2 1 P 1 PS 0 Q 1 QS 0"
       " / SEASON 12 / BACKCAST 3 / ITERATIONS 20 / FORECAST 6",
       7, "x2\rm1\r\ra" "l.5\r5\r" "d1\r1\r12\r1\r" + model + "s12\rb3\r\ri20\r\r " "f6\r\r\r" "\r\r"},
      {"ARIMA VARS 2 / LAG1 1 D1 1 LAG2 0 D2 0 P 0 PS 0 Q 0 QS 1 / ITERATIONS 9", 7,
       "x2\r\ra" "d1\r1\r0\r0\r" "P0\rp0\rQ0\rq1\r" "\r" "i9\r\r " "\r\r"},
  };
  for (const keys_case& c : cases) {
    SCOPED_TRACE(c.program);
    EXPECT_EQ(task_keys(c.program, c.esc), c.keys);
  }
  // The print request appears twice in a row in the expected stream, after the blank that ends the
  // model keys.
  const std::string print = "pp\r" + kEsc;
  EXPECT_EQ(stream({"PLOT ON PRINTER ON ARIMA VARS 1 P 1 PS 0 Q 1 QS 0 STOP"}),
            kEsc + "s" + kF4 + kF4 + "x1\r\ra" + model + "\r\r " + print + print + "\r" + " \r  " + "\r" +
                "p\r");
}

TEST_F(TimeSeriesTest, ArimaKeepsItsOrdersInABlockOfItsOwn) {
  // The eight orders are all different, so two fields stored the wrong way round would show in the
  // comparison below.
  ASSERT_EQ(verify({"ARIMA VARS 2 / LAG1 1 D1 2 LAG2 12 D2 3 P 4 PS 5 Q 6 QS 7"}), 0);
  const task_record& t = task(0);
  // Not one list is used: nothing a list reader or the list emitters could
  // take for variables.
  for (const list_descriptor& l : t.lists) {
    EXPECT_EQ(l.kind, list_none);
    EXPECT_EQ(l.items, nullptr);
    EXPECT_EQ(l.count, 0);
  }
  // ASSERT stops the test here on a null block, before the cast and the reads that would
  // dereference it. The cast itself is valid only because the task is ARIMA.
  ASSERT_NE(t.extension, nullptr);
  const auto& o = *static_cast<const arima_orders*>(t.extension);
  EXPECT_EQ(std::vector<int>({o.lag1, o.d1, o.lag2, o.d2, o.p, o.ps, o.q, o.qs}),
            std::vector<int>({1, 2, 12, 3, 4, 5, 6, 7}));
  EXPECT_EQ(t.task_words[0], 2) << "differencing given, no LAMBDA";
  EXPECT_EQ(t.task_words[1], 2);
  // Without memory for the block the task is refused.
  reset_verifier();
  qor_test::set_program_text({"ARIMA VARS 2 P 4 PS 5 Q 6 QS 7"});
  task_memory_budget = 1;  // the record only
  // EXPECT lets the test go on after a failure, so the budget still returns to -1 on the next
  // line. An ASSERT would leave the function with the budget at 1.
  EXPECT_EQ(verify_text(), msg_memory_overflow);
  task_memory_budget = -1;
}

TEST_F(TimeSeriesTest, ChartsTypeTheirVariablesCodesAndLimits) {
  const std::string limits_x = "\r" "c10\r" "U3\r";
  // The second variable is typed first: SAMPLES 1 MEASURES 2 gives v2, then 1, whereas DEFECTS 4
  // SAMPLESIZE 5 keeps its order. A range is written out, so (1-3) becomes "1 2 3 " with a blank
  // after each code. In the X charts the X_ limits use small u and l, the R_, S_ and V_ limits the
  // capitals.
  const keys_case cases[] = {
      {"X_RCHART SAMPLES 1 (ALL) MEASURES 2 / AVERAGE 10 / V_UCL 3", 3, "vr" "v2\r1\r" "c*\r\r" + limits_x},
      {"X_SCHART SAMPLES = 1 (1-3) MEASURES = 2 / SIGMA 2 / X_UCL 9 / X_LCL 1 / S_UCL 4 / R_LCL 0.5", 3,
       "vs" "v2\r1\r" "c1 2 3 \r" "\r" "s2\ru9\rU4\rl1\rL.5\r"},
      {"X_VCHART SAMPLES 1 (4, 6) MEASURES 2", 3, "vv" "v2\r1\r" "c4 6 \r" "\r"},
      {"C_CHART DEFECTS 4 / UCL 5 / LCL 1", 3, "ac" "v4\r" "\r" "u5\rl1\r"},
      {"C_CHART DEFECTS = 4 / AVERAGE 2", 3, "ac" "v4\r" "\r" "c2\r"},
      {"U_CHART DEFECTS 4 SAMPLESIZE 5 / LCL 1", 3, "au" "v4\r5\r" "\r" "l1\r"},
      {"NP_CHART DEFECTS 4 SAMPLESIZE = 5 / AVERAGE 2 / UCL -3", 3, "an" "v4\r5\r" "\r" "c2\ru-3\r"},
      {"P_CHART DEFECTS 4 SAMPLESIZE 5", 3, "ap" "v4\r5\r" "\r"},
  };
  for (const keys_case& c : cases) {
    SCOPED_TRACE(c.program);
    EXPECT_EQ(task_keys(c.program, c.esc), c.keys);
  }
  // Each chart is requested twice. The X charts send "d" before each of their two pairs, and PLOT
  // ON adds a lone "p" at the very end.
  const std::string xp = "xp\r" + kEsc, rp = "rp\r" + kEsc, sp = "sp\r" + kEsc, dp = "dp\r" + kEsc;
  EXPECT_EQ(stream({"PRINTER ON X_RCHART SAMPLES 1 (1 2) MEASURES 2 STOP"}),
            kEsc + "q" + kF4 + kF4 + "vrv2\r1\rc1 2 \r\r" + "d" + xp + xp + "d" + rp + rp);
  EXPECT_EQ(stream({"PLOT ON PRINTER ON X_VCHART SAMPLES 1 (1 2) MEASURES 2 STOP"}),
            kEsc + "q" + kF4 + kF4 + "vvv2\r1\rc1 2 \r\r" + "d" + xp + xp + "d" + sp + sp + "p");
  EXPECT_EQ(stream({"PLOT ON PRINTER ON P_CHART DEFECTS 4 SAMPLESIZE 5 STOP"}),
            kEsc + "q" + kF4 + kF4 + "apv4\r5\r\r" + dp + dp + "p");
  EXPECT_EQ(stream({"PRINTER ON C_CHART DEFECTS 4 STOP"}), kEsc + "q" + kF4 + kF4 + "acv4\r\r" + dp + dp);
}

TEST_F(TimeSeriesTest, RefusalsGiveTheirMessageAtTheToken) {
  // Each row holds the program, the message number and the text found at the refused token, empty
  // at the end of the program. An option out of order gives 12 at its word while later options are
  // still possible, but 8 at the slash once the last option has been read: compare BACKCAST 3 /
  // SEASON with FORECAST 3 / SEASON. "/ LCL 2" is spelled out to tell the second LCL from the
  // first.
  expect_refusals({
      {"AUTOCORR X 3", 58, "X 3"},
      {"LAGCORR VARS 1", 104, "VARS"},
      {"LAGCORR X 1 2", 46, ""},
      {"AUTOCORR VARS 3 / MDGAP 2 / DANIEL AUTO", 12, "DANIEL"},
      {"AUTOCORR VARS 3 / FOO", 12, "FOO"},
      {"FOURIER VARS 1 / LAG 3", 12, "LAG"},
      {"FOURIER VARS 1 / DANIEL ON", 12, "ON"},
      {"AUTOCORR VARS 3 / LAG 2.5", 62, "2.5"},
      {"AUTOCORR VARS 3 / LAG 32767", 62, "32767"},
      {"AUTOCORR VARS 3 / LAG 12 / MDGAP 2", 8, "/ MDGAP"},
      {"ARIMA VARS 1 / P 1 PS 0 Q 1 QS 0", 12, "P 1"},
      {"ARIMA VARS 1 / LAMBDA 1 5", 105, "5"},
      {"ARIMA VARS 1 / LAG1 1 LAG2", 106, "LAG2"},
      {"ARIMA VARS 1 / LAG1 1 D1 0 D2", 107, "D2"},
      {"ARIMA VARS 1 / LAG1 1 D1 0 LAG2 0 P", 108, "P"},
      {"ARIMA VARS 1 Q 1", 109, "Q"},
      {"ARIMA VARS 1 P 1 Q 1", 110, "Q"},
      {"ARIMA VARS 1 P 1 PS 1 QS 1", 111, "QS"},
      {"ARIMA VARS 1 P 1 PS 1 Q 1 SEASON 2", 112, "SEASON"},
      {"ARIMA VARS 1 P 1 PS 1 Q 1 QS 1 / SEASON 1 / PLOT ON", 12, "PLOT"},
      {"ARIMA VARS 1 P 1 PS 1 Q 1 QS 1 / FORECAST 3 / SEASON 1", 8, "/ SEASON"},
      {"ARIMA VARS 1 P 1 PS 1 Q 1 QS 1 / BACKCAST 3 / SEASON 1", 12, "SEASON"},
      {"X_RCHART MEASURES 2", 103, "MEASURES"},
      {"X_RCHART SAMPLES 1 (1) MEASURES 2", 47, ")"},
      {"X_RCHART SAMPLES 1 (1-21) MEASURES 2", 84, "21"},
      {"X_RCHART SAMPLES 1 (1 2) DEFECTS 2", 100, "DEFECTS"},
      {"X_RCHART SAMPLES 1 (1 2) MEASURES 2 / UCL 3", 12, "UCL"},
      {"X_RCHART SAMPLES 1 (1 2) MEASURES 2 / SIGMA 1 / AVERAGE 2", 12, "AVERAGE"},
      {"X_RCHART SAMPLES 1 (1 2) MEASURES 2 / R_LCL 1 / AVERAGE 2", 8, "/ AVERAGE"},
      {"C_CHART SAMPLES 1", 101, "SAMPLES"},
      {"C_CHART DEFECTS 1 / SIGMA 2", 12, "SIGMA"},
      {"C_CHART DEFECTS 4 / UCL 5 / LCL 1 / AVERAGE 2", 8, "/ AVERAGE"},
      {"U_CHART DEFECTS 4 SAMPLESIZE 5 / LCL 1 / UCL 2", 8, "/ UCL"},
      {"NP_CHART DEFECTS 4 SAMPLESIZE 5 / AVERAGE 3 / LCL 1 / SIGMA 2", 8, "/ SIGMA"},
      {"P_CHART DEFECTS 4 SAMPLESIZE 5 / LCL 1 / LCL 2", 8, "/ LCL 2"},
      {"U_CHART DEFECTS 4 / LCL 1", 102, "/"},
      {"NP_CHART DEFECTS 4 SAMPLESIZE 5 / X_UCL 1", 12, "X_UCL"},
  });
}

TEST_F(TimeSeriesTest, StatementsCutAtAnyTokenGiveTheMessageOfWhatIsMissing) {
  // Entry n is the result when only the first n tokens are kept, and the last entry is the whole
  // statement. Here AUTOCORR alone gives 58, VARS and "=" give 46, and the variable completes the
  // task, hence 0. A bare slash then gives 12 and MDGAP without its number 73.
  expect_cuts("AUTOCORR VARS = 3 / MDGAP 2 / LAG 12", {58, 46, 46, 0, 12, 73, 0, 12, 73, 0});
  expect_cuts("LAGCORR X 1 Y 2 / LAG 3", {104, 46, 46, 46, 0, 12, 73, 0});
  expect_cuts("FOURIER VARS 1 / DANIEL = AUTO", {58, 46, 0, 12, 12, 12, 0});
  // No zero appears before QS has its number, because P, PS, Q and QS are all required. Each one
  // that is absent has its own message, 109 to 112.
  expect_cuts("ARIMA VARS 1 / MDGAP 2 / LAMBDA 0.5 M 2 / LAG1 1 D1 0 LAG2 0 D2 0 P 1 PS 0 Q 1 QS 0"
              " / SEASON 12 / FORECAST 4",
              {58, 46, 109, 12, 73, 109, 12, 73, 105, 73, 109, 12, 73, 106, 73, 107, 73, 108,
               73, 109, 73, 110, 73, 111, 73, 112, 73, 0, 12, 73, 0, 12, 73, 0});
  expect_cuts("X_RCHART SAMPLES = 1 ( 1 2 ) MEASURES = 2 / AVERAGE 10 / SIGMA 2 / X_UCL 9 / X_LCL 1"
              " / R_UCL 4 / R_LCL 0",
              {103, 46, 46, 45, 50, 50, 50, 100, 46, 46, 0, 12, 73, 0, 12, 73, 0, 12, 73, 0, 12, 73, 0, 12, 73, 0,
               12, 73, 0});
  expect_cuts("C_CHART DEFECTS 1 / AVERAGE 2 / UCL 3 / LCL 1", {101, 46, 0, 12, 73, 0, 12, 73, 0, 12, 73, 0});
  // Unlike C_CHART above, this chart is not complete after DEFECTS 1: the cut there gives 102
  // until SAMPLESIZE follows.
  expect_cuts("U_CHART DEFECTS 1 SAMPLESIZE 2 / LCL 1", {101, 46, 102, 46, 0, 12, 73, 0});
}

TEST_F(TimeSeriesTest, NamedVariablesComeFromTheDictionary) {
  qor_test::fake_dictionary::install();
  program_state.verifier_options = 7;
  // AGE resolves to variable 1 and GENDER to 2, so the keys equal those of the numeric form X = 1
  // Y = 2.
  EXPECT_EQ(task_keys("LAGCORR X AGE Y = GENDER", 5), "x1\ryy2\r\rcc\r");
  // SAMPLESIZE is read without the expect-variable flag: BY stays a keyword.
  EXPECT_EQ(verify({"U_CHART DEFECTS BY SAMPLESIZE BY"}), 46);
  EXPECT_EQ(task_keys("U_CHART DEFECTS BY SAMPLESIZE 3", 3), "au" "v3\r3\r" "\r");
  EXPECT_EQ(verify({"AUTOCORR VARS 21"}), 27) << "20 variables in the file";
}

}  // namespace
