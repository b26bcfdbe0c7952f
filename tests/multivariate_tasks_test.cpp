// MANOVA, CANON, FACTOR, RELIABILITY, LOGLINEAR, JOINING, K_MEANS,
// DISCRIMINANT and MDSCALING: program text to stream bytes, the refusals
// that matter, and cut statements.
#include <gtest/gtest.h>

#include <string>

#include "qpl/tasks.h"
#include "qpl/tasks/multivariate.h"
#include "support/task_stream.h"

using namespace qor;
using qor_test::repeat_keys;
using refusal_case = qor_test::text_refusal_case;
using stream_case = qor_test::text_stream_case;

namespace {

using qor_test::kEsc;
using qor_test::kF1;
using qor_test::kF4;
using qor_test::kLeft;
using qor_test::kRight;
const std::string& kOn = qor_test::kPrinterOn;
constexpr auto& req = qor_test::print_requests;

class MultivariateTasksTest : public qor_test::task_stream_test {
 protected:
  void SetUp() override {
    task_stream_test::SetUp();
    // MDSCALING refuses a matrix file that does not exist (message 39 for 'NOSUCH' below), so
    // MAT.DAT must be there before a statement that names it can pass.
    qor_test::write_file("MAT.DAT", "a distance matrix");
  }
};

TEST_F(MultivariateTasksTest, ManovaStreams) {
  // Each row pairs a program with the exact keys it must produce. A program without STOP ends by
  // backing out with Esc and typing "4"; one with STOP leaves that tail off. Grouping variables
  // are typed ahead of the dependent ones, and their codes follow after "o", with ALL as "*". A
  // range of codes is written out, so ( 1 - 3 ) becomes "1 2 3 ", while a range of variables stays
  // "1-4". PRINT ALL asks for "mspc", which is MEANS ("ms") and CORR ("pc") together.
  expect_text_streams({
      {"MANOVA VARS 1-6 / REPEATED 'A' ( 2 ) 'B' ( 3 )",
       kEsc + "a" + "v\r" + "1-6 \r" + "w2\r A\r2\r B\r3\r\r" + "\r" + repeat_keys(kEsc, 2) + "4"},
      {"PRINTER ON MANOVA VARS 1-4 / GROUPS 7 ( 1 2 ) 8 ( ALL ) / COVARIATES 9 10 / PRINT ALL STOP",
       kEsc + "a" + kOn + "v7 8 \r" + "1-4 \r" + "o1 2 \r*\r\r" + "c9 10 \r" + "\r" + "d" + req("mspc") + kEsc + "a" +
           req("x")},
      {"PRINTER ON MANOVA VARS 1-4 / GROUPS 7 ( 1 - 3 ) / PRINT MEANS STOP",
       kEsc + "a" + kOn + "v7 \r1-4 \ro1 2 3 \r\r" + "d" + req("ms") + kEsc + "a" + req("x")},
      {"PRINTER ON MANOVA VARS 1-4 / GROUPS 7 ( 1 2 ) / PRINT CORR STOP",
       kEsc + "a" + kOn + "v7 \r1-4 \ro1 2 \r\r" + "d" + req("pc") + kEsc + "a" + req("x")},
      // Two covariates and a level product of 2: one Enter more.
      {"MANOVA VARS 1-4 / REPEATED 'T' ( 2 ) / COVARIATES 5 6 STOP", kEsc + "a" + "v\r1-4 \rc5 6 \rw1\r T\r2\r\r" + "\r\r"},
      {"MANOVA VARS 1-4 / REPEATED 'T' ( 2 ) / COVARIATES 5-7 STOP", kEsc + "a" + "v\r1-4 \rc5-7 \rw1\r T\r2\r\r" + "\r"},
  });
}

TEST_F(MultivariateTasksTest, CanonFactorAndReliabilityStreams) {
  // CANON types its variables twice, first as one list and then as the two sides of BY, so "1-3
  // 4-5" comes back as "1-3" and "4-5". In FACTOR the rotation is one letter after "r": "a" for
  // VARIMAX, "u" for QUARTIMAX, "r" for BIQUARTIMAX and "i" for EQUIMAX; with no ROTATION that
  // step is left out. The rows without METHOD type "v", as METHOD COMPONENTS does. Print requests
  // appear only in the rows with PRINTER ON.
  expect_text_streams({
      {"CANON VARS 1 BY 2", kEsc + "c" + "v1 2 \r" + "\r" + "\r" + "v1 \r2 \r" + "\r" + repeat_keys(kEsc, 3) + "4"},
      {"PRINTER ON CANONICAL VARS 1-3 BY 4-5 / MEANSUBST / PRINT ALL STOP",
       kEsc + "c" + kOn + "v1-3 4-5 \r" + "d\r" + req("mr") + "\r" + "v1-3 \r4-5 \r" + "\r" + req("rrrewwffffc")},
      {"PRINTER ON CANON VARS 1 BY 2 / CASEWISE / PRINT CORR STOP",
       kEsc + "c" + kOn + "v1 2 \r\r" + req("r") + "\r" + "v1 \r2 \r\r" + req("rrrewwffffc")},
      {"FACTOR VARS ALL / METHOD FACTORS = 3",
       kEsc + "f" + "v*\r\r" + "\r" + "\r" + "\r" + "r\r\r" + "k3\r" + "eaebf" + kEsc + "ll" + kEsc + kEsc +
           repeat_keys(kEsc, 3) + "4"},
      {"PRINTER ON FACTOR VARS 1-5 / METHOD COMPONENTS / ROTATION VARIMAX / PAIRWISE / PRINT ALL STOP",
       kEsc + "f" + kOn + "v1-5 \r" + "d\r" + "\r" + "r" + req("mc") + kEsc + "\r" + "v\r" + "eaebf" + req("d") + kEsc +
           "ll" + req("t") + kEsc + kEsc + "ra\r " + "l" + req("t") + kEsc + kEsc + kEsc},
      {"PRINTER ON FACTOR VARS 1-5 / METHOD FACTORS / ROTATION QUARTIMAX / PRINT MEANS STOP",
       kEsc + "f" + kOn + "v1-5 \r" + "\r" + "\r" + "r" + req("m") + kEsc + "\r" + "r" + req("d") + "\r\r" + "eaebf" +
           req("d") + kEsc + "ll" + req("t") + kEsc + kEsc + "ru\r " + req("t") + kEsc},
      {"FACTOR VARS 1-5 / ROTATION BIQUARTIMAX / PRINT CORR STOP",
       kEsc + "f" + "v1-5 \r\r\r" + "r" + kEsc + "\r" + "v\r" + "eaebf" + kEsc + "ll" + kEsc + kEsc + "rr\r " + "l" +
           kEsc + kEsc + kEsc},
      {"FACTOR VARS 1-5 / ROTATION EQUIMAX STOP",
       kEsc + "f" + "v1-5 \r\r\r\r" + "v\r" + "eaebf" + kEsc + "ll" + kEsc + kEsc + "ri\r l" + kEsc + kEsc + kEsc},
      {"RELIAB VARS 1-6 / FIRST 1-3 SECOND 4-6 / MEANSUBST", kEsc + "e" + "cv1-6 \r" + "d" + "s1-3 \r4-6 \r" + kEsc + "4"},
      {"PRINTER ON RELIABILITY VARS 1-4 / CASEWISE STOP", kEsc + "e" + kOn + "cxv1-4 \r" + "\r"},
  });
}

TEST_F(MultivariateTasksTest, LoglinearStreams) {
  // The kind of input is reached by repeating "i": not at all for RAWDATA, once for CODES, twice
  // for FREQUENCIES with FACTORS. A missing or extra "i" would therefore send the lists that
  // follow to the wrong kind of input. PLOT ON adds the final "1" in the last row, which the other
  // RAWDATA row does not have.
  expect_text_streams({
      {"LOGLIN INPUT CODES FREQUENCIES 5 GROUPS 1 ( 1 2 ) 2 ( ALL )",
       kEsc + "l" + "iv1 2 \r" + "c1 2 \r*\r\r" + "f5\r" + "\r" + "b\r\rm\r" + repeat_keys(kEsc, 3) + "4"},
      {"PRINTER ON LOGLINEAR INPUT = RAWDATA GROUPS = 1 ( 1 - 3 ) 2 ( 1 2 ) STOP",
       kEsc + "l" + kOn + "v1 2 \r" + "c1 2 3 \r1 2 \r" + "\r" + "o\r\r\r" + req("aa") + "b\r\rm\r" + "my"},
      // The factor levels are typed before each name.
      {"LOGLIN INPUT FREQUENCIES FACTORS 'A' ( 2 ) 'B' ( 2 ) VARS 1-4",
       kEsc + "l" + "iiv1-4 \r" + "t2\r" + "2\rA\r" + "2\rB\r" + "\r" + "b\r\rm\r" + repeat_keys(kEsc, 3) + "4"},
      {"PLOT ON PRINTER ON LOGLIN INPUT RAWDATA GROUPS 1 ( 1 2 ) STOP",
       kEsc + "l" + kOn + "v1 \rc1 2 \r\r" + "o\r\r\r" + req("aa") + "b\r\rm\r" + "my" + "1"},
  });
}

TEST_F(MultivariateTasksTest, ClusteringStreams) {
  // Distance and linkage are also chosen by repeating a key, so the number of letters is what
  // matters. "s" is pressed twice for CHEBYSHEV, three times for POWER and four for PERC; "a" not
  // at all for SINGLE, twice for UNWEIGHTED AVERAGE, five times for WEIGHTED CENTROID and six for
  // WARD. POWER ( 2 , 3 ) types both "p2" and "r3", but POWER ( 0 2 ) types only "r2": a zero is
  // not sent. CLUSTER CASES adds a "c", CLUSTER VARS adds nothing.
  expect_text_streams({
      {"JOINING VARS 1-5 / DISTANCE CHEBYSHEV", kEsc + "k" + "ss" + "v1-5 \r" + kEsc + "4"},
      {"JOINING VARS 1-5 / LINKAGE SINGLE / CASEWISE STOP", kEsc + "k" + "v1-5 \r"},
      {"JOINING VARS 1-5 / DISTANCE PERC / LINKAGE UNWEIGHTED AVERAGE STOP", kEsc + "k" + "ssss" + "aa" + "v1-5 \r"},
      {"PRINTER ON JOINING VARS ALL / CLUSTER CASES / DISTANCE POWER ( 2 , 3 ) / LINKAGE WEIGHTED CENTROID / "
       "MEANSUBST STOP",
       kEsc + "k" + kOn + "x" + "sss" + "p2\r" + "r3\r" + "aaaaa" + "d" + "c" + "v*\r\r" + "\r"},
      {"JOINING VARS 1 / CLUSTER VARS / DISTANCE POWER ( 0 2 ) / LINKAGE WARD STOP", kEsc + "k" + "sss" + "r2\r" + "aaaaaa" + "v1 \r"},
      {"K_MEANS VARS 1-3", kEsc + "k" + "mmv1-3 \r" + kEsc + "4"},
      {"PRINTER ON K_MEANS VARS 1-3 / CLUSTER CASES / NCLUSTER 4 / ITERATIONS 10 / MEANSUBST STOP",
       kEsc + "k" + kOn + "mm" + "x" + "c" + "n4\r" + "t10\r" + "d" + "v1-3 \r" + "\r"},
  });
}

TEST_F(MultivariateTasksTest, DiscriminantStreams) {
  // "m" steps through the methods: FORWARD takes one and BACKWARD two. A limit that is not given
  // is passed with a bare Enter, so FIN 0.5 alone gives ".5" and then Enter, and FOUT 0.5 alone
  // gives Enter and then ".5". Numbers below one are typed without their leading zero. PRIOR EQUAL
  // differs from PRIOR SIZE by the extra "p" after "m".
  expect_text_streams({
      // Three codes and four variables: the classification block.
      {"PRINTER ON DISC GROUPS 9 ( 1 , 2 , 3 ) VARS 1-4 STOP",
       kEsc + "i" + kOn + "v9\r1-4 \rc1 2 3 \r\r" + "\r" + req("s") + "c" + req("cffrm") + kEsc + req("f")},
      {"PRINTER ON DISC GROUPS 9 ( 1 , 2 ) VARS 1-4 STOP", kEsc + "i" + kOn + "v9\r1-4 \rc1 2 \r\r" + "\r" + req("sf")},
      {"PRINTER ON DISCRIMINANT GROUPS = 9 ( 1 2 ) VARS 1-4 / METHOD STANDARD CLASSIFICATION PRIOR = EQUAL / "
       "TOLERANCE 0.5 / MEANSUBST / PRINT MEANS STOP",
       kEsc + "i" + kOn + "v9\r1-4 \rc1 2 \rm\r" + "c" + req("ms") + kEsc + "\r" + req("iddd") + req("f") + "mp\rp\r" +
           kEsc},
      {"PRINTER ON DISC GROUPS 9 ( 1 2 ) VARS 1-4 / METHOD STANDARD CLASSIFICATION PRIOR SIZE / PRINT ALL STOP",
       kEsc + "i" + kOn + "v9\r1-4 \rc1 2 \r\r" + "c" + req("mspc") + kEsc + "\r" + req("iddd") + req("f") + "m\rp\r" +
           kEsc},
      {"DISC GROUPS 9 ( ALL ) VARS 1-4 / METHOD FORWARD FIN 0.5 MAXSTEPS 3",
       kEsc + "i" + "v9\r1-4 \rc*\r\r" + "\r" + "mf.5\r\rn3\r" + "\r" + repeat_keys(kEsc, 3) + "4"},
      {"DISC GROUPS 9 ( 1 2 ) VARS 1 / METHOD BACKWARD FOUT 0.5 / PRINT CORR STOP",
       kEsc + "i" + "v9\r1 \rc1 2 \r\r" + "mmf\r.5\r" + "\r"},
  });
}

TEST_F(MultivariateTasksTest, MdscalingStreams) {
  const std::string plot_start = "p" + kRight + " p" + kEsc + "d p\r" + kEsc + "p" + kLeft + " ";
  // The keys for a single plot, repeated once for each pair of dimensions: three dimensions give 3
  // * 2 / 2 = 3 plots. Without DIMENSIONS there is one plot, as for two dimensions.
  const std::string one_plot = "\r\r\r*" + kEsc;
  expect_text_streams({
      {"MDS MATRIX = 'MAT.DAT'", kEsc + "m" + kF1 + "MAT.DAT\r" + "\r" + kEsc + " " + repeat_keys(kEsc, 3) + "4"},
      {"PLOT ON PRINTER ON MDS MATRIX 'MAT.DAT' / VARS 1-4 / DIMENSIONS 3 / ITERATIONS 20 STOP",
       kEsc + "m" + kOn + kF1 + "MAT.DAT\r" + "c1-4 \r" + "d3\r" + "i\r20\r" + "\r" + "p\r" + kEsc + " " + plot_start +
           repeat_keys(one_plot, 3) + kEsc},
      {"PLOT ON PRINTER ON MDS MATRIX 'MAT.DAT' STOP",
       kEsc + "m" + kOn + kF1 + "MAT.DAT\r" + "\r" + "p\r" + kEsc + " " + plot_start + one_plot + kEsc},
      // Without the PLOT setting the plots are not asked for.
      {"PRINTER ON MDS MATRIX 'MAT.DAT' / DIMENSIONS 4 STOP", kEsc + "m" + kOn + kF1 + "MAT.DAT\r" + "d4\r" + "\r" + "p\r" + kEsc + " "},
  });
}

TEST_F(MultivariateTasksTest, Refusals) {
  // Each row gives the program, the message number and the text at which the refusal must point. A
  // fourth string is needed where that text occurs more than once: it names something just before
  // the place meant, as "ITER" does for an X that also occurs in MATRIX. Options have a fixed
  // order, so GROUPS after REPEATED or DISTANCE after LINKAGE is refused as an unknown word would
  // be, with 12. In the first row five variables do not fit the 2 * 3 = 6 levels, while VARS 1-6
  // passes in ManovaStreams.
  expect_text_refusals({
      {"MANOVA VARS 1-5 / REPEATED 'A' ( 2 ) 'B' ( 3 )", 93, ""},
      {"MANOVA VARS 1-6", 92, ""},
      {"MANOVA VARS 1-6 / COVARIATES 7", 92, ""},
      {"MANOVA VARS ALL / REPEATED 'T' ( 2 )", 93, ""},
      {"MANOVA VARS 1-6 / GROUPS 1 ( 1 2 ) / COVARIATES ALL", 91, ""},
      {"MANOVA VARS 1-6 / REPEATED 'ABCDEFGHI' ( 2 )", 28, "'ABC"},
      {"MANOVA VARS 1-6 / REPEATED 'A' 2", 45, "2"},
      {"MANOVA VARS 1-6 / REPEATED 'A' ( 2 'B'", 49, "'B'"},
      {"MANOVA VARS 1-6 / REPEATED 'A' ( X )", 73, "X"},
      {"MANOVA VARS 1-6 / GROUPS 1 ( 1 )", 47, ")"},
      {"MANOVA VARS 1-6 / GROUPS 1 ( 1 2 ) / PRINT STANDARD", 12, "STANDARD"},
      {"MANOVA VARS 1-6 / GROUPS 1 ( 1 2 ) / REPEATED 'A' ( 2 ) / GROUPS 2 ( 1 2 )", 12, "GROUPS", "/ REPEATED"},
      {"CANON VARS 1-3", 66, ""},
      {"CANON VARS 1 BY 2 / PRINT FOO", 12, "FOO"},
      {"CANON VARS 1 BY 2 / PAIRWISE", 12, "PAIRWISE"},
      {"FACTOR VARS ALL / METHOD FACTORS = X", 73, "X"},
      {"FACTOR VARS ALL / METHOD SIMPLEX", 12, "SIMPLEX"},
      {"FACTOR VARS ALL / ROTATION FOO", 12, "FOO"},
      {"RELIAB VARS 1-6 / FIRST 1-3 / SECOND 4-6", 98, "/ SECOND"},
      {"RELIAB VARS 1 / PAIRWISE", 12, "PAIRWISE"},
      {"LOGLIN CODES", 113, "CODES"},
      {"LOGLIN INPUT MEANS GROUPS 1 ( 1 2 )", 12, "MEANS"},
      {"LOGLIN INPUT CODES GROUPS 1 ( 1 2 )", 121, "GROUPS"},
      {"LOGLIN INPUT CODES FREQ GROUPS 1 ( 1 2 )", 46, "GROUPS"},
      {"LOGLIN INPUT CODES FREQ 5 1 ( 1 2 )", 119, "1 ("},
      {"LOGLIN INPUT RAWDATA 1 ( 1 2 )", 119, "1 ("},
      {"LOGLIN INPUT CODES FREQ 5 GROUPS 1 ( 1 - 8 )", 84, "8"},
      {"LOGLIN INPUT RAWDATA GROUPS 1 ( 1 - 11 )", 84, "11"},
      {"LOGLIN INPUT FREQUENCIES 'A' ( 2 )", 120, "'A'"},
      {"LOGLIN INPUT FREQUENCIES FACTORS 'A' ( 2 )", 58, ""},
      {"JOINING VARS 1 / LINKAGE UNWEIGHTED WARD", 99, "WARD"},
      {"JOINING VARS 1 / DISTANCE FOO", 12, "FOO"},
      {"JOINING VARS 1 / DISTANCE POWER 2", 45, "2"},
      {"JOINING VARS 1 / LINKAGE WARD / DISTANCE EUCLIDEAN", 12, "DISTANCE"},
      {"K_MEANS VARS 1 / CLUSTER ALL", 12, "ALL"},
      {"K_MEANS VARS 1 / NCLUSTER 2.5", 62, "2.5"},
      {"DISC VARS 1-4", 57, "VARS"},
      {"DISC GROUPS 9 ( 1 ) VARS 1", 47, ")"},
      {"DISC GROUPS 9 ( 1 2 ) VARS 1 / METHOD STANDARD CLASSIFICATION EQUAL", 122, "EQUAL"},
      {"DISC GROUPS 9 ( 1 2 ) VARS 1 / METHOD STANDARD CLASSIFICATION PRIOR FOO", 12, "FOO"},
      {"DISC GROUPS 9 ( 1 2 ) VARS 1 / METHOD SIMPLEX", 12, "SIMPLEX"},
      {"DISC GROUPS 9 ( 1 2 ) VARS 1 / PRINT MEANS / TOLERANCE 1", 8, "/ TOL"},
      {"FILE 'RAW.DAT' MDS MATRIX 'MAT.DAT'", 129, "MATRIX"},
      {"MDS 'MAT.DAT'", 123, "'MAT"},
      {"MDS MATRIX 5", 13, "5"},
      {"MDS MATRIX '" + std::string(41, 'M') + "'", 15, "'"},
      {"MDS MATRIX 'NOSUCH'", 39, "'NOSUCH'"},
      // A token after "/" that fits no option ends MDSCALING's options and
      // stays for the next statement.
      {"MDS MATRIX 'MAT.DAT' / FOO", 11, "FOO"},
      {"MDS MATRIX 'MAT.DAT' / DIMENSIONS 2 / ITERATIONS X", 73, "X", "ITER"},
  });
}

TEST_F(MultivariateTasksTest, MdscalingEndsItsOptionsOnAnyOtherToken) {
  // A "/" with nothing after it is accepted here and adds no second task.
  ASSERT_EQ(verify_line("MDS MATRIX 'MAT.DAT' / DIMENSIONS 2 /"), 0);
  EXPECT_EQ(task_table.task_count, 1);
  // DESC fits no MDSCALING option, so it starts a statement of its own and the count rises to 2.
  ASSERT_EQ(verify_line("MDS MATRIX 'MAT.DAT' / DIMENSIONS 2 / DESC VARS ALL"), 0);
  EXPECT_EQ(task_table.task_count, 2);
  // ITERATIONS is the last option: a "/" after it is the next statement's.
  expect_refused("MDS MATRIX 'MAT.DAT' / ITERATIONS 5 / VARS 1", 8, "/ VARS");
}

TEST_F(MultivariateTasksTest, GroupAndFactorCountsAreBounded) {
  std::string eight_groups, nine_groups;
  // Groups 1 to 8 go to the first string and only group 9 to the second; the next line puts the
  // eight in front of it.
  for (int g = 1; g <= 9; ++g) (g <= 8 ? eight_groups : nine_groups) += " " + std::to_string(g) + " ( 1 2 )";
  nine_groups = eight_groups + nine_groups;
  // Variables 20 and 21 lie outside the grouping variables 1 to 9, so the accepted and the refused
  // program differ only in the number of groups. The refusal must point at the first group too
  // many.
  EXPECT_EQ(verify_line("MANOVA VARS 20-21 / GROUPS" + eight_groups), 0);
  expect_refused("MANOVA VARS 20-21 / GROUPS" + nine_groups, 89, "9 (");
  EXPECT_EQ(verify_line("LOGLIN INPUT CODES FREQ 20 GROUPS" + eight_groups), 0);
  expect_refused("LOGLIN INPUT CODES FREQ 20 GROUPS" + nine_groups, 89, "9 (");
  // Cutting before " 8 (" leaves groups 1 to 7, the most that RAWDATA takes; CODES takes eight,
  // like MANOVA.
  std::string seven_groups = eight_groups.substr(0, eight_groups.find(" 8 ("));
  EXPECT_EQ(verify_line("LOGLIN INPUT RAWDATA GROUPS" + seven_groups), 0);
  expect_refused("LOGLIN INPUT RAWDATA GROUPS" + eight_groups, 89, "8 (");

  std::string factors;
  // Every factor has one level, which keeps the product at 1, so that the limit on the number of
  // factors is reached before any limit on levels. MANOVA takes six factors and LOGLINEAR seven.
  for (char f = 'A'; f <= 'G'; ++f) factors += std::string(" '") + f + "' ( 1 )";
  const std::string six = factors.substr(0, factors.find(" 'G'"));
  EXPECT_EQ(verify_line("MANOVA VARS 1 / REPEATED" + six), 0);
  expect_refused("MANOVA VARS 1 / REPEATED" + factors, 90, "'G'");
  EXPECT_EQ(verify_line("LOGLIN INPUT FREQUENCIES FACTORS" + factors + " VARS 1"), 0);
  expect_refused("LOGLIN INPUT FREQUENCIES FACTORS" + factors + " 'H' ( 1 ) VARS 1", 90, "'H'");
}

TEST_F(MultivariateTasksTest, ProductsOfLevelsStayWithin32767) {
  // The product is kept in 32 bits and refused as soon as it leaves
  // +-32,767: MANOVA with 93, LOGLINEAR with 128.  A negative product is
  // not checked against the variables.
  EXPECT_EQ(verify_line("MANOVA VARS 1 / REPEATED 'A' ( -7 ) 'B' ( 4681 )"), 0);
  // -7 * 4681 = -32,767 is the lowest product allowed. One level more, 4682, gives -32,774 and is
  // refused at the bracket that closes that factor.
  EXPECT_EQ(task_table.tasks[0]->task_words[3], -32767);
  expect_refused("MANOVA VARS 1 / REPEATED 'A' ( -7 ) 'B' ( 4682 )", 93, ")", "4682");
  expect_refused("MANOVA VARS 1 / REPEATED 'A' ( 7 ) 'B' ( 4682 )", 93, ")", "4682");
  // 32,766 * 32,766 = 1,073,610,756 still fits 32 bits, but a third factor would overflow. The
  // refusal must therefore come at 'B', before 'C' is multiplied in.
  expect_refused("MANOVA VARS 1 / REPEATED 'A' ( 32766 ) 'B' ( 32766 ) 'C' ( 32766 ) 'D' ( 32766 )", 93, ")",
                 "'B'");
  EXPECT_EQ(verify_line("LOGLIN INPUT FREQUENCIES FACTORS 'A' ( 2 ) 'B' ( 16383 ) VARS 1"), 0);
  // 2 * 16,383 = 32,766 passes, and 2 * 16,384 = 32,768 does not. The limit is the same on both
  // sides of zero, so -32,768 is refused below although a signed 16-bit word could hold it.
  EXPECT_EQ(task_table.tasks[0]->task_words[3], 32766);
  expect_refused("LOGLIN INPUT FREQUENCIES FACTORS 'A' ( 2 ) 'B' ( 16384 ) VARS 1", 128, ")", "16384");
  expect_refused("LOGLIN INPUT FREQUENCIES FACTORS 'A' ( -2 ) 'B' ( 16384 ) VARS 1", 128, ")", "16384");
  // A single factor of one level: ALL passes.
  EXPECT_EQ(verify_line("MANOVA VARS ALL / REPEATED 'T' ( 1 )"), 0);
}

TEST_F(MultivariateTasksTest, FactorCountIsAWholeNumberUpTo32767) {
  const struct {
    const char* value;
    int message;
  } cases[] = {{"3", 0}, {"1", 0}, {"32767", 0}, {"0", 62}, {"32768", 62}, {"2.5", 62}, {"99999999999", 62},
               {"- 3", 73}};
  // An accepted count must be found unchanged in the second task word. Zero, a fraction and
  // anything above 32,767 get message 62, and 99999999999, too large for 32 bits, must get it as
  // well instead of wrapping round to a value that passes. "- 3" gets 73, the message that a word
  // such as X gets in the same place, and the refusal points at the sign.
  for (const auto& c : cases) {
    const std::string program = std::string("FACTOR VARS ALL / METHOD FACTORS = ") + c.value;
    if (c.message == 0) {
      EXPECT_EQ(verify_line(program), 0) << program;
      EXPECT_EQ(std::to_string(task_table.tasks[0]->task_words[1]), c.value);
    } else {
      expect_refused(program, c.message, c.value[0] == '-' ? "-" : c.value);
    }
  }
}

TEST_F(MultivariateTasksTest, DimensionsAbove99AreRefused) {
  expect_refused("MDS MATRIX 'MAT.DAT' / DIMENSIONS 100", 128, "");
  // The refusal points at what follows the number, here the "/" before ITERATIONS, whereas FACTOR
  // points at the number itself.
  expect_refused("MDS MATRIX 'MAT.DAT' / DIMENSIONS 32766 / ITERATIONS 1", 128, "/ ITER");
  // 99 dimensions: 4,851 plots of five keys each in one block.
  const std::string out = stream_of("PLOT ON PRINTER ON MDS MATRIX 'MAT.DAT' / DIMENSIONS 99 STOP");
  const std::string one_plot = "\r\r\r*" + kEsc;
  size_t plots = 0;
  // The search goes on behind the whole match, so no key is counted for two plots.
  for (size_t p = out.find(one_plot); p != std::string::npos; p = out.find(one_plot, p + one_plot.size())) ++plots;
  EXPECT_EQ(plots, 99u * 98u / 2u);
  // The last six bytes are the five keys of the final plot and the Esc that closes the block,
  // which shows that the end of this long stream was not cut off.
  EXPECT_EQ(out.substr(out.size() - 6), one_plot + kEsc);
}

TEST_F(MultivariateTasksTest, StatementsCutAtAnyTokenAreRefusedThere) {
  // The tokens stand apart, as in "1 - 6" and "( 1 , 2 )", and the optional "=" is written out in
  // many places, which gives more points to cut at than the short forms above. Between them the
  // programs cover the nine statements and their different branches, such as LOGLIN with CODES and
  // with FACTORS. Not every shorter form is wrong in itself: MDS ending in "/" is accepted further
  // up. A new option belongs in this list as well as in the stream tables.
  const char* const programs[] = {
      "MANOVA VARS = 1 - 6 / GROUPS = 7 ( 1 , 2 ) 8 ( ALL ) / REPEATED = 'A' ( 2 ) 'B' ( 3 ) / COVARIATES = 9 10 / "
      "PRINT = ALL",
      "CANON VARS 1 - 3 BY 4 5 / MEANSUBST / PRINT = MEANS",
      "FACTOR VARS ALL / METHOD = FACTORS = 3 / ROTATION = VARIMAX / PAIRWISE / PRINT = CORR",
      "RELIAB VARS 1 - 6 / FIRST = 1 - 3 SECOND = 4 - 6 / CASEWISE",
      "LOGLIN INPUT = CODES FREQUENCIES = 5 GROUPS = 1 ( 1 2 ) 2 ( ALL )",
      "LOGLIN INPUT = FREQUENCIES FACTORS = 'A' ( 2 ) 'B' ( 2 ) VARS 1 - 4",
      "JOINING VARS ALL / CLUSTER = CASES / DISTANCE = POWER = ( 2 , 3 ) / LINKAGE = WEIGHTED CENTROID / MEANSUBST",
      "K_MEANS VARS 1 - 3 / CLUSTER = CASES / NCLUSTER = 4 / ITERATIONS = 10 / MEANSUBST",
      "DISC GROUPS = 9 ( 1 , 2 , 3 ) VARS 1 - 4 / METHOD = FORWARD FIN = 0.5 FOUT 0.25 MAXSTEPS 3 / TOLERANCE 0.5 / "
      "MEANSUBST / PRINT = ALL",
      "DISC GROUPS 9 ( 1 2 ) VARS 1 / METHOD STANDARD CLASSIFICATION PRIOR = EQUAL",
      "MDS MATRIX = 'MAT.DAT' / VARS 1 - 4 / DIMENSIONS = 3 / ITERATIONS = 20",
  };
  for (const char* p : programs) expect_cuts_refused_at_the_end(p);
}

}  // namespace
