// A full program of the time-series, quality-control, survival and graph
// tasks (240 lines, their longest options, lists over several lines where
// a task takes one): verified from the editor's store into the task table,
// and its keystroke stream written into memory.  Beside the same figures of
// the basic tasks (verifier_bench, executor_bench).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_program.h"

using namespace qor;
using namespace qor::bench;

namespace {

std::vector<std::string> program_lines() {
  // One option a line, as such programs are written.
  const std::vector<std::vector<std::string>> statements = {
      {"{ series } OUTPUT = LONG HEADER 'Series' AUTOCORR VARS = 3", "  / MDGAP 2", "  / LAG 12;"},
      {"LAGCORR X = 1 Y = 2", "  / MDGAP 1", "  / LAG 24;"},
      {"FOURIER VARS 5 / MDGAP 2 / DANIEL AUTO;"},
      {"ARIMA VARS 2 / MDGAP 1 / LAMBDA 0.5 M 5", "  / LAG1 1 D1 1 LAG2 12 D2 1", "  P 1 PS 1 Q 0 QS 1",
       "  / SEASON 12 / BACKCAST 3 / ITERATIONS 20 / FORECAST 6;"},
      {"X_RCHART SAMPLES = 1 (1-20) MEASURES = 2", "  / AVERAGE 10 / SIGMA 2 / X_UCL 9",
       "  / X_LCL 1 / R_UCL 4 / R_LCL 0.5;"},
      {"U_CHART DEFECTS = 4 SAMPLESIZE = 5", "  / AVERAGE 2 / UCL 3 / LCL 1;"},
      {"LIFETABLE INPUT = RAWDATA VARS 1-6", "  CENSOR 7 CENSORED 0 COMPLETE 1", "  / INTERVALS 12;"},
      {"SURV_COMP VARS 1", "  CENSOR 7 CENSORED 0 COMPLETE 1", "  GROUPS 3 (1-9);"},
      {"SURV_REG DEPENDENT = 1 INDEPENDENT = 2-9 METHOD = COX", "  CENSOR 10 CENSORED 0 COMPLETE 1",
       "  / ITERATIONS 30 / CONVERG 0.001", "  / START = (0.5) / CASEWISE / PRINT MEANS;"},
      {"PLOT ON HISTOGRAM SMOOTHED VARS ="},
      {"SCATTERPLOT DOUBLE X 1 Y = 2-20 BY 21-40", "  / FITTING POLYNOMIAL;"},
      {"LINEPLOT REGULAR VARS ="},
      {"CATEGORIZEDPLOT CAT1 = 1 / 10 INTERVALS", "  CAT2 = 2 / 'up to 10'", "  BOXPLOT X 3 / INTEGER Y 4;"},
      {"SCATTERPLOT3D X 1 Y 2 Z 3", "  / FITTING 'X*Y+1' RANGE (0, 10, 0, 10, 0, 100);"},
      {"MATRIXPLOT VARS ="},
      {"SURFACE4D INDEPENDENT 1 X 2 Y 3 Z 4", "  / FITTING SPLINE;"},
      {"PIECHART VAR 5 / VALUES;"},
      {"RANGEPLOT MIN 1 MAX 2 VALUE 3;"},
      {"BOXWHISKERSPLOT X 1 Y 2", "  / 'three groups';"},
  };
  std::vector<std::string> lines;
  for (size_t i = 0; lines.size() < static_cast<size_t>(kEditorLineLimit); ++i) {
    const std::vector<std::string>& s = statements[i % statements.size()];
    lines.insert(lines.end(), s.begin(), s.end());
    // The tasks that take a list get a long one (48 variables).
    if (s.back().back() == '=') add_long_list(lines, 48, s.front().find("MATRIXPLOT") != std::string::npos ? "BY 60-70;" : ";");
  }
  end_on_whole_statement(lines);
  return lines;
}

void BM_VerifySeriesSurvivalGraphsProgram(benchmark::State& state) { measure_verify(state, program_lines()); }
BENCHMARK(BM_VerifySeriesSurvivalGraphsProgram);

void BM_StreamOfSeriesSurvivalGraphsProgram(benchmark::State& state) {
  measure_program_stream(state, program_lines(), 3);  // the printer: every print request and plot key
}
BENCHMARK(BM_StreamOfSeriesSurvivalGraphsProgram);

}  // namespace
