// The graph tasks HISTOGRAM .. VERTICALTIMEPLOT (codes 0x24B..0x264, module
// letter "g").  Every generator gets from the executor whether its task is
// the STOP end of the stream (the last task of a program that ends with
// STOP): only then are the graph prefix and the keys that lead back from the
// graph left out.  Every graph task asks for one Esc.
//
// Fields of the task record:
//   word 1      the style keyword's code where the task has styles
//   words 1..6  variable numbers, the categorized plot's graph type, counts
//               and flags, as each parser says
//   lists 1, 2  variable lists
//   intervals   a count (n for n INTERVALS, -1 for a quoted text, 0 for
//               INTEGER or none) and a text of at most 40 characters: the
//               first intervals option of a task in the SAVEAS slot (its
//               given word the count), a second one in the task FILE slot,
//               CATEGORIZEDPLOT's X intervals in word 5 and the 41-byte text
//               block of the extension
//   fitting     the code of the fitting keyword, -1 for a function text (in
//               the SAVEAS name), the code of OFF by default; SCATTERPLOT and
//               SCATTERPLOT3D keep it in word 4, the RANGE flag in word 5 and
//               the RANGE bounds in reals 1..4 (1..6 in 3D); SURFACE4D keeps
//               its fitting in word 5
#pragma once

#include <cstdint>

#include "qpl/tasks.h"

namespace qor {

constexpr int kIntervalsText = -1;  // the count of an intervals text
constexpr int kFunctionText = -1;   // the fitting kind of a function text

// Called with the token after "/" current.
int parse_intervals(int16_t& count, char* text);
// Fitting type: 0 the 2D scatterplot, 1 the 3D scatterplot REGULAR, 2 the
// 3D scatterplot MULTIPLE (only a function text).  Called with FITTING
// current.
enum fitting_type : int { fitting_2d = 0, fitting_3d_regular = 1, fitting_3d_multiple = 2 };
int parse_fitting(int type, int16_t& kind, int16_t& range, char* text, double* reals);

int parse_histogram(task_record& task);
int parse_scatterplot(task_record& task);
int parse_lineplot(task_record& task);
int parse_iconplot(task_record& task);
int parse_matrixplot(task_record& task);
int parse_categorizedplot(task_record& task);
int parse_scatterplot3d(task_record& task);
int parse_lineplot3d(task_record& task);
int parse_blockplot3d(task_record& task);
int parse_surface3d(task_record& task);
int parse_histogram3d(task_record& task);
int parse_traceplot(task_record& task);
int parse_contourplot(task_record& task);
int parse_4d_plots(task_record& task);
int parse_sequentialplot(task_record& task);
int parse_sequentialmixedplot(task_record& task);
int parse_normalplot(task_record& task);
int parse_halfnormalplot(task_record& task);
int parse_piechart(task_record& task);
int parse_rangeplot(task_record& task);
int parse_multipatternbar(task_record& task);
int parse_voronoiplot(task_record& task);
int parse_boxplots(task_record& task);
int parse_verticaltimeplot(task_record& task);

void keys_histogram(const task_record& task, key_buffer& keys, generator_call& call);
void keys_scatterplot(const task_record& task, key_buffer& keys, generator_call& call);
void keys_lineplot(const task_record& task, key_buffer& keys, generator_call& call);
void keys_iconplot(const task_record& task, key_buffer& keys, generator_call& call);
void keys_matrixplot(const task_record& task, key_buffer& keys, generator_call& call);
void keys_categorizedplot(const task_record& task, key_buffer& keys, generator_call& call);
void keys_scatterplot3d(const task_record& task, key_buffer& keys, generator_call& call);
void keys_lineplot3d(const task_record& task, key_buffer& keys, generator_call& call);
void keys_blockplot3d(const task_record& task, key_buffer& keys, generator_call& call);
void keys_surface3d(const task_record& task, key_buffer& keys, generator_call& call);
void keys_histogram3d(const task_record& task, key_buffer& keys, generator_call& call);
void keys_traceplot(const task_record& task, key_buffer& keys, generator_call& call);
void keys_contourplot(const task_record& task, key_buffer& keys, generator_call& call);
void keys_4d_plots(const task_record& task, key_buffer& keys, generator_call& call);
void keys_sequentialplot(const task_record& task, key_buffer& keys, generator_call& call);
void keys_sequentialmixedplot(const task_record& task, key_buffer& keys, generator_call& call);
void keys_normalplot(const task_record& task, key_buffer& keys, generator_call& call);
void keys_halfnormalplot(const task_record& task, key_buffer& keys, generator_call& call);
void keys_piechart(const task_record& task, key_buffer& keys, generator_call& call);
void keys_rangeplot(const task_record& task, key_buffer& keys, generator_call& call);
void keys_multipatternbar(const task_record& task, key_buffer& keys, generator_call& call);
void keys_voronoiplot(const task_record& task, key_buffer& keys, generator_call& call);
// The style (1 BOXPLOT, 2 BOXWHISKERSPLOT) comes from the family column.
void keys_boxplots(const task_record& task, key_buffer& keys, generator_call& call);
void keys_verticaltimeplot(const task_record& task, key_buffer& keys, generator_call& call);

// "z" "r" Enter Left.
void keys_graph_prefix(key_buffer& keys);
// count -1: the key, Esc, the text, Enter; 0: nothing; else the key and the count.
void keys_graph_option(key_buffer& keys, int count, const char* text, uint8_t key);
// With the output on or at the STOP end: Enter and the output file; then,
// when not the STOP end: Esc, Left.
void keys_graph_finish(const task_record& task, key_buffer& keys, bool not_stop_end);

}  // namespace qor
