// The ad-hoc graphs: AD_HISTOGRAM, AD_SCATTERPLOT, AD_SEQUENCEPLOT,
// AD_BOXPLOT and AD_STEM, quick graphs of data-file variables.
//
// Fields of the task record they fill:
//   list 1        the VARS list (AD_HISTOGRAM, AD_SEQUENCEPLOT, AD_STEM) or
//                 the DEPENDENT list (AD_SCATTERPLOT, AD_BOXPLOT)
//   task word 1   AD_HISTOGRAM: the mode (0 none, 1 INTEGER, 2 intervals);
//                 AD_SCATTERPLOT, AD_BOXPLOT: the INDEPENDENT variable
//   task word 2   AD_HISTOGRAM: the number of intervals; AD_BOXPLOT: the mode
//   task word 3   AD_BOXPLOT: the number of intervals
//   task word 4   AD_BOXPLOT: the statistic, 0 or the code of MEAN, MEDIAN or
//                 MIDMEAN
// Their generators set the Esc keys: one with the output on, two without.
#pragma once

#include <cstdint>

#include "qpl/tasks.h"

namespace qor {

// The mode of a histogram or box plot: 1 INTEGER, 2 n INTERVALS (n 2..35).
enum adhoc_mode : int16_t { adhoc_no_mode = 0, adhoc_integer = 1, adhoc_intervals = 2 };

int parse_ad_histogram(task_record& task);
int parse_ad_scatterplot(task_record& task);
int parse_ad_sequenceplot(task_record& task);  // also AD_STEM
int parse_ad_boxplot(task_record& task);
// MODE [=] INTEGER | n INTERVALS, entered with MODE current.
int parse_adhoc_mode(int16_t& mode, int16_t& intervals);

void keys_ad_histogram(const task_record& task, key_buffer& keys, generator_call& call);
void keys_ad_scatterplot(const task_record& task, key_buffer& keys, generator_call& call);
void keys_ad_sequenceplot(const task_record& task, key_buffer& keys, generator_call& call);
void keys_ad_boxplot(const task_record& task, key_buffer& keys, generator_call& call);
void keys_ad_stem(const task_record& task, key_buffer& keys, generator_call& call);

}  // namespace qor
