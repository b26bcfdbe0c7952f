// A 240-line program of the regression, estimation and multivariate tasks
// with long variable lists and their options: verifying it (the editor's
// store to the filled task table) and writing its keystroke stream into
// memory, to set beside the basic tasks' verifier and stream benchmarks.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "library/state.h"
#include "qpl/editor_text.h"
#include "qpl/executor.h"
#include "qpl/tasks.h"
#include "qpl/verifier.h"

using namespace qor;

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
void add_list(std::vector<std::string>& lines) {
  std::string line;
  for (int v = 4; v < 52; v += 3) {
    line += std::to_string(v) + " " + std::to_string(v + 1) + "-" + std::to_string(v + 2) + " ";
    if (line.size() > 60) {
      lines.push_back("   " + line);
      line.clear();
    }
  }
  if (!line.empty()) lines.push_back("   " + line);
}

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
  // The last statement must be whole: end on a separator.
  lines.resize(kEditorLineLimit);
  while (!lines.back().empty() && lines.back().back() != ';') lines.pop_back();
  return lines;
}

void load(const std::vector<std::string>& lines) {
  reset_editor_text();
  for (size_t i = 0; i < lines.size(); ++i) {
    editor_line& l = program_text[i];
    l.length = static_cast<uint8_t>(lines[i].size());
    std::memcpy(l.chars, lines[i].data(), lines[i].size());
  }
  editor.line_count = static_cast<int16_t>(lines.size());
}

void BM_VerifyRegressionAndMultivariate(benchmark::State& state) {
  const std::vector<std::string> lines = program_lines();
  load(lines);
  int tasks = 0;
  for (auto _ : state) {
    if (const int r = verify_text(); r != 0) {
      state.SkipWithError(("the program does not verify: " + std::string(verify_messages[r])).c_str());
      break;
    }
    tasks = task_table.task_count;
    benchmark::DoNotOptimize(task_table.tasks[0]);
  }
  state.counters["lines"] = static_cast<double>(lines.size());
  state.counters["tasks"] = tasks;
  reset_verifier();
}
BENCHMARK(BM_VerifyRegressionAndMultivariate);

int memory_sink(void* context, const uint8_t* bytes, int32_t, int32_t count) {
  static_cast<std::string*>(context)->append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count));
  return 0;
}

void BM_StreamOfRegressionAndMultivariate(benchmark::State& state) {
  load(program_lines());
  if (verify_text() != 0) {
    state.SkipWithError("the program does not verify");
    return;
  }
  shared_state.output_destination = 1;
  shared_state.selection_state = 1;
  shared_state.report_style = 1;
  std::string out;
  out.reserve(1 << 20);
  for (auto _ : state) {
    out.clear();
    if (write_stream(memory_sink, &out) != 0) state.SkipWithError("stream not written");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(out.size()));
  state.counters["stream_bytes"] = static_cast<double>(out.size());
  state.counters["tasks"] = task_table.task_count;
  reset_verifier();
}
BENCHMARK(BM_StreamOfRegressionAndMultivariate);

}  // namespace
