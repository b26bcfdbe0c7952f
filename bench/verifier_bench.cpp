// Verifying a full program: 240 lines of statements with long variable
// lists, global options and the basic-statistics tasks, from the editor's
// store to the filled task table, as Commands/Verify does (without its
// message box).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_program.h"

using namespace qor;
using namespace qor::bench;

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
    add_long_list(lines, 48, ";");
  }
  end_on_whole_statement(lines);
  return lines;
}

void BM_VerifyProgram(benchmark::State& state) { measure_verify(state, program_lines()); }
BENCHMARK(BM_VerifyProgram);

}  // namespace
