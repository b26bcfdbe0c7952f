#include "qpl/tasks.h"

#include <cstdlib>

#include "qpl/keywords.h"
#include "qpl/tasks/adhoc.h"
#include "qpl/tasks/basic.h"
#include "qpl/tasks/datamgmt.h"
#include "qpl/tasks/graphs.h"
#include "qpl/tasks/macro.h"
#include "qpl/tasks/multivariate.h"
#include "qpl/tasks/nonparam.h"
#include "qpl/tasks/regression.h"
#include "qpl/tasks/survival.h"
#include "qpl/tasks/tables.h"
#include "qpl/tasks/timeseries.h"

namespace qor {

// Static storage makes this start zeroed: no tasks, null pointers in the slots and a clear stop
// flag. The table holds plain pointers, so clearing or overwriting a slot frees nothing; the
// record has to go through release_task_record first.
task_table_record task_table;
// Shared by take_task_block and resize_task_block. Releasing a block does not give its unit back,
// so this counts requests still to be granted, not blocks in use.
int task_memory_budget = -1;

// Needs at least one open task: with task_count 0 the index would be -1. With task_count 3 it
// yields tasks[2]. The reference follows the count at the time of the call, so one obtained
// earlier still names the older record after another task is opened.
task_record& current_task() { return *task_table.tasks[task_table.task_count - 1]; }

namespace {
// Decides whether one more request may go to the heap, and charges it when a limit is set. With a
// budget of 2, two requests pass and leave 1 and then 0, and the third is refused.
bool budget_allows() {
  if (task_memory_budget < 0) return true;
  // Zero has to stay zero: counting down past it would give -1, which means no limit, and later
  // requests would succeed again.
  if (task_memory_budget == 0) return false;
  --task_memory_budget;
  return true;
}
}  // namespace

// The zero fill matters as much as the memory: on the platforms in plain use a record taken here
// starts with null pointers and zero counts, so release_task_record can free it even when a parser
// stopped halfway through filling it.
void* take_task_block(std::size_t bytes) {
  if (!budget_allows()) return nullptr;
  // A block of no bytes is still a block of its own.
  return std::calloc(bytes > 0 ? bytes : 1, 1);
}

// A resize costs one unit of the budget even when the block shrinks. Bytes added by growth are not
// zeroed, unlike those from take_task_block, so the caller must fill them before reading. A null
// block is accepted and acts as a fresh, uncleared allocation.
void* resize_task_block(void* block, std::size_t bytes) {
  if (!budget_allows()) return nullptr;
  // The minimum of one byte keeps realloc from being asked for size 0, where it may free the block
  // and return null; a caller would take that for a failure and go on using the old pointer. Since
  // a real failure also returns null, the result should be tested before it replaces the stored
  // pointer.
  return std::realloc(block, bytes > 0 ? bytes : 1);
}

// Null is accepted, as free ignores it, which lets release_task_record pass unused slots without
// testing them.
void release_task_block(void* block) { std::free(block); }

// Leaves task_table alone: the caller has to drop the slot and adjust task_count, or current_task
// could return a freed record.
void release_task_record(task_record* task) {
  if (task == nullptr) return;
  // Walks every list slot whatever its kind or count says, so an unused slot must hold null, and
  // no two slots may share one items block or it would be freed twice.
  for (list_descriptor& list : task->lists) release_task_block(list.items);
  // Covers the whole array rather than the first group_count entries, so codes stored before the
  // count was raised are freed too.
  for (group_entry& group : task->groups) release_task_block(group.codes);
  // The extensions are freed as flat blocks. Their layout is unknown here, so a pointer stored
  // inside one would not be followed.
  release_task_block(task->extension);
  release_task_block(task->extension2);
  // The record goes last because its fields hold the pointers freed above. It must itself come
  // from take_task_block, not from new or the stack.
  release_task_block(task);
}

// One row per task code, in code order.  A row without a parser is a task
// that this build cannot translate yet: the verifier refuses it.  Families
// that share one parser or generator number their members in `.family`
// (LOGIT and PROBIT; the time-series correlations and FOURIER; the X charts;
// the U, NP and P charts; the 4D plots; BOXPLOT style 1 and BOXWHISKERSPLOT
// style 2).  A field a row leaves out is 0: no plot keys, no family.
constexpr task_kind task_kinds[kTaskCodeCount] = {
    // basic statistics
    {.code = kw_descriptives, .parser = parse_descriptives, .generator = keys_descriptives,
     .module_letter = 'b', .esc_count = 2, .graph_flag = 1},
    {.code = kw_correlation, .parser = parse_correlation, .generator = keys_correlation,
     .module_letter = 'b', .esc_count = 3, .graph_flag = 1},
    {.code = kw_tpairs, .parser = parse_tpairs, .generator = keys_tpairs,
     .module_letter = 'b', .esc_count = 3},
    {.code = kw_ttest, .parser = parse_ttest, .generator = keys_ttest,
     .module_letter = 'b', .esc_count = 2, .graph_flag = 1},
    {.code = kw_breakdown, .parser = parse_breakdown, .generator = keys_breakdown,
     .module_letter = 'b', .esc_count = 5},
    // data management: the module's options panel takes their settings
    {.code = kw_import, .parser = parse_import, .generator = keys_import,
     .module_letter = 'd', .esc_count = 1},
    {.code = kw_export, .parser = parse_export, .generator = keys_export,
     .module_letter = 'd', .esc_count = 1},
    {.code = kw_sort, .parser = parse_sort, .generator = keys_sort,
     .module_letter = 'd', .esc_count = 1},
    {.code = kw_merge, .parser = parse_merge, .generator = keys_merge,
     .module_letter = 'd', .esc_count = 1},
    {.code = kw_subset, .parser = parse_subset, .generator = keys_subset,
     .module_letter = 'd', .esc_count = 1},
    {.code = kw_stand, .parser = parse_stand, .generator = keys_stand,
     .module_letter = 'd', .esc_count = 1},
    {.code = kw_replace_md, .parser = parse_replace_md, .generator = keys_replace_md,
     .module_letter = 'd', .esc_count = 1},
    {.code = kw_quickvex, .parser = parse_quickvex, .generator = keys_quickvex,
     .module_letter = 'd', .esc_count = 1},
    // nonparametrics and distributions: the two-sample tests and the fits
    // number their members for their shared parser and generator
    {.code = kw_signtest, .parser = parse_signtest, .generator = keys_signtest,
     .module_letter = 'n', .esc_count = 3, .graph_flag = 1},
    {.code = kw_fitexpected, .parser = parse_fitexpected, .generator = keys_fitexpected,
     .module_letter = 'n', .esc_count = 3, .graph_flag = 1},
    {.code = kw_rankcorr, .parser = parse_rankcorr, .generator = keys_rankcorr,
     .module_letter = 'n', .esc_count = 3, .graph_flag = 1},
    {.code = kw_ww_test, .parser = parse_two_groups, .generator = keys_two_groups,
     .module_letter = 'n', .esc_count = 3, .graph_flag = 1, .family = 1},
    {.code = kw_mw_utest, .parser = parse_two_groups, .generator = keys_two_groups,
     .module_letter = 'n', .esc_count = 3, .graph_flag = 1, .family = 2},
    {.code = kw_ks_test, .parser = parse_two_groups, .generator = keys_two_groups,
     .module_letter = 'n', .esc_count = 3, .graph_flag = 1, .family = 3},
    {.code = kw_kw_test, .parser = parse_kw_test, .generator = keys_kw_test,
     .module_letter = 'n', .esc_count = 2},
    {.code = kw_friedman, .parser = parse_friedman, .generator = keys_friedman,
     .module_letter = 'n', .esc_count = 3, .graph_flag = 1},
    {.code = kw_kendall, .parser = parse_friedman, .generator = keys_friedman,
     .module_letter = 'n', .esc_count = 3, .graph_flag = 1},
    {.code = kw_wilcoxon_test, .parser = parse_signtest, .generator = keys_wilcoxon_test,
     .module_letter = 'n', .esc_count = 3, .graph_flag = 1},
    {.code = kw_cochran_test, .parser = parse_cochran_test, .generator = keys_cochran_test,
     .module_letter = 'n', .esc_count = 3, .graph_flag = 1},
    {.code = kw_ext_desc, .parser = parse_ext_desc, .generator = keys_ext_desc,
     .module_letter = 'n', .esc_count = 3, .graph_flag = 1},
    {.code = kw_normal, .parser = parse_distribution, .generator = keys_distribution,
     .module_letter = 'n', .esc_count = 3, .graph_flag = 1, .family = 1},
    {.code = kw_rectangular, .parser = parse_distribution, .generator = keys_distribution,
     .module_letter = 'n', .esc_count = 3, .graph_flag = 1, .family = 2},
    {.code = kw_exponential, .parser = parse_distribution, .generator = keys_distribution,
     .module_letter = 'n', .esc_count = 3, .graph_flag = 1, .family = 3},
    {.code = kw_gamma, .parser = parse_distribution, .generator = keys_distribution,
     .module_letter = 'n', .esc_count = 3, .graph_flag = 1, .family = 4},
    {.code = kw_lognormal, .parser = parse_distribution, .generator = keys_distribution,
     .module_letter = 'n', .esc_count = 3, .graph_flag = 1, .family = 5},
    {.code = kw_chi_square, .parser = parse_distribution, .generator = keys_distribution,
     .module_letter = 'n', .esc_count = 3, .graph_flag = 1, .family = 6},
    {.code = kw_binomial, .parser = parse_distribution, .generator = keys_distribution,
     .module_letter = 'n', .esc_count = 3, .graph_flag = 1, .family = 7},
    {.code = kw_poisson, .parser = parse_distribution, .generator = keys_distribution,
     .module_letter = 'n', .esc_count = 3, .graph_flag = 1, .family = 8},
    {.code = kw_geometric, .parser = parse_distribution, .generator = keys_distribution,
     .module_letter = 'n', .esc_count = 3, .graph_flag = 1, .family = 9},
    {.code = kw_bernoulli, .parser = parse_distribution, .generator = keys_distribution,
     .module_letter = 'n', .esc_count = 3, .graph_flag = 1, .family = 10},
    // tables and banners
    {.code = kw_tables, .parser = parse_tables, .generator = keys_tables,
     .module_letter = 't', .esc_count = 2},
    {.code = kw_banners, .parser = parse_banners, .generator = keys_banners,
     .module_letter = 't', .esc_count = 4},
    // ad-hoc graphs: the generator counts the Esc keys from here to MDSCALING
    {.code = kw_ad_histogram, .parser = parse_ad_histogram, .generator = keys_ad_histogram,
     .module_letter = 'y', .esc_count = kEscByGenerator},
    {.code = kw_ad_scatterplot, .parser = parse_ad_scatterplot, .generator = keys_ad_scatterplot,
     .module_letter = 'y', .esc_count = kEscByGenerator},
    {.code = kw_ad_sequenceplot, .parser = parse_ad_sequenceplot, .generator = keys_ad_sequenceplot,
     .module_letter = 'y', .esc_count = kEscByGenerator},
    {.code = kw_ad_boxplot, .parser = parse_ad_boxplot, .generator = keys_ad_boxplot,
     .module_letter = 'y', .esc_count = kEscByGenerator},
    {.code = kw_ad_stem, .parser = parse_ad_sequenceplot, .generator = keys_ad_stem,
     .module_letter = 'y', .esc_count = kEscByGenerator},
    // regression and estimation, multivariate methods, time series, quality control,
    // survival analysis
    {.code = kw_regression, .parser = parse_regression, .generator = keys_regression,
     .module_letter = 'r', .esc_count = kEscByGenerator},
    {.code = kw_logit, .parser = parse_logit_probit, .generator = keys_logit,
     .module_letter = 'o', .esc_count = kEscByGenerator, .family = 1},
    {.code = kw_probit, .parser = parse_logit_probit, .generator = keys_probit,
     .module_letter = 'o', .esc_count = kEscByGenerator, .family = 2},
    {.code = kw_nonlinear, .parser = parse_nonlinear, .generator = keys_nonlinear,
     .module_letter = 'o', .esc_count = kEscByGenerator},
    {.code = kw_manova, .parser = parse_manova, .generator = keys_manova,
     .module_letter = 'a', .esc_count = kEscByGenerator},
    {.code = kw_lags, .parser = parse_lags, .generator = keys_lags,
     .module_letter = 'h', .esc_count = kEscByGenerator},
    {.code = kw_factor, .parser = parse_factor, .generator = keys_factor,
     .module_letter = 'f', .esc_count = kEscByGenerator},
    {.code = kw_canon, .parser = parse_canon, .generator = keys_canon,
     .module_letter = 'c', .esc_count = kEscByGenerator},
    {.code = kw_reliability, .parser = parse_reliability, .generator = keys_reliability,
     .module_letter = 'e', .esc_count = kEscByGenerator},
    {.code = kw_loglinear, .parser = parse_loglinear, .generator = keys_loglinear,
     .module_letter = 'l', .esc_count = kEscByGenerator},
    {.code = kw_autocorr, .parser = parse_time_series, .generator = keys_time_series,
     .module_letter = 's', .esc_count = kEscByGenerator, .family = 1},
    {.code = kw_pautocorr, .parser = parse_time_series, .generator = keys_time_series,
     .module_letter = 's', .esc_count = kEscByGenerator, .family = 2},
    {.code = kw_lagcorr, .parser = parse_time_series, .generator = keys_time_series,
     .module_letter = 's', .esc_count = kEscByGenerator, .family = 3},
    {.code = kw_plagcorr, .parser = parse_time_series, .generator = keys_time_series,
     .module_letter = 's', .esc_count = kEscByGenerator, .family = 4},
    {.code = kw_fourier, .parser = parse_time_series, .generator = keys_time_series,
     .module_letter = 's', .esc_count = kEscByGenerator, .family = 5},
    {.code = kw_arima, .parser = parse_arima, .generator = keys_arima,
     .module_letter = 's', .esc_count = kEscByGenerator},
    {.code = kw_joining, .parser = parse_joining, .generator = keys_joining,
     .module_letter = 'k', .esc_count = kEscByGenerator},
    {.code = kw_k_means, .parser = parse_k_means, .generator = keys_k_means,
     .module_letter = 'k', .esc_count = kEscByGenerator},
    {.code = kw_x_rchart, .parser = parse_x_charts, .generator = keys_x_charts,
     .module_letter = 'q', .esc_count = kEscByGenerator, .family = 1},
    {.code = kw_x_schart, .parser = parse_x_charts, .generator = keys_x_charts,
     .module_letter = 'q', .esc_count = kEscByGenerator, .family = 2},
    {.code = kw_x_vchart, .parser = parse_x_charts, .generator = keys_x_charts,
     .module_letter = 'q', .esc_count = kEscByGenerator, .family = 3},
    {.code = kw_c_chart, .parser = parse_c_chart, .generator = keys_c_chart,
     .module_letter = 'q', .esc_count = kEscByGenerator},
    {.code = kw_u_chart, .parser = parse_u_np_p_charts, .generator = keys_u_np_p_charts,
     .module_letter = 'q', .esc_count = kEscByGenerator, .family = 1},
    {.code = kw_np_chart, .parser = parse_u_np_p_charts, .generator = keys_u_np_p_charts,
     .module_letter = 'q', .esc_count = kEscByGenerator, .family = 2},
    {.code = kw_p_chart, .parser = parse_u_np_p_charts, .generator = keys_u_np_p_charts,
     .module_letter = 'q', .esc_count = kEscByGenerator, .family = 3},
    {.code = kw_lifetable, .parser = parse_lifetable, .generator = keys_lifetable,
     .module_letter = 'v', .esc_count = kEscByGenerator, .graph_flag = 1},
    {.code = kw_kaplan_meier, .parser = parse_kaplan_meier, .generator = keys_kaplan_meier,
     .module_letter = 'v', .esc_count = kEscByGenerator, .graph_flag = 1},
    {.code = kw_surv_comp, .parser = parse_surv_comp, .generator = keys_surv_comp,
     .module_letter = 'v', .esc_count = kEscByGenerator},
    {.code = kw_surv_reg, .parser = parse_surv_reg, .generator = keys_surv_reg,
     .module_letter = 'w', .esc_count = kEscByGenerator},
    {.code = kw_discriminant, .parser = parse_discriminant, .generator = keys_discriminant,
     .module_letter = 'i', .esc_count = kEscByGenerator},
    {.code = kw_mdscaling, .parser = parse_mdscaling, .generator = keys_mdscaling,
     .module_letter = 'm', .esc_count = kEscByGenerator},
    // MACRO
    {.code = kw_macro, .parser = parse_macro, .generator = keys_macro,
     .module_letter = '?', .esc_count = 0, .graph_flag = 1},
    // graphs
    {.code = kw_histogram, .parser = parse_histogram, .generator = keys_histogram,
     .module_letter = 'g', .esc_count = kEscByGenerator},
    {.code = kw_scatterplot, .parser = parse_scatterplot, .generator = keys_scatterplot,
     .module_letter = 'g', .esc_count = kEscByGenerator},
    {.code = kw_lineplot, .parser = parse_lineplot, .generator = keys_lineplot,
     .module_letter = 'g', .esc_count = kEscByGenerator},
    {.code = kw_iconplot, .parser = parse_iconplot, .generator = keys_iconplot,
     .module_letter = 'g', .esc_count = kEscByGenerator},
    {.code = kw_matrixplot, .parser = parse_matrixplot, .generator = keys_matrixplot,
     .module_letter = 'g', .esc_count = kEscByGenerator},
    {.code = kw_categorizedplot, .parser = parse_categorizedplot, .generator = keys_categorizedplot,
     .module_letter = 'g', .esc_count = kEscByGenerator},
    {.code = kw_scatterplot3d, .parser = parse_scatterplot3d, .generator = keys_scatterplot3d,
     .module_letter = 'g', .esc_count = kEscByGenerator},
    {.code = kw_lineplot3d, .parser = parse_lineplot3d, .generator = keys_lineplot3d,
     .module_letter = 'g', .esc_count = kEscByGenerator},
    {.code = kw_blockplot3d, .parser = parse_blockplot3d, .generator = keys_blockplot3d,
     .module_letter = 'g', .esc_count = kEscByGenerator},
    {.code = kw_surface3d, .parser = parse_surface3d, .generator = keys_surface3d,
     .module_letter = 'g', .esc_count = kEscByGenerator},
    {.code = kw_histogram3d, .parser = parse_histogram3d, .generator = keys_histogram3d,
     .module_letter = 'g', .esc_count = kEscByGenerator},
    {.code = kw_traceplot, .parser = parse_traceplot, .generator = keys_traceplot,
     .module_letter = 'g', .esc_count = kEscByGenerator},
    {.code = kw_contourplot, .parser = parse_contourplot, .generator = keys_contourplot,
     .module_letter = 'g', .esc_count = kEscByGenerator},
    {.code = kw_scatterplot4d, .parser = parse_4d_plots, .generator = keys_4d_plots,
     .module_letter = 'g', .esc_count = kEscByGenerator, .family = 1},
    {.code = kw_surface4d, .parser = parse_4d_plots, .generator = keys_4d_plots,
     .module_letter = 'g', .esc_count = kEscByGenerator, .family = 2},
    {.code = kw_sequentialplot, .parser = parse_sequentialplot, .generator = keys_sequentialplot,
     .module_letter = 'g', .esc_count = kEscByGenerator},
    {.code = kw_sequentialmixedplot, .parser = parse_sequentialmixedplot, .generator = keys_sequentialmixedplot,
     .module_letter = 'g', .esc_count = kEscByGenerator},
    {.code = kw_normalplot, .parser = parse_normalplot, .generator = keys_normalplot,
     .module_letter = 'g', .esc_count = kEscByGenerator},
    {.code = kw_halfnormalplot, .parser = parse_halfnormalplot, .generator = keys_halfnormalplot,
     .module_letter = 'g', .esc_count = kEscByGenerator},
    {.code = kw_piechart, .parser = parse_piechart, .generator = keys_piechart,
     .module_letter = 'g', .esc_count = kEscByGenerator},
    {.code = kw_rangeplot, .parser = parse_rangeplot, .generator = keys_rangeplot,
     .module_letter = 'g', .esc_count = kEscByGenerator},
    {.code = kw_multipatternbar, .parser = parse_multipatternbar, .generator = keys_multipatternbar,
     .module_letter = 'g', .esc_count = kEscByGenerator},
    {.code = kw_voronoiplot, .parser = parse_voronoiplot, .generator = keys_voronoiplot,
     .module_letter = 'g', .esc_count = kEscByGenerator},
    {.code = kw_boxplot, .parser = parse_boxplots, .generator = keys_boxplots,
     .module_letter = 'g', .esc_count = kEscByGenerator, .family = 1},
    {.code = kw_boxwhiskersplot, .parser = parse_boxplots, .generator = keys_boxplots,
     .module_letter = 'g', .esc_count = kEscByGenerator, .family = 2},
    {.code = kw_verticaltimeplot, .parser = parse_verticaltimeplot, .generator = keys_verticaltimeplot,
     .module_letter = 'g', .esc_count = kEscByGenerator},
};

// Evaluated while compiling, so a misplaced row stops the build instead of sending a task to
// another task's parser. It also catches a row left out: the array has a fixed size, so the rows
// after the gap shift and the last one is filled with zeros, whose code 0 does not match.
static_assert([] {
  for (int i = 0; i < kTaskCodeCount; ++i)
    if (task_kinds[i].code != kTaskFirst + i) return false;
  return true;
}(), "one row per task code, in code order");

// Returns a pointer into the constant table, valid for the whole run and never to be released.
const task_kind* find_task_kind(int code) {
  // The range test comes before the subtraction, since a code outside the range would index beyond
  // the table.
  if (!is_task_code(code)) return nullptr;
  // For example, kTaskFirst + 16 gives row 16, the WW_TEST row, whose family parameter 1 tells the
  // shared two-group parser and generator which test is meant.
  return &task_kinds[code - kTaskFirst];
}

}  // namespace qor
