// A full program of the data-management, tables, nonparametric,
// distribution and ad-hoc graph tasks (240 lines, their longest options,
// long lists over several lines): verified from the editor's store into
// the task table, and its keystroke stream written into memory.  Beside the
// same figures of the basic tasks (verifier_bench, executor_bench).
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

// A list of singles and ranges from variable 4 on, `count` variables (a
// multiple of 3), over lines of at most 70 characters.
std::vector<std::string> long_list(int count, const std::string& tail) {
  std::vector<std::string> lines;
  std::string line;
  for (int v = 4; v < 4 + count; v += 3) {
    line += std::to_string(v) + " " + std::to_string(v + 1) + "-" + std::to_string(v + 2) + " ";
    if (line.size() > 60) {
      lines.push_back("   " + line);
      line.clear();
    }
  }
  lines.push_back("   " + line + tail);
  return lines;
}

struct statement {
  std::vector<std::string> head;
  int list;  // variables of the list that follows the head, 0 none
  std::string tail;
};

std::vector<std::string> program_lines() {
  const std::vector<statement> statements = {
      {{"{ data } OUTPUT = LONG HEADER 'Survey' PRINTER FILE 'OUT' SUBSET VARS ="}, 48, "SAVEAS 'SUBSET';"},
      {{"FILE = 'survey' SORT KEYS (1, ASCEN, NUMERIC) (2, DESCEN, ALPHA)",
        "  (3, ASCEN, NUMERIC) (4, DESCEN, NUMERIC) (5, ASCEN, ALPHA)",
        "  (6, DESCEN, NUMERIC) (7, ASCEN, NUMERIC) SAVEAS 'SORTED.QOR';"},
       0, ""},
      {{"INCLUDE IF 'V1 > 2' WEIGHT 3 STAND VARS ="}, 48, "/ ALPHA = NO SAVEAS 'STAND';"},
      {{"IMPORT FILE 'RAW.TXT' / ASCIIFREE 10 200", "  'A1 5-8 A2 9-12 A3 13-20 a format of some length' SAVEAS 'NEW';"}, 0, ""},
      {{"EXPORT = DBASEIV SAVEAS 'SURVEY.DBF';"}, 0, ""},
      {{"TABLES VARS ="}, 48, "BY 1-3 BY 52 BY 53 BY 54-56 BY 57 / PERCENTILES;"},
      {{"BANNERS VARS ="}, 48, "BY 1-3 / PERCENTILES;"},
      {{"PRINTER ON FRIEDMAN VARS ="}, 48, ";"},
      {{"KW_TEST GROUPS = 1 (1-10) VARS ="}, 24, ";"},
      {{"MW_UTEST GROUPS = 1 (1, 2) VARS ="}, 24, ";"},
      {{"SIGNTEST VARS 1-24 BY"}, 24, ";"},
      {{"EXT_DESC VARS ="}, 48, "/ PERCENTILES = (2.5, 97.5);"},
      {{"NORMAL VAR = 3 / CATEGORIES = 10 / MINMAX = (-5, 10)", "  / MEAN = 2.5 / VARIANCE = 4;"}, 0, ""},
      {{"GAMMA VAR = 3 / CATEGORIES = 10 / MINMAX = (1, 10)", "  / SCALE = 2.5 / SHAPE = 4;"}, 0, ""},
      {{"PRINTER OFF AD_HISTOGRAM VARS ="}, 48, "/ MODE = 35 INTERVALS;"},
      {{"PRINTER ON AD_BOXPLOT INDEPENDENT = 1 DEPENDENT ="}, 48, "/ MODE = 12 INTERVALS / MIDMEAN;"},
      {{"AD_SCATTERPLOT INDEPENDENT = 1 DEPENDENT ="}, 48, ";"},
  };
  std::vector<std::string> lines;
  for (size_t i = 0; lines.size() < static_cast<size_t>(kEditorLineLimit); ++i) {
    const statement& s = statements[i % statements.size()];
    lines.insert(lines.end(), s.head.begin(), s.head.end());
    if (s.list > 0) {
      const std::vector<std::string> list = long_list(s.list, s.tail);
      lines.insert(lines.end(), list.begin(), list.end());
    }
  }
  // The last statement must be whole.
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

void BM_VerifyDataTablesTestsProgram(benchmark::State& state) {
  const std::vector<std::string> lines = program_lines();
  load(lines);
  int tasks = 0;
  for (auto _ : state) {
    if (verify_text() != 0) {
      state.SkipWithError("the program does not verify");
      break;
    }
    tasks = task_table.task_count;
    benchmark::DoNotOptimize(task_table.tasks[0]);
  }
  state.counters["lines"] = static_cast<double>(lines.size());
  state.counters["tasks"] = tasks;
  reset_verifier();
}
BENCHMARK(BM_VerifyDataTablesTestsProgram);

int memory_sink(void* context, const uint8_t* bytes, int32_t, int32_t count) {
  static_cast<std::string*>(context)->append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count));
  return 0;
}

void BM_StreamOfDataTablesTestsProgram(benchmark::State& state) {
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
BENCHMARK(BM_StreamOfDataTablesTestsProgram);

}  // namespace
