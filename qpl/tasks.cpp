/*
 * Keeps the table of tasks a verified program defines, supplies and frees the memory its records
 * own, and maps each task code to its parser, generator and executor settings. Blocks are taken
 * zeroed, grown through the resize call, and handed back together when their record is released;
 * taking and resizing draw on one shared budget that can simulate running out of memory. The
 * dispatch table is constant and indexed directly by code, so its row order is part of its meaning
 * and is checked while compiling. Verifier and executor look rows up through the same function,
 * which keeps parsing and key generation for a code in step.
 */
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
// that share one parser or generator number their members in the last
// column (LOGIT and PROBIT; the time-series correlations and FOURIER; the X
// charts; the U, NP and P charts; the 4D plots; BOXPLOT style 1 and
// BOXWHISKERSPLOT style 2).
constexpr task_kind task_kinds[kTaskCodeCount] = {
    // basic statistics
    {kw_descriptives, parse_descriptives, keys_descriptives, 'b', 2, 1, 0},
    {kw_correlation, parse_correlation, keys_correlation, 'b', 3, 1, 0},
    {kw_tpairs, parse_tpairs, keys_tpairs, 'b', 3, 0, 0},
    {kw_ttest, parse_ttest, keys_ttest, 'b', 2, 1, 0},
    {kw_breakdown, parse_breakdown, keys_breakdown, 'b', 5, 0, 0},
    // data management: the module's options panel takes their settings
    {kw_import, parse_import, keys_import, 'd', 1, 0, 0},
    {kw_export, parse_export, keys_export, 'd', 1, 0, 0},
    {kw_sort, parse_sort, keys_sort, 'd', 1, 0, 0},
    {kw_merge, parse_merge, keys_merge, 'd', 1, 0, 0},
    {kw_subset, parse_subset, keys_subset, 'd', 1, 0, 0},
    {kw_stand, parse_stand, keys_stand, 'd', 1, 0, 0},
    {kw_replace_md, parse_replace_md, keys_replace_md, 'd', 1, 0, 0},
    {kw_quickvex, parse_quickvex, keys_quickvex, 'd', 1, 0, 0},
    // nonparametrics and distributions: the two-sample tests and the fits
    // number their members for their shared parser and generator
    {kw_signtest, parse_signtest, keys_signtest, 'n', 3, 1, 0},
    {kw_fitexpected, parse_fitexpected, keys_fitexpected, 'n', 3, 1, 0},
    {kw_rankcorr, parse_rankcorr, keys_rankcorr, 'n', 3, 1, 0},
    {kw_ww_test, parse_two_groups, keys_two_groups, 'n', 3, 1, 1},
    {kw_mw_utest, parse_two_groups, keys_two_groups, 'n', 3, 1, 2},
    {kw_ks_test, parse_two_groups, keys_two_groups, 'n', 3, 1, 3},
    {kw_kw_test, parse_kw_test, keys_kw_test, 'n', 2, 0, 0},
    {kw_friedman, parse_friedman, keys_friedman, 'n', 3, 1, 0},
    {kw_kendall, parse_friedman, keys_friedman, 'n', 3, 1, 0},
    {kw_wilcoxon_test, parse_signtest, keys_wilcoxon_test, 'n', 3, 1, 0},
    {kw_cochran_test, parse_cochran_test, keys_cochran_test, 'n', 3, 1, 0},
    {kw_ext_desc, parse_ext_desc, keys_ext_desc, 'n', 3, 1, 0},
    {kw_normal, parse_distribution, keys_distribution, 'n', 3, 1, 1},
    {kw_rectangular, parse_distribution, keys_distribution, 'n', 3, 1, 2},
    {kw_exponential, parse_distribution, keys_distribution, 'n', 3, 1, 3},
    {kw_gamma, parse_distribution, keys_distribution, 'n', 3, 1, 4},
    {kw_lognormal, parse_distribution, keys_distribution, 'n', 3, 1, 5},
    {kw_chi_square, parse_distribution, keys_distribution, 'n', 3, 1, 6},
    {kw_binomial, parse_distribution, keys_distribution, 'n', 3, 1, 7},
    {kw_poisson, parse_distribution, keys_distribution, 'n', 3, 1, 8},
    {kw_geometric, parse_distribution, keys_distribution, 'n', 3, 1, 9},
    {kw_bernoulli, parse_distribution, keys_distribution, 'n', 3, 1, 10},
    // tables and banners
    {kw_tables, parse_tables, keys_tables, 't', 2, 0, 0},
    {kw_banners, parse_banners, keys_banners, 't', 4, 0, 0},
    // ad-hoc graphs: the generator counts the Esc keys from here to MDSCALING
    {kw_ad_histogram, parse_ad_histogram, keys_ad_histogram, 'y', kEscByGenerator, 0, 0},
    {kw_ad_scatterplot, parse_ad_scatterplot, keys_ad_scatterplot, 'y', kEscByGenerator, 0, 0},
    {kw_ad_sequenceplot, parse_ad_sequenceplot, keys_ad_sequenceplot, 'y', kEscByGenerator, 0, 0},
    {kw_ad_boxplot, parse_ad_boxplot, keys_ad_boxplot, 'y', kEscByGenerator, 0, 0},
    {kw_ad_stem, parse_ad_sequenceplot, keys_ad_stem, 'y', kEscByGenerator, 0, 0},
    // regression and estimation, multivariate methods, time series, quality control,
    // survival analysis
    {kw_regression, parse_regression, keys_regression, 'r', kEscByGenerator, 0, 0},
    {kw_logit, parse_logit_probit, keys_logit, 'o', kEscByGenerator, 0, 1},
    {kw_probit, parse_logit_probit, keys_probit, 'o', kEscByGenerator, 0, 2},
    {kw_nonlinear, parse_nonlinear, keys_nonlinear, 'o', kEscByGenerator, 0, 0},
    {kw_manova, parse_manova, keys_manova, 'a', kEscByGenerator, 0, 0},
    {kw_lags, parse_lags, keys_lags, 'h', kEscByGenerator, 0, 0},
    {kw_factor, parse_factor, keys_factor, 'f', kEscByGenerator, 0, 0},
    {kw_canon, parse_canon, keys_canon, 'c', kEscByGenerator, 0, 0},
    {kw_reliability, parse_reliability, keys_reliability, 'e', kEscByGenerator, 0, 0},
    {kw_loglinear, parse_loglinear, keys_loglinear, 'l', kEscByGenerator, 0, 0},
    {kw_autocorr, parse_time_series, keys_time_series, 's', kEscByGenerator, 0, 1},
    {kw_pautocorr, parse_time_series, keys_time_series, 's', kEscByGenerator, 0, 2},
    {kw_lagcorr, parse_time_series, keys_time_series, 's', kEscByGenerator, 0, 3},
    {kw_plagcorr, parse_time_series, keys_time_series, 's', kEscByGenerator, 0, 4},
    {kw_fourier, parse_time_series, keys_time_series, 's', kEscByGenerator, 0, 5},
    {kw_arima, parse_arima, keys_arima, 's', kEscByGenerator, 0, 0},
    {kw_joining, parse_joining, keys_joining, 'k', kEscByGenerator, 0, 0},
    {kw_k_means, parse_k_means, keys_k_means, 'k', kEscByGenerator, 0, 0},
    {kw_x_rchart, parse_x_charts, keys_x_charts, 'q', kEscByGenerator, 0, 1},
    {kw_x_schart, parse_x_charts, keys_x_charts, 'q', kEscByGenerator, 0, 2},
    {kw_x_vchart, parse_x_charts, keys_x_charts, 'q', kEscByGenerator, 0, 3},
    {kw_c_chart, parse_c_chart, keys_c_chart, 'q', kEscByGenerator, 0, 0},
    {kw_u_chart, parse_u_np_p_charts, keys_u_np_p_charts, 'q', kEscByGenerator, 0, 1},
    {kw_np_chart, parse_u_np_p_charts, keys_u_np_p_charts, 'q', kEscByGenerator, 0, 2},
    {kw_p_chart, parse_u_np_p_charts, keys_u_np_p_charts, 'q', kEscByGenerator, 0, 3},
    {kw_lifetable, parse_lifetable, keys_lifetable, 'v', kEscByGenerator, 1, 0},
    {kw_kaplan_meier, parse_kaplan_meier, keys_kaplan_meier, 'v', kEscByGenerator, 1, 0},
    {kw_surv_comp, parse_surv_comp, keys_surv_comp, 'v', kEscByGenerator, 0, 0},
    {kw_surv_reg, parse_surv_reg, keys_surv_reg, 'w', kEscByGenerator, 0, 0},
    {kw_discriminant, parse_discriminant, keys_discriminant, 'i', kEscByGenerator, 0, 0},
    {kw_mdscaling, parse_mdscaling, keys_mdscaling, 'm', kEscByGenerator, 0, 0},
    // MACRO
    {kw_macro, parse_macro, keys_macro, '?', 0, 1, 0},
    // graphs
    {kw_histogram, parse_histogram, keys_histogram, 'g', kEscByGenerator, 0, 0},
    {kw_scatterplot, parse_scatterplot, keys_scatterplot, 'g', kEscByGenerator, 0, 0},
    {kw_lineplot, parse_lineplot, keys_lineplot, 'g', kEscByGenerator, 0, 0},
    {kw_iconplot, parse_iconplot, keys_iconplot, 'g', kEscByGenerator, 0, 0},
    {kw_matrixplot, parse_matrixplot, keys_matrixplot, 'g', kEscByGenerator, 0, 0},
    {kw_categorizedplot, parse_categorizedplot, keys_categorizedplot, 'g', kEscByGenerator, 0, 0},
    {kw_scatterplot3d, parse_scatterplot3d, keys_scatterplot3d, 'g', kEscByGenerator, 0, 0},
    {kw_lineplot3d, parse_lineplot3d, keys_lineplot3d, 'g', kEscByGenerator, 0, 0},
    {kw_blockplot3d, parse_blockplot3d, keys_blockplot3d, 'g', kEscByGenerator, 0, 0},
    {kw_surface3d, parse_surface3d, keys_surface3d, 'g', kEscByGenerator, 0, 0},
    {kw_histogram3d, parse_histogram3d, keys_histogram3d, 'g', kEscByGenerator, 0, 0},
    {kw_traceplot, parse_traceplot, keys_traceplot, 'g', kEscByGenerator, 0, 0},
    {kw_contourplot, parse_contourplot, keys_contourplot, 'g', kEscByGenerator, 0, 0},
    {kw_scatterplot4d, parse_4d_plots, keys_4d_plots, 'g', kEscByGenerator, 0, 1},
    {kw_surface4d, parse_4d_plots, keys_4d_plots, 'g', kEscByGenerator, 0, 2},
    {kw_sequentialplot, parse_sequentialplot, keys_sequentialplot, 'g', kEscByGenerator, 0, 0},
    {kw_sequentialmixedplot, parse_sequentialmixedplot, keys_sequentialmixedplot, 'g', kEscByGenerator, 0, 0},
    {kw_normalplot, parse_normalplot, keys_normalplot, 'g', kEscByGenerator, 0, 0},
    {kw_halfnormalplot, parse_halfnormalplot, keys_halfnormalplot, 'g', kEscByGenerator, 0, 0},
    {kw_piechart, parse_piechart, keys_piechart, 'g', kEscByGenerator, 0, 0},
    {kw_rangeplot, parse_rangeplot, keys_rangeplot, 'g', kEscByGenerator, 0, 0},
    {kw_multipatternbar, parse_multipatternbar, keys_multipatternbar, 'g', kEscByGenerator, 0, 0},
    {kw_voronoiplot, parse_voronoiplot, keys_voronoiplot, 'g', kEscByGenerator, 0, 0},
    {kw_boxplot, parse_boxplots, keys_boxplots, 'g', kEscByGenerator, 0, 1},
    {kw_boxwhiskersplot, parse_boxplots, keys_boxplots, 'g', kEscByGenerator, 0, 2},
    {kw_verticaltimeplot, parse_verticaltimeplot, keys_verticaltimeplot, 'g', kEscByGenerator, 0, 0},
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
