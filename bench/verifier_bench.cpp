// Verifying a full program: 240 lines of statements with long variable
// lists, global options and the basic-statistics tasks, from the editor's
// store to the filled task table, as Commands/Verify does (without its
// message box).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "qpl/editor_text.h"
#include "qpl/tasks.h"
#include "qpl/verifier.h"

using namespace qor;

namespace {

// Lines of at most 80 characters: a statement opens with its options and
// task keyword, and its variable list runs on over the next lines.
std::vector<std::string> program_lines() {
  std::vector<std::string> lines;
  int statement = 0;
  while (lines.size() < static_cast<size_t>(kEditorLineLimit)) {
    switch (statement++ % 4) {
      case 0:
        lines.push_back("{ statement } OUTPUT = LONG PRINTER OFF HEADER 'Survey' DESCRIPTIVES VARS =");
        break;
      case 1:
        lines.push_back("FILE = 'survey' WEIGHT = 3 CORRELATION VARS = ");
        break;
      case 2:
        lines.push_back("INCLUDE IF 'V1 > 2' TPAIRS VARS");
        break;
      default:
        lines.push_back("PLOT ON BREAKDOWN GROUPS = 1 2-3 VARS");
        break;
    }
    // A long list: singles and ranges over three lines (at most 50
    // variables, the smallest limit of these tasks).
    const int base = 4;
    std::string line;
    for (int v = base; v < base + 48; v += 3) {
      line += std::to_string(v) + " " + std::to_string(v + 1) + "-" + std::to_string(v + 2) + " ";
      if (line.size() > 60) {
        lines.push_back("   " + line);
        line.clear();
      }
    }
    lines.push_back("   " + line + ";");
  }
  lines.resize(kEditorLineLimit);
  // The last statement must be whole: end on a separator line.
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

void BM_VerifyProgram(benchmark::State& state) {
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
BENCHMARK(BM_VerifyProgram);

}  // namespace
