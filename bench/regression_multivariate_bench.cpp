// A 240-line program of the regression, estimation and multivariate tasks
// with long variable lists and their options: verifying it (the editor's
// store to the filled task table) and writing its keystroke stream into
// memory, to set beside the basic tasks' verifier and stream benchmarks.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_program.h"

using namespace qor;
using namespace qor::bench;

namespace {

// A statement: its first line, a long list behind it (or none), its options.
struct statement {
  const char* head;
  bool list;
  std::vector<const char*> tail;
};

const statement statements[] = {
    {"OUTPUT = LONG HEADER 'Prices' REGR DEP = 1 INDEP =", true,
     {"  / VARS 1-60 / METHOD FORWARD FIN 0.05 FOUT 0.1 MAXSTEPS 9 / INTERCEPT NO",
      "  / TOLERANCE 0.01 / RESIDUAL YES / MEANSUBST / PRINT ALL;"}},
    {"PRINTER ON LOGIT DEP = 1 INDEP =", false, {}},  // replaced below: INDEP comes first
    {"FILE = 'survey' PROBIT INDEP =", true,
     {"  DEP 2 / LOSS MAXL / COUNTS 3 / CASEWISE / ITERATIONS 20 / METHOD QUASIN", "  / START (0.1) / PLOT;"}},
    {"NONLIN FUNCTION 'A + B * V1' / LOSS 'L' / NPAR 40 / START (1) / STEP (0.5)", false,
     {"  / PLOT; LAGS DEP 1 INDEP 2 / LAG 3 / METHOD ALMON 2 / PRINT MEANS;"}},
    {"MANOVA VARS", true, {"  / GROUPS 1 (1-10) 2 (1 2) 3 (ALL) / REPEATED 'A' (2) 'B' (2)", "  / PRINT ALL;"}},
    {"CANON VARS 1-3 BY", true, {"  / MEANSUBST / PRINT ALL;"}},
    {"PLOT ON FACTOR VARS", true, {"  / METHOD FACTORS = 5 / ROTATION VARIMAX / PAIRWISE / PRINT ALL;"}},
    {"RELIAB VARS 1-60 / FIRST 1-3 SECOND", true, {"  / CASEWISE;"}},
    {"LOGLIN INPUT RAWDATA GROUPS 1 (1-10) 2 (1-10) 3 (1-10) 4 (ALL) 5 (1 2);", false, {}},
    {"JOINING VARS", true, {"  / CLUSTER CASES / DISTANCE POWER (2, 3) / LINKAGE WEIGHTED CENTROID", "  / MEANSUBST;"}},
    {"K_MEANS VARS", true, {"  / CLUSTER CASES / NCLUSTER 4 / ITERATIONS 10 / MEANSUBST;"}},
    {"INCLUDE IF 'V1 > 2' DISC GROUPS 1 (1-10) VARS", true,
     {"  / METHOD STANDARD CLASSIFICATION PRIOR EQUAL / TOLERANCE 0.01 / MEANSUBST", "  / PRINT ALL;"}},
    {"PLOT ON PRINTER ON MDS MATRIX '/dev/null' / VARS", true, {"  / DIMENSIONS 4 / ITERATIONS 20;"}},
};

// Singles and ranges over three lines: variables 4..51.
void add_list(std::vector<std::string>& lines) { add_long_list(lines, 48, ""); }

std::vector<std::string> program_lines() {
  std::vector<std::string> lines;
  for (int i = 0; lines.size() < static_cast<size_t>(kEditorLineLimit); ++i) {
    const statement& s = statements[static_cast<size_t>(i) % std::size(statements)];
    if (std::strncmp(s.head, "PRINTER ON LOGIT", 16) == 0) {
      lines.push_back("PRINTER ON LOGIT INDEP =");
      add_list(lines);
      lines.push_back("  DEP 1 / LOSS LEASTSQ / MEANSUBST / PRINT MEANS / ITERATIONS 50");
      lines.push_back("  / CONVERG 0.001 / METHOD SIMPLEX / START (0.5) / STEP (0.1) / PLOT;");
      continue;
    }
    lines.push_back(s.head);
    if (s.list) add_list(lines);
    for (const char* t : s.tail) lines.push_back(t);
  }
  end_on_whole_statement(lines);
  return lines;
}

void BM_VerifyRegressionAndMultivariate(benchmark::State& state) { measure_verify(state, program_lines()); }
BENCHMARK(BM_VerifyRegressionAndMultivariate);

void BM_StreamOfRegressionAndMultivariate(benchmark::State& state) {
  measure_program_stream(state, program_lines(), 1);
}
BENCHMARK(BM_StreamOfRegressionAndMultivariate);

}  // namespace
