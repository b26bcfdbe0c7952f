// The keystroke stream of a program of 99 tasks with long variable lists,
// written into memory: the executor's own work without the file system.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "bench/bench_program.h"
#include "qpl/keywords.h"
#include "qpl/tasks.h"

namespace {

using namespace qor;

// Every other variable up to `last`, as single items (the longest text).
void fill_list(list_descriptor& list, int first, int last) {
  // Both ends are counted: 1 to 199 gives 198 / 2 + 1 = 100 items.
  const int n = (last - first) / 2 + 1;
  list.items = static_cast<int16_t*>(take_task_block(sizeof(int16_t) * static_cast<std::size_t>(n)));
  // A single variable is stored as its negated number, so a list from 2 begins -2, -4, -6.
  for (int i = 0; i < n; ++i) list.items[i] = static_cast<int16_t>(-(first + 2 * i));
  list.kind = list_items;
  list.count = static_cast<int16_t>(n);
}

// Four kinds of task take turns by i % 4; with 99 tasks the first three kinds come 25 times and
// the last 24. The table is emptied first, and task_count is set once the entries are filled.
void build_table() {
  task_table = task_table_record{};
  for (int i = 0; i < kTaskLimit; ++i) {
    auto* t = static_cast<task_record*>(take_task_block(sizeof(task_record)));
    switch (i % 4) {
      case 0:
        t->task_code = kw_correlation;
        fill_list(t->lists[0], 1, 199);
        fill_list(t->lists[1], 2, 200);
        t->task_words[0] = 1;
        t->task_words[2] = 3;
        break;
      case 1:
        t->task_code = kw_descriptives;
        fill_list(t->lists[0], 1, 299);
        t->header_given = 1;
        std::strcpy(t->header_text, "A header of some length");
        t->output_level = 4;
        break;
      case 2:
        t->task_code = kw_tpairs;
        fill_list(t->lists[0], 1, 99);
        fill_list(t->lists[1], 101, 199);
        // i / 4 counts the rounds of four, so the setting alternates from round to round: task 2
        // has a weight variable, task 6 has weighting off.
        t->weight_kind = (i / 4) % 2 ? weight_off : weight_variable;
        t->weight_variable = 7;
        break;
      default:
        t->task_code = kw_breakdown;
        fill_list(t->lists[1], 1, 13);
        fill_list(t->lists[0], 21, 299);
        t->printer_given = 1;
        t->printer_mode = (i / 4) % 2 ? printer_off : printer_on;
        t->selection_kind = (i / 4) % 2 ? selection_off : selection_file;
        std::strcpy(t->selection_text, "SEL.QOR");
        break;
    }
    task_table.tasks[i] = t;
  }
  task_table.task_count = kTaskLimit;
}

// The records must be released before the table is cleared, because the clearing drops the
// pointers to them.
void free_table() {
  for (int i = 0; i < task_table.task_count; ++i) release_task_record(task_table.tasks[i]);
  task_table = task_table_record{};
}

// Building and freeing the table stay outside the timed loop, which sits in measure_stream and
// writes the same table on each pass.
void BM_StreamOf99Tasks(benchmark::State& state) {
  build_table();
  qor::bench::measure_stream(state, 1);
  free_table();
}
BENCHMARK(BM_StreamOf99Tasks);

}  // namespace
