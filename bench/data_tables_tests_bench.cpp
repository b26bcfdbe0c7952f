// A full program of the data-management, tables, nonparametric,
// distribution and ad-hoc graph tasks (240 lines, their longest options,
// long lists over several lines): verified from the editor's store into
// the task table, and its keystroke stream written into memory.  Beside the
// same figures of the basic tasks (verifier_bench, executor_bench).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_program.h"

using namespace qor;
using namespace qor::bench;

namespace {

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
    if (s.list > 0) add_long_list(lines, s.list, s.tail);
  }
  end_on_whole_statement(lines);
  return lines;
}

void BM_VerifyDataTablesTestsProgram(benchmark::State& state) { measure_verify(state, program_lines()); }
BENCHMARK(BM_VerifyDataTablesTestsProgram);

void BM_StreamOfDataTablesTestsProgram(benchmark::State& state) {
  measure_program_stream(state, program_lines(), 1);
}
BENCHMARK(BM_StreamOfDataTablesTestsProgram);

}  // namespace
