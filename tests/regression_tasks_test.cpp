// REGRESSION, LOGIT, PROBIT, NONLINEAR and LAGS: program text to stream
// bytes, the refusals that matter, and cut statements.
#include <gtest/gtest.h>

#include <string>

#include "qpl/args.h"
#include "qpl/executor.h"
#include "qpl/tasks.h"
#include "qpl/tasks/regression.h"
#include "support/task_stream.h"

using namespace qor;
using qor_test::repeat_keys;
using refusal_case = qor_test::text_refusal_case;
using stream_case = qor_test::text_stream_case;

namespace {

using qor_test::kEsc;
using qor_test::kF4;
const std::string& kOn = qor_test::kPrinterOn;
constexpr auto& req = qor_test::print_requests;

class RegressionTasksTest : public qor_test::task_stream_test {};

TEST_F(RegressionTasksTest, RegressionStreams) {
  expect_text_streams({
      // The dependent and independent lists typed as one entry, then again
      // as two; no output: Enter alone at the end and three Esc keys.
      {"REGR DEP = 4 INDEP = 1-3 / CASEWISE",
       kEsc + "r" + "v4 1-3 \r" + "\r" + "\r" + "v4 \r1-3 \r" + "\r" + repeat_keys(kEsc, 3) + "4"},
      {"REGR DEP 4 INDEP 1-3 / METHOD FORWARD FOUT = 0.5 STOP", kEsc + "r" + "v4 1-3 \r\r\r" + "mf\r.5\r" + "v4 \r1-3 \r\r"},
      {"REGR DEP 4 INDEP 1 / RESIDUAL YES", kEsc + "r" + "v4 1 \r\r\r" + "v4 \r1 \r" + "\r\r" + repeat_keys(kEsc, 3) + "4"},
      {"REGR DEP 4 INDEP 1 / MEANSUBST STOP", kEsc + "r" + "dv4 1 \r\r\r" + "v4 \r1 \r\r"},
      {"REGR DEP ALL INDEP 1 STOP", kEsc + "r" + "v*\r1 \r\r\r" + "v*\r\r1 \r\r"},
      // With the output on: the print requests, "x" and two Esc keys.
      {"PRINTER ON REGR DEP 5 INDEP 1-3 / VARS 1-5 / METHOD BACKWARD FIN 0.5 FOUT 0.25 MAXSTEPS 7 / "
       "INTERCEPT NO / TOLERANCE 0.125 / RESIDUAL YES / PAIRWISE / PRINT ALL",
       kEsc + "r" + kOn + "dd" + "v1-5 \r" + "\r" + req("mr") + "\r" + "mmf.5\r.25\rn7\r" + "i" + "t.125\r" +
           "v5 \r1-3 \r" + "xs\r" + repeat_keys(kEsc, 2) + "4"},
      {"PRINTER ON REGR DEP 5 INDEP 1 / METHOD STANDARD / INTERCEPT YES / PRINT MEANS STOP",
       kEsc + "r" + kOn + "v5 1 \r\r" + req("m") + "\r" + "v5 \r1 \r" + "x\r"},
      {"PRINTER ON REGR DEP 5 INDEP 1 / METHOD FORWARD MAXSTEPS 3 / PRINT CORR STOP",
       kEsc + "r" + kOn + "v5 1 \r\r" + req("r") + "\r" + "mn3\r" + "v5 \r1 \r" + "x\r"},
  });
}

TEST_F(RegressionTasksTest, EstimationStreams) {
  expect_text_streams({
      // Four parameters for three variables, the one START value filling them.
      {"LOGIT INDEP 1-3 DEP 5 / START = ( 0.5 )",
       kEsc + "o" + "v1-3 \rp5\r" + "\r" + "snn" + repeat_keys(".5\r", 4) + "\r" + "\r " + repeat_keys(kEsc, 2) + "4"},
      {"LOGIT INDEP 1 DEP 2 / LOSS LEASTSQ / ITERATIONS 0 STOP", kEsc + "o" + "v1 \rp2\r" + "\r" + "\r "},
      {"PLOT ON PRINTER ON PROBIT INDEP 1 2 DEP 3 / LOSS MAXL / COUNTS 4 / MEANSUBST / PRINT MEANS / "
       "ITERATIONS 50 / CONVERG 0.25 / METHOD SIMPLEX / START ( 1 ) / STEP ( 0.5 , 1 , 2 ) / PLOT STOP",
       kEsc + "o" + kOn + "m" + "v1 2 \rp3\ric4\rl" + "d\r" + req("m") + "i50\r" + "c.25\r" + "e3\r" +
           "snn1\r1\r1\r\r" + "pnn.5\r1\r2\r\r" + "\r " + req("pcc") + "124"},
      // PLOT without the printer types nothing for it.
      {"PROBIT INDEP 1 DEP 3 / CASEWISE / METHOD QUASIN / PLOT STOP", kEsc + "o" + "mv1 \rp3\r" + "\r" + "e1\r" + "\r "},
      {"NONLIN FUNCTION = 'A*X' / NPAR 2 / START ( 1 2 )",
       kEsc + "o" + "mmfA*X\ry" + "\r\r" + "y" + "\r" + "snn1\r2\r\r" + "\r " + repeat_keys(kEsc, 2) + "4"},
      {"NONLIN FUNCTION 'F' / LOSS 'L' / ITERATIONS 0 / METHOD HOOKEJ STOP", kEsc + "o" + "mmfF\ryL\ry" + "\r" + "e5\r" + "\r "},
      {"NONLIN FUNCTION 'F' / LOSS 'L' / METHOD ROSENB STOP", kEsc + "o" + "mmfF\ryL\ry" + "\r" + "e7\r" + "\r "},
  });
}

TEST_F(RegressionTasksTest, LagsStreams) {
  expect_text_streams({
      {"LAGS DEP 1 INDEP 2", kEsc + "h" + "v1\r2\r" + "\r" + repeat_keys(kEsc, 2) + "4"},
      {"PRINTER ON LAGS DEP = 1 INDEP = 2 / LAG 3 / METHOD ALMON = 2 / PRINT MEANS STOP",
       kEsc + "h" + kOn + "v1\r2\r" + "l3\r" + "mp2\r" + "\r" + req("drva")},
      {"PRINTER ON LAGS DEP 1 INDEP 2 / METHOD UNCONSTRAINED STOP", kEsc + "h" + kOn + "v1\r2\r\r" + req("rv")},
  });
}

TEST_F(RegressionTasksTest, Refusals) {
  expect_text_refusals({
      {"REGR INDEP = 1-3 DEP = 4", 88, "INDEP"},
      {"REGR DEP = 4 VARS 1-3", 87, "VARS"},
      // The options in their order: METHOD comes before CASEWISE.
      {"REGR DEP 4 INDEP 1-3 / CASEWISE / METHOD STANDARD", 12, "METHOD"},
      {"REGR DEP 4 INDEP 1 / METHOD SIMPLEX", 12, "SIMPLEX"},
      {"REGR DEP 4 INDEP 1 / INTERCEPT ON", 12, "ON"},
      {"REGR DEP 4 INDEP 1 / RESIDUAL 1", 12, "1", "RESIDUAL"},
      {"REGR DEP 4 INDEP 1 / PRINT BRIEF", 12, "BRIEF"},
      {"REGR DEP 4 INDEP 1 / FOO", 12, "FOO"},
      {"REGR DEP 4 INDEP 1 / METHOD FORWARD MAXSTEPS 2.5", 62, "2.5"},
      {"REGR DEP 4 INDEP 1 / TOLERANCE X", 73, "X"},
      {"LOGIT DEP 5 INDEP 1", 87, "DEP"},
      {"LOGIT INDEP 1 COUNTS 5", 88, "COUNTS"},
      {"LOGIT INDEP ALL DEP 5 / START = ( 0 )", 126, "START"},
      {"LOGIT INDEP 1-3 DEP 5 / START = ( 1 , 2 )", 95, ")"},
      {"LOGIT INDEP 1-3 DEP 5 / START = ( 1 2 3 4 5 )", 95, "5 )"},
      {"LOGIT INDEP 1 DEP 5 / STEP 1", 45, "1", "STEP"},
      {"LOGIT INDEP 1 DEP 5 / NPAR 3", 12, "NPAR"},
      {"LOGIT INDEP 1 DEP 5 / LOSS SIMPLEX", 12, "SIMPLEX"},
      {"LOGIT INDEP 1 DEP 5 / PRINT ALL", 94, "ALL"},
      {"LOGIT INDEP 1 DEP 5 / METHOD STANDARD", 12, "STANDARD"},
      {"LOGIT INDEP 1 DEP 5 / PLOT / CASEWISE", 8, "/ CASEWISE"},
      {"PROBIT INDEP 1 DEP 5 / COUNTS 5 / LOSS MAXL", 12, "LOSS"},
      // NONLINEAR names no message of its own for a missing FUNCTION.
      {"NONLIN 'F'", 87, "'F'"},
      {"NONLIN FUNCTION 5", 96, "5"},
      {"NONLIN FUNCTION '" + std::string(41, 'F') + "'", 97, "'"},
      {"NONLIN FUNCTION 'F' / LOSS X", 96, "X"},
      {"NONLIN FUNCTION 'F' / START ( 1 )", 126, "START"},
      {"NONLIN FUNCTION 'F' / NPAR 2.5", 62, "2.5"},
      {"LAGS INDEP 2", 88, "INDEP"},
      {"LAGS DEP 1 2", 87, "2"},
      {"LAGS DEP 1 INDEP 2 / PRINT ALL", 94, "ALL"},
      {"LAGS DEP 1 INDEP 2 / METHOD SIMPLEX", 12, "SIMPLEX"},
      {"LAGS DEP 1 INDEP 2 / MEANS", 12, "MEANS"},
      {"LAGS DEP 1 INDEP 2 / LAG 3 /", 12, ""},
  });
}

TEST_F(RegressionTasksTest, NparMustBeOneToThreeHundred) {
  // START and STEP hold NPAR reals each: a count outside 1..300 is refused
  // before anything is stored or allocated.
  expect_text_refusals({
      {"NONLIN FUNCTION 'F' / NPAR 0", 128, ""},
      {"NONLIN FUNCTION 'F' / NPAR 301", 128, ""},
      {"NONLIN FUNCTION 'F' / NPAR = - 1 / START ( 1 )", 128, "/ START"},
      {"NONLIN FUNCTION 'F' / NPAR 32766 / START ( 1 )", 128, "/ START"},
  });
  EXPECT_EQ(verify_line("NONLIN FUNCTION 'F' / NPAR 1 / START ( 2 )"), 0);
  EXPECT_EQ(verify_line("NONLIN FUNCTION 'F' / NPAR 300 / START ( 2 ) / STEP ( 1 )"), 0);
  const task_record& t = *task_table.tasks[0];
  EXPECT_EQ(t.task_words[5], 300);
  ASSERT_NE(t.extension, nullptr);
  ASSERT_NE(t.extension2, nullptr);
  EXPECT_EQ(static_cast<const double*>(t.extension)[299], 2);
  EXPECT_EQ(static_cast<const double*>(t.extension2)[299], 1);
}

TEST_F(RegressionTasksTest, LagsStepsOverATrailingSlash) {
  // After PRINT MEANS a "/" is stepped over, so the next statement starts
  // behind it; after any other option a "/" asks for a further option.
  ASSERT_EQ(verify_line("LAGS DEP 1 INDEP 2 / PRINT MEANS / DESC VARS ALL"), 0);
  EXPECT_EQ(task_table.task_count, 2);
  EXPECT_EQ(verify_line("LAGS DEP 1 INDEP 2 / PRINT MEANS /"), 0);
  expect_refused("LAGS DEP 1 INDEP 2 / PRINT MEANS / / DESC VARS ALL", 8, "/ DESC");
  expect_refused("REGR DEP 1 INDEP 2 / PRINT MEANS / DESC VARS ALL", 8, "/ DESC");
}

TEST_F(RegressionTasksTest, ALogitStartOf301RealsIsTypedWhole) {
  // 300 independent variables give 301 parameters: the START block of
  // 301 reals goes far past the task's first 1,000 key bytes.
  const std::string program = "LOGIT INDEP 1-300 DEP 1 / START ( 0.5 ) / STEP ( 1 ) STOP";
  const std::string out = stream_of(program);
  const std::string expected = kEsc + "o" + "v1-300 \rp1\r" + "\r" + "snn" + repeat_keys(".5\r", 301) + "\r" +
                               "pnn" + repeat_keys("1\r", 301) + "\r" + "\r ";
  EXPECT_EQ(out, expected);
  EXPECT_GT(out.size(), static_cast<size_t>(kTaskKeyBufferBytes));
  // Without the memory for the larger buffer the stream is refused with
  // the memory message, and no part of the task's block is written.
  qor_test::script_keys(" ");
  key_memory_budget = 0;
  std::string cut;
  auto sink = [](void* context, const uint8_t* bytes, int32_t, int32_t count) {
    static_cast<std::string*>(context)->append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
    return 0;
  };
  EXPECT_EQ(write_stream(sink, &cut), 1);
  key_memory_budget = -1;
  EXPECT_TRUE(qor_test::was_shown(" Memory allocation problem."));
  EXPECT_EQ(cut, kEsc);
}

TEST_F(RegressionTasksTest, StatementsCutAtAnyTokenAreRefusedThere) {
  const char* const programs[] = {
      "REGR DEP = 4 INDEP = 1 - 3 / VARS 1 - 5 / METHOD BACKWARD FIN = 0.5 FOUT 0.25 MAXSTEPS 7 / INTERCEPT = NO "
      "/ TOLERANCE 0.125 / RESIDUAL YES / PAIRWISE / PRINT = ALL",
      "PROBIT INDEP = 1 2 DEP = 3 / LOSS = MAXL / COUNTS = 4 / MEANSUBST / PRINT MEANS / ITERATIONS = 50 / "
      "CONVERG = 0.25 / METHOD = SIMPLEX / START = ( 1 ) / STEP = ( 0.5 , 1 , 2 ) / PLOT",
      "NONLIN FUNCTION = 'A*X' / LOSS = 'L' / NPAR = 2 / START ( 1 2 )",
      "LAGS DEP = 1 INDEP = 2 / LAG = 3 / METHOD = ALMON = 2 / PRINT MEANS /",
  };
  for (const char* p : programs) expect_cuts_refused_at_the_end(p);
}

}  // namespace
