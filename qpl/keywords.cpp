/*
 * Maps the words of the command language to their numeric codes. The words are written once, in
 * code order, and a run of compile-time checks proves that the table is full, that its words are
 * well formed and that its codes match the ranges and counts in the header. A second copy of the
 * table is then sorted by word, also at build time, and find_keyword bisects that copy. Sorting
 * and searching share compare_keyword, and the bisection depends on that agreement. Nothing is set
 * up or changed at run time, so lookups need no earlier call.
 */
#include "qpl/keywords.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "qpl/tokens.h"

namespace qor {

// The order here is part of the contract: codes rise by one from entry to entry, and synonyms
// stand directly behind the first word of their group. A new word therefore goes in at its code's
// place, and kKeywordCount must grow with it. A new code also needs its enumerator,
// kKeywordCodeCount and the end of its range. Too many initialisers do not compile, and the static
// assertions below catch the other mismatches.
constexpr keyword_entry keyword_table[kKeywordCount] = {
  {"FILE", kw_file}, {"SELECT", kw_select}, {"INCLUDE", kw_include}, {"EXCLUDE", kw_exclude},
  {"IF", kw_if}, {"PRINTER", kw_printer}, {"OUTPUT", kw_output}, {"BRIEF", kw_brief},
  {"SHORT", kw_short}, {"MEDIUM", kw_medium}, {"LONG", kw_long}, {"HEADER", kw_header},
  {"VARIABLES", kw_variables}, {"VARLIST", kw_variables}, {"VARS", kw_variables}, {"VAR", kw_variables},
  {"ALL", kw_all}, {"ON", kw_on}, {"OFF", kw_off}, {"END", kw_end}, {"WEIGHT", kw_weight},
  {"BY", kw_by}, {"COMPRESSED", kw_compressed}, {"STANDARD", kw_standard},
  {"EXTENDED", kw_extended}, {"PAIRWISE", kw_pairwise}, {"CASEWISE", kw_casewise},
  {"DOUBLE", kw_double}, {"SINGLE", kw_single}, {"GROUPS", kw_groups}, {"SAVEAS", kw_saveas},
  {"QPX", kw_qpx}, {"VFQ", kw_vfq}, {"EXCEL", kw_excel}, {"LOTUS1", kw_lotus1},
  {"LOTUS2", kw_lotus2}, {"SYMPHONY", kw_symphony}, {"LOTUS3", kw_lotus3},
  {"DBASEIII", kw_dbaseiii}, {"DBASEIV", kw_dbaseiv}, {"SPSS", kw_spss}, {"ASCIIFIX", kw_asciifix},
  {"ASCIIFREE", kw_asciifree}, {"KEYS", kw_keys}, {"ASCEN", kw_ascen}, {"DESCEN", kw_descen},
  {"ALPHA", kw_alpha}, {"NUMERIC", kw_numeric}, {"MODE", kw_mode}, {"RELATIONAL", kw_relational},
  {"HIERARCHICAL", kw_hierarchical}, {"COMP", kw_comp}, {"CONCATENATE", kw_concatenate},
  {"REPLACE", kw_replace}, {"CASES", kw_cases}, {"PROGRAM", kw_program}, {"MEMORY", kw_memory},
  {"ERRLEVEL", kw_errlevel}, {"MATHERR", kw_matherr}, {"SETMD", kw_setmd}, {"STOP", kw_stop},
  {"YES", kw_yes}, {"NO", kw_no}, {"SECFILE", kw_secfile}, {"NONRELATIONAL", kw_nonrelational},
  {"OBSERVED", kw_observed}, {"EXPECTED", kw_expected}, {"METHOD", kw_method},
  {"SPEARMAN", kw_spearman},
  {"PERCENTILES", kw_percentiles}, {"PERCENT", kw_percentiles}, {"PERC", kw_percentiles},
  {"CATEGORIES", kw_categories}, {"MINMAX", kw_minmax}, {"MEAN", kw_mean},
  {"VARIANCE", kw_variance}, {"LAMBDA", kw_lambda}, {"SCALE", kw_scale}, {"SHAPE", kw_shape},
  {"DF", kw_df}, {"TRIALS", kw_trials}, {"P", kw_p}, {"INTEGER", kw_integer},
  {"INTERVALS", kw_intervals}, {"INTERV", kw_intervals}, {"MIDMEAN", kw_midmean},
  {"MEDIAN", kw_median}, {"DEPENDENT", kw_dependent}, {"DEP", kw_dependent},
  {"INDEPENDENT", kw_independent}, {"INDEP", kw_independent}, {"FORWARD", kw_forward},
  {"FIN", kw_fin}, {"FOUT", kw_fout}, {"MAXSTEPS", kw_maxsteps}, {"BACKWARD", kw_backward},
  {"INTERCEPT", kw_intercept}, {"TOLERANCE", kw_tolerance}, {"TOLER", kw_tolerance},
  {"RESIDUAL", kw_residual}, {"MEANSUBST", kw_meansubst}, {"PRINT", kw_print}, {"MEANS", kw_means},
  {"COUNTS", kw_counts}, {"LOSS", kw_loss},
  {"LEASTSQUARES", kw_leastsquares}, {"LEASTSQ", kw_leastsquares},
  {"MAXLIKELIHOOD", kw_maxlikelihood}, {"MAXL", kw_maxlikelihood},
  {"ITERATIONS", kw_iterations}, {"ITERAT", kw_iterations}, {"CONVERG", kw_converg},
  {"QUASINEWTON", kw_quasinewton}, {"QUASIN", kw_quasinewton}, {"SIMPLEX", kw_simplex},
  {"HOOKEJEEVES", kw_hookejeeves}, {"HOOKEJ", kw_hookejeeves},
  {"ROSENBROCK", kw_rosenbrock}, {"ROSENB", kw_rosenbrock}, {"START", kw_start}, {"STEP", kw_step},
  {"PLOT", kw_plot}, {"FUNCTION", kw_function}, {"REPEATED", kw_repeated},
  {"COVARIATES", kw_covariates}, {"CODES", kw_codes}, {"LAG", kw_lag},
  {"UNCONSTRAINED", kw_unconstrained}, {"ALMON", kw_almon}, {"COMPONENTS", kw_components},
  {"FACTORS", kw_factors}, {"ROTATION", kw_rotation}, {"VARIMAX", kw_varimax},
  {"BIQUARTIMAX", kw_biquartimax}, {"EQUIMAX", kw_equimax}, {"QUARTIMAX", kw_quartimax},
  {"FIRST", kw_first}, {"SECOND", kw_second}, {"INPUT", kw_input}, {"RAWDATA", kw_rawdata},
  {"FREQUENCIES", kw_frequencies}, {"FREQ", kw_frequencies}, {"MDGAP", kw_mdgap}, {"X", kw_x},
  {"Y", kw_y}, {"DANIEL", kw_daniel}, {"AUTO", kw_auto}, {"M", kw_m}, {"LAG1", kw_lag1},
  {"D1", kw_d1}, {"LAG2", kw_lag2}, {"D2", kw_d2}, {"PS", kw_ps}, {"Q", kw_q}, {"QS", kw_qs},
  {"SEASON", kw_season}, {"BACKCAST", kw_backcast}, {"DISPLAY", kw_display},
  {"FORECAST", kw_forecast}, {"DISTANCE", kw_distance}, {"EUCLIDEAN", kw_euclidean},
  {"MANHATTAN", kw_manhattan}, {"CHEBYSHEV", kw_chebyshev}, {"POWER", kw_power},
  {"PEARSON", kw_pearson}, {"SQUARED", kw_squared}, {"LINKAGE", kw_linkage},
  {"COMPLETE", kw_complete}, {"UNWEIGHTED", kw_unweighted}, {"AVERAGE", kw_average},
  {"CENTROID", kw_centroid}, {"WEIGHTED", kw_weighted}, {"WARD", kw_ward}, {"CLUSTER", kw_cluster},
  {"NCLUSTER", kw_ncluster}, {"SAMPLES", kw_samples}, {"MEASURES", kw_measures},
  {"SIGMA", kw_sigma}, {"X_UCL", kw_x_ucl}, {"R_UCL", kw_r_ucl}, {"S_UCL", kw_s_ucl},
  {"V_UCL", kw_v_ucl}, {"DEFECTS", kw_defects}, {"UCL", kw_ucl}, {"LCL", kw_lcl},
  {"SAMPLESIZE", kw_samplesize}, {"CENSOR", kw_censor}, {"CENSORED", kw_censored},
  {"TABLE", kw_table}, {"FAILED", kw_failed}, {"GEHAN", kw_gehan}, {"FTEST", kw_ftest},
  {"COX", kw_cox}, {"LOGRANK", kw_logrank}, {"PETO", kw_peto}, {"EXP", kw_exp},
  {"TESTS", kw_tests}, {"CLASSIFICATION", kw_classification}, {"CLASS", kw_classification},
  {"PRIOR", kw_prior}, {"EQUAL", kw_equal}, {"SIZE", kw_size}, {"MATRIX", kw_matrix},
  {"DIMENSIONS", kw_dimensions}, {"DIM", kw_dimensions}, {"X_LCL", kw_x_lcl}, {"R_LCL", kw_r_lcl},
  {"S_LCL", kw_s_lcl}, {"V_LCL", kw_v_lcl}, {"REGULAR", kw_regular}, {"REG", kw_regular},
  {"SMOOTHED", kw_smoothed}, {"SMOOTH", kw_smoothed},
  {"CUMULATIVE", kw_cumulative}, {"CUM", kw_cumulative},
  {"MULTIPLE", kw_multiple}, {"MULT", kw_multiple}, {"HANGING", kw_hanging},
  {"NORMALOBS", kw_normalobs}, {"LAYERED", kw_layered}, {"LAYER", kw_layered}, {"AND", kw_and},
  {"FITTING", kw_fitting}, {"FIT", kw_fitting}, {"LINEAR", kw_linear}, {"LOG", kw_log},
  {"SPLINE", kw_spline}, {"POLYNOMIAL", kw_polynomial}, {"POL", kw_polynomial},
  {"LSQUARES", kw_lsquares}, {"LSQ", kw_lsquares}, {"NEGEXP", kw_negexp}, {"NEG", kw_negexp},
  {"RANGE", kw_range}, {"AGGREGATED", kw_aggregated}, {"AGGR", kw_aggregated},
  {"FACES", kw_faces}, {"FACE", kw_faces}, {"STARS", kw_stars}, {"STAR", kw_stars},
  {"SUNRAYS", kw_sunrays}, {"SUNRAY", kw_sunrays}, {"SUN", kw_sunrays},
  {"POLYGONS", kw_polygons}, {"POLYGON", kw_polygons}, {"PIES", kw_pies}, {"PIE", kw_pies},
  {"COLUMNS", kw_columns}, {"COLUMN", kw_columns}, {"LINES", kw_lines}, {"LINE", kw_lines},
  {"PROFILES", kw_profiles}, {"PROFILE", kw_profiles}, {"CAT1", kw_cat1}, {"CAT2", kw_cat2},
  {"QUADRATIC", kw_quadratic}, {"QUAD", kw_quadratic}, {"DATA", kw_data}, {"Z", kw_z},
  {"AREA", kw_area}, {"BAR", kw_bar}, {"VALUES", kw_values}, {"MIN", kw_min}, {"MAX", kw_max},
  {"VALUE", kw_value}, {"NPAR", kw_npar},
  {"DESCRIPTIVES", kw_descriptives}, {"DESCR", kw_descriptives}, {"DESC", kw_descriptives},
  {"CORRELATION", kw_correlation}, {"CORR", kw_correlation},
  {"TPAIRS", kw_tpairs}, {"T_PAIRS", kw_tpairs}, {"TTEST", kw_ttest}, {"T_TEST", kw_ttest},
  {"BREAKDOWN", kw_breakdown}, {"BREAKD", kw_breakdown}, {"IMPORT", kw_import},
  {"EXPORT", kw_export}, {"SORT", kw_sort}, {"MERGE", kw_merge}, {"SUBSET", kw_subset},
  {"STAND", kw_stand}, {"STANDARDIZE", kw_stand},
  {"REPLACE_MD", kw_replace_md}, {"REPLACEMD", kw_replace_md},
  {"QUICKVEX", kw_quickvex}, {"QVEX", kw_quickvex},
  {"SIGNTEST", kw_signtest}, {"SIGN", kw_signtest},
  {"FITEXPECTED", kw_fitexpected}, {"FITEXP", kw_fitexpected}, {"RANKCORR", kw_rankcorr},
  {"WW_TEST", kw_ww_test}, {"MW_UTEST", kw_mw_utest}, {"KS_TEST", kw_ks_test},
  {"KW_TEST", kw_kw_test}, {"FRIEDMAN", kw_friedman}, {"KENDALL", kw_kendall},
  {"WILCOXON_TEST", kw_wilcoxon_test}, {"WILCOX", kw_wilcoxon_test},
  {"COCHRAN_TEST", kw_cochran_test}, {"COCHRAN", kw_cochran_test},
  {"EXT_DESC", kw_ext_desc}, {"DESC_EXT", kw_ext_desc}, {"NORMAL", kw_normal},
  {"RECTANGULAR", kw_rectangular}, {"RECTANG", kw_rectangular},
  {"EXPONENTIAL", kw_exponential}, {"EXPONENT", kw_exponential}, {"GAMMA", kw_gamma},
  {"LOGNORMAL", kw_lognormal}, {"CHI_SQUARE", kw_chi_square}, {"CHISQ", kw_chi_square},
  {"BINOMIAL", kw_binomial}, {"POISSON", kw_poisson}, {"GEOMETRIC", kw_geometric},
  {"BERNOULLI", kw_bernoulli}, {"TABLES", kw_tables}, {"BANNERS", kw_banners},
  {"AD_HISTOGRAM", kw_ad_histogram}, {"AD_HIST", kw_ad_histogram},
  {"AD_SCATTERPLOT", kw_ad_scatterplot}, {"AD_SCAT", kw_ad_scatterplot},
  {"AD_SEQUENCEPLOT", kw_ad_sequenceplot}, {"AD_SEQ", kw_ad_sequenceplot},
  {"AD_BOXPLOT", kw_ad_boxplot}, {"AD_BOX", kw_ad_boxplot}, {"AD_STEM", kw_ad_stem},
  {"REGRESSION", kw_regression}, {"REGR", kw_regression}, {"LOGIT", kw_logit},
  {"PROBIT", kw_probit}, {"NONLINEAR", kw_nonlinear}, {"NONLIN", kw_nonlinear},
  {"MANOVA", kw_manova}, {"LAGS", kw_lags}, {"FACTOR", kw_factor},
  {"CANON", kw_canon}, {"CANONICAL", kw_canon},
  {"RELIABILITY", kw_reliability}, {"RELIAB", kw_reliability},
  {"LOGLINEAR", kw_loglinear}, {"LOGLIN", kw_loglinear}, {"AUTOCORR", kw_autocorr},
  {"PAUTOCORR", kw_pautocorr}, {"LAGCORR", kw_lagcorr}, {"PLAGCORR", kw_plagcorr},
  {"FOURIER", kw_fourier}, {"ARIMA", kw_arima}, {"JOINING", kw_joining}, {"K_MEANS", kw_k_means},
  {"X_RCHART", kw_x_rchart}, {"X_SCHART", kw_x_schart}, {"X_VCHART", kw_x_vchart},
  {"C_CHART", kw_c_chart}, {"U_CHART", kw_u_chart}, {"NP_CHART", kw_np_chart},
  {"P_CHART", kw_p_chart}, {"LIFETABLE", kw_lifetable}, {"LIFET", kw_lifetable},
  {"KAPLAN_MEIER", kw_kaplan_meier}, {"KAPLAN", kw_kaplan_meier}, {"SURV_COMP", kw_surv_comp},
  {"SURV_REG", kw_surv_reg}, {"DISCRIMINANT", kw_discriminant}, {"DISC", kw_discriminant},
  {"MDSCALING", kw_mdscaling}, {"MDS", kw_mdscaling}, {"MACRO", kw_macro},
  {"HISTOGRAM", kw_histogram}, {"HIST", kw_histogram},
  {"SCATTERPLOT", kw_scatterplot}, {"SCATTPLOT", kw_scatterplot}, {"SCATT", kw_scatterplot},
  {"LINEPLOT", kw_lineplot}, {"LINEP", kw_lineplot},
  {"ICONPLOT", kw_iconplot}, {"ICON", kw_iconplot},
  {"MATRIXPLOT", kw_matrixplot}, {"MATRIXP", kw_matrixplot},
  {"CATEGORIZEDPLOT", kw_categorizedplot}, {"CATPLOT", kw_categorizedplot},
  {"SCATTERPLOT3D", kw_scatterplot3d}, {"SCATT3D", kw_scatterplot3d},
  {"LINEPLOT3D", kw_lineplot3d}, {"LINE3D", kw_lineplot3d},
  {"BLOCKPLOT3D", kw_blockplot3d}, {"BLOCK3D", kw_blockplot3d}, {"SURFACE3D", kw_surface3d},
  {"HISTOGRAM3D", kw_histogram3d}, {"HIST3D", kw_histogram3d},
  {"TRACEPLOT", kw_traceplot}, {"TRACE", kw_traceplot},
  {"CONTOURPLOT", kw_contourplot}, {"CONTOUR", kw_contourplot},
  {"SCATTERPLOT4D", kw_scatterplot4d}, {"SCATT4D", kw_scatterplot4d}, {"SURFACE4D", kw_surface4d},
  {"SEQUENTIALPLOT", kw_sequentialplot}, {"SEQPLOT", kw_sequentialplot},
  {"SEQUENTIALMIXEDPLOT", kw_sequentialmixedplot}, {"SEQMIXPLOT", kw_sequentialmixedplot},
  {"NORMALPLOT", kw_normalplot}, {"HALFNORMALPLOT", kw_halfnormalplot}, {"PIECHART", kw_piechart},
  {"RANGEPLOT", kw_rangeplot},
  {"MULTIPATTERNBAR", kw_multipatternbar}, {"MPATBAR", kw_multipatternbar},
  {"VORONOIPLOT", kw_voronoiplot}, {"VORONOI", kw_voronoiplot}, {"BOXPLOT", kw_boxplot},
  {"BOXWHISKERSPLOT", kw_boxwhiskersplot}, {"BOXW", kw_boxwhiskersplot},
  {"VERTICALTIMEPLOT", kw_verticaltimeplot}, {"VERTICAL", kw_verticaltimeplot},};

namespace {

// ---------------------------------------------------------------- build-time checks
// A table with fewer initialisers than kKeywordCount would end in empty
// entries; every one must hold a word.

constexpr int word_length(const char* w) {
  // Counts the bytes before the NUL, so "VAR" gives 3. It is written out as a loop because
  // std::strlen is not constexpr and the checks run inside static_assert. The word must not be
  // null.
  int n = 0;
  while (w[n] != 0) ++n;
  return n;
}

constexpr bool every_entry_has_a_word() {
  // An entry without an initialiser is zeroed, so its word is a null pointer. The null test has to
  // come first, because reading e.word[0] through a null pointer is no constant expression and
  // would end the build with a less helpful error.
  for (const keyword_entry& e : keyword_table)
    if (e.word == nullptr || e.word[0] == 0) return false;
  return true;
}

// Upper-case letters, digits and underscores only, so that every word reads
// as one name (never folded, never cut by a delimiter) and fits a name.
constexpr bool every_word_is_a_name() {
  // Each word goes through three tests: its characters, its first character and its length. They
  // matter because a word that the tokeniser split or cut would never reach find_keyword whole,
  // and its entry could not be matched.
  for (const keyword_entry& e : keyword_table) {
    for (const char* p = e.word; *p != 0; ++p) {
      const char c = *p;
      const bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
      // Both conditions are needed. The first keeps lower-case letters out, the second ties the
      // table to the tokeniser's own idea of a name character, so a change to is_name_char_byte
      // that drops, say, the underscore of T_TEST breaks the build here.
      if (!ok || !is_name_char_byte(c)) return false;
    }
    // Digits are refused in first place only: D1, CAT2 and SCATT3D pass.
    if (e.word[0] >= '0' && e.word[0] <= '9') return false;  // would start a number
    // The length excludes the NUL, and a word of exactly kNameMaxLength bytes is still accepted.
    if (word_length(e.word) > kNameMaxLength) return false;
  }
  return true;
}

// Gives the length of the longest word, 19 for SEQUENTIALMIXEDPLOT (10 + 5 + 4 letters). Starting
// from 0 is harmless, as empty words have been ruled out by then.
constexpr int longest_word() {
  int n = 0;
  for (const keyword_entry& e : keyword_table) n = std::max(n, word_length(e.word));
  return n;
}

// The table runs by code: each entry has the code of the one before it (a
// synonym) or the next code; the options end at 0x1E3 and the tasks begin at
// 0x201.  So every code of both ranges is present and none outside them.
constexpr bool codes_run_without_gaps() {
  // The two ends are pinned first. With the first code at 0x100, the last at 0x264 and no step
  // larger than one apart from the allowed jump, the entries between them must visit every code.
  if (keyword_table[0].code != kOptionFirst) return false;
  if (keyword_table[kKeywordCount - 1].code != kTaskLast) return false;
  // Starts at 1 because each entry is compared with the one before it.
  for (int i = 1; i < kKeywordCount; ++i) {
    const int before = keyword_table[i - 1].code, code = keyword_table[i].code;
    // VARIABLES to VARLIST stays at 0x10C, VAR to ALL goes from 0x10C to 0x10D, and NPAR to
    // DESCRIPTIVES is the one permitted jump, 0x1E3 to 0x201. Since codes never fall, a synonym
    // placed away from its group is rejected as well.
    const bool ok = code == before || code == before + 1 ||
                    (before == kOptionLast && code == kTaskFirst);
    if (!ok) return false;
  }
  return true;
}

// Counts the codes by marking each in a flag array indexed by code, so a synonym finds its flag
// already set and adds nothing. PERCENTILES, PERCENT and PERC together count as one.
constexpr int distinct_codes() {
  // The array has to reach past the highest code; 0x264 lies below 0x300. If the task range ever
  // grows to 0x300, both this size and the bound in the loop must grow.
  std::array<bool, 0x300> seen{};
  int n = 0;
  for (const keyword_entry& e : keyword_table) {
    // Tested before the code is used as an index. The result -1 can never equal kKeywordCodeCount,
    // so a stray code makes the assertion on the count fail.
    if (e.code < 0 || e.code >= 0x300) return -1;
    if (!seen[static_cast<size_t>(e.code)]) {
      seen[static_cast<size_t>(e.code)] = true;
      ++n;
    }
  }
  return n;
}

// Applies the header's own range predicates to the table, so is_option_code and is_task_code
// cannot drift away from the codes in use. A code in the gap, such as 0x200, would fail here.
constexpr bool every_code_in_a_range() {
  for (const keyword_entry& e : keyword_table)
    if (!is_option_code(e.code) && !is_task_code(e.code)) return false;
  return true;
}

// Both ends of a range belong to it, hence the + 1 on each: 0x1E3 - 0x100 + 1 = 228 option codes
// and 0x264 - 0x201 + 1 = 100 task codes, 328 together.
constexpr int range_size = (kOptionLast - kOptionFirst + 1) + (kTaskLast - kTaskFirst + 1);

static_assert(every_entry_has_a_word(), "the keyword table has empty entries");
static_assert(every_word_is_a_name(), "a keyword would not read as one name");
// Tests for equality, not for an upper bound, so removing or shortening the longest word also
// stops the build until the constant is adjusted.
static_assert(longest_word() == kKeywordMaxLength, "longest keyword");
static_assert(codes_run_without_gaps(), "keyword codes out of order or with gaps");
static_assert(every_code_in_a_range(), "a keyword code outside the option and task ranges");
// This assertion and the next reach 328 by separate ways, one from the limits of the ranges and
// the other from the entries themselves. Together they show that the ranges are completely used.
static_assert(range_size == kKeywordCodeCount, "code ranges");
static_assert(distinct_codes() == kKeywordCodeCount, "number of distinct keyword codes");

// ---------------------------------------------------------------- lookup
// The entries sorted by word at build time, searched by bisection.
constexpr auto keywords_by_word = [] {
  // The lambda runs during compilation, which needs a constexpr std::sort (C++20). It works on a
  // copy, so keyword_table keeps its code order for code that walks it; the copied entries point
  // at the same word literals.
  std::array<keyword_entry, kKeywordCount> sorted{};
  for (int i = 0; i < kKeywordCount; ++i) sorted[static_cast<size_t>(i)] = keyword_table[i];
  // Orders by unsigned byte value. A word comes before its own extensions, VAR before VARIABLES,
  // and an underscore (0x5F) sorts after the capital letters, so TTEST comes before T_TEST. A
  // different order here would make find_keyword miss words that are present.
  std::sort(sorted.begin(), sorted.end(), [](const keyword_entry& a, const keyword_entry& b) {
    return compare_keyword(a.word, b.word) < 0;
  });
  return sorted;
}();

// Sorting has put equal words side by side, so comparing neighbours is enough to find any
// duplicate. A result of 0 means the same word twice; with two codes for it, the answer of the
// search would depend on where the bisection happened to land.
constexpr bool every_word_once() {
  for (size_t i = 1; i < keywords_by_word.size(); ++i)
    if (compare_keyword(keywords_by_word[i - 1].word, keywords_by_word[i].word) >= 0)
      return false;
  return true;
}
static_assert(every_word_once(), "a keyword occurs twice");

}  // namespace

// Bisects the half-open range from low up to but not including high. With 416 entries it needs at
// most 9 comparisons. The match is exact and case-sensitive: "select" finds nothing, nor does an
// abbreviation that has no entry of its own. The word must be a NUL-terminated string and not
// null; an empty one sorts before every entry and gives 0.
int16_t find_keyword(const char* word) {
  size_t low = 0, high = keywords_by_word.size();
  while (low < high) {
    // The first probe is entry 208. As low is less than high, middle is always below high and so a
    // valid index.
    const size_t middle = low + (high - low) / 2;
    const int c = compare_keyword(word, keywords_by_word[middle].word);
    if (c == 0) return keywords_by_word[middle].code;
    // The probed entry leaves the range on either side, as high is exclusive and low moves one
    // past it. The range therefore shrinks on every pass and the loop must end.
    if (c < 0)
      high = middle;
    else
      low = middle + 1;
  }
  // 0 cannot be mistaken for a keyword, because the lowest code is 0x100.
  return 0;
}

}  // namespace qor
