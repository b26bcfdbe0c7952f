// The keyword table of the command language: 416 words on 328 codes.  Option
// keywords have the codes 0x100..0x1E3, task keywords 0x201..0x264; synonyms
// share one code.  The tokeniser turns every name it finds here into the
// keyword's code.
#pragma once

#include <cstdint>

namespace qor {

// One keyword: its upper-case, NUL-terminated word and its code.
struct keyword_entry {
  // Points at a string literal in the table, so it stays valid for the whole run and is never
  // freed. It is null only in an entry without an initialiser, which the build checks refuse.
  const char* word;
  // Has the type find_keyword returns; every code up to 0x264 fits, with 0 left over to mean no
  // keyword.
  int16_t code;
};

// Sizes both the table and its sorted copy. It must change together with the initialisers.
constexpr int kKeywordCount = 416;      // words
// 88 fewer than the words, so 88 entries are further spellings of a code that already has a word.
constexpr int kKeywordCodeCount = 328;  // distinct codes
// Counted without the NUL; a buffer for any keyword needs 20 bytes.
constexpr int kKeywordMaxLength = 19;   // SEQUENTIALMIXEDPLOT

// The limits are inclusive and the static assertions hold them to the table. The codes begin above
// 0xFF, so no keyword code equals a single byte value.
constexpr int16_t kOptionFirst = 0x100;
constexpr int16_t kOptionLast = 0x1E3;
// The option and task ranges do not touch: 0x1E4 to 0x200 belong to neither. A new option can use
// that gap if kOptionLast moves with it.
constexpr int16_t kTaskFirst = 0x201;
constexpr int16_t kTaskLast = 0x264;

// Takes an int so that a wider value is compared as it is, not cut to 16 bits first. 0x1E3 is an
// option, 0x1E4 is not, and neither is the 0 of a failed lookup.
constexpr bool is_option_code(int code) { return code >= kOptionFirst && code <= kOptionLast; }
// 0x200 gives false and 0x201 true. No code satisfies both predicates.
constexpr bool is_task_code(int code) { return code >= kTaskFirst && code <= kTaskLast; }

// The codes, each named after the first word of its group.
enum keyword_code : int16_t {
  // options
  kw_file = 0x100, kw_select = 0x101, kw_include = 0x102, kw_exclude = 0x103, kw_if = 0x104,
  // PRINTER (0x105) and PRINT (0x15C) are separate keywords, not two spellings of one.
  kw_printer = 0x105, kw_output = 0x106, kw_brief = 0x107, kw_short = 0x108, kw_medium = 0x109,
  // 0x10C stands for four words: VARIABLES, VARLIST, VARS and VAR. Code that handles kw_variables
  // cannot tell which one was written.
  kw_long = 0x10A, kw_header = 0x10B, kw_variables = 0x10C, kw_all = 0x10D, kw_on = 0x10E,
  kw_off = 0x10F, kw_end = 0x110, kw_weight = 0x111, kw_by = 0x112, kw_compressed = 0x113,
  kw_standard = 0x114, kw_extended = 0x115, kw_pairwise = 0x116, kw_casewise = 0x117,
  kw_double = 0x118, kw_single = 0x119, kw_groups = 0x11A, kw_saveas = 0x11B, kw_qpx = 0x11C,
  kw_vfq = 0x11D, kw_excel = 0x11E, kw_lotus1 = 0x11F, kw_lotus2 = 0x120, kw_symphony = 0x121,
  kw_lotus3 = 0x122, kw_dbaseiii = 0x123, kw_dbaseiv = 0x124, kw_spss = 0x125,
  kw_asciifix = 0x126, kw_asciifree = 0x127, kw_keys = 0x128, kw_ascen = 0x129,
  kw_descen = 0x12A, kw_alpha = 0x12B, kw_numeric = 0x12C, kw_mode = 0x12D,
  kw_relational = 0x12E, kw_hierarchical = 0x12F, kw_comp = 0x130, kw_concatenate = 0x131,
  kw_replace = 0x132, kw_cases = 0x133, kw_program = 0x134, kw_memory = 0x135,
  kw_errlevel = 0x136, kw_matherr = 0x137, kw_setmd = 0x138, kw_stop = 0x139, kw_yes = 0x13A,
  kw_no = 0x13B, kw_secfile = 0x13C, kw_nonrelational = 0x13D, kw_observed = 0x13E,
  // PERCENT and PERC arrive as kw_percentiles too.
  kw_expected = 0x13F, kw_method = 0x140, kw_spearman = 0x141, kw_percentiles = 0x142,
  // MEAN (0x145) and MEANS (0x15D) differ by one letter but have their own codes.
  kw_categories = 0x143, kw_minmax = 0x144, kw_mean = 0x145, kw_variance = 0x146,
  kw_lambda = 0x147, kw_scale = 0x148, kw_shape = 0x149, kw_df = 0x14A, kw_trials = 0x14B,
  kw_p = 0x14C, kw_integer = 0x14D, kw_intervals = 0x14E, kw_midmean = 0x14F,
  kw_median = 0x150, kw_dependent = 0x151, kw_independent = 0x152, kw_forward = 0x153,
  kw_fin = 0x154, kw_fout = 0x155, kw_maxsteps = 0x156, kw_backward = 0x157,
  kw_intercept = 0x158, kw_tolerance = 0x159, kw_residual = 0x15A, kw_meansubst = 0x15B,
  kw_print = 0x15C, kw_means = 0x15D, kw_counts = 0x15E, kw_loss = 0x15F,
  // LEASTSQUARES and LEASTSQ share 0x160, whereas LSQUARES and LSQ have a code of their own,
  // 0x1CC.
  kw_leastsquares = 0x160, kw_maxlikelihood = 0x161, kw_iterations = 0x162, kw_converg = 0x163,
  kw_quasinewton = 0x164, kw_simplex = 0x165, kw_hookejeeves = 0x166, kw_rosenbrock = 0x167,
  kw_start = 0x168, kw_step = 0x169, kw_plot = 0x16A, kw_function = 0x16B, kw_repeated = 0x16C,
  // Singular and plural can fall in different ranges: LAG (0x16F) is an option and LAGS (0x230) a
  // task, just as FACTORS (0x173) is an option and FACTOR (0x231) a task.
  kw_covariates = 0x16D, kw_codes = 0x16E, kw_lag = 0x16F, kw_unconstrained = 0x170,
  kw_almon = 0x171, kw_components = 0x172, kw_factors = 0x173, kw_rotation = 0x174,
  kw_varimax = 0x175, kw_biquartimax = 0x176, kw_equimax = 0x177, kw_quartimax = 0x178,
  kw_first = 0x179, kw_second = 0x17A, kw_input = 0x17B, kw_rawdata = 0x17C,
  kw_frequencies = 0x17D, kw_mdgap = 0x17E, kw_x = 0x17F, kw_y = 0x180, kw_daniel = 0x181,
  kw_auto = 0x182, kw_m = 0x183, kw_lag1 = 0x184, kw_d1 = 0x185, kw_lag2 = 0x186,
  kw_d2 = 0x187, kw_ps = 0x188, kw_q = 0x189, kw_qs = 0x18A, kw_season = 0x18B,
  kw_backcast = 0x18C, kw_display = 0x18D, kw_forecast = 0x18E, kw_distance = 0x18F,
  kw_euclidean = 0x190, kw_manhattan = 0x191, kw_chebyshev = 0x192, kw_power = 0x193,
  kw_pearson = 0x194, kw_squared = 0x195, kw_linkage = 0x196, kw_complete = 0x197,
  kw_unweighted = 0x198, kw_average = 0x199, kw_centroid = 0x19A, kw_weighted = 0x19B,
  kw_ward = 0x19C, kw_cluster = 0x19D, kw_ncluster = 0x19E, kw_samples = 0x19F,
  // The four codes from kw_x_ucl to kw_v_ucl run in the same order as those from kw_x_lcl to
  // kw_v_lcl, each pair 0x19 apart: 0x1A2 and 0x1BB, 0x1A5 and 0x1BE.
  kw_measures = 0x1A0, kw_sigma = 0x1A1, kw_x_ucl = 0x1A2, kw_r_ucl = 0x1A3, kw_s_ucl = 0x1A4,
  kw_v_ucl = 0x1A5, kw_defects = 0x1A6, kw_ucl = 0x1A7, kw_lcl = 0x1A8, kw_samplesize = 0x1A9,
  // TABLE is an option; TABLES is the task 0x224.
  kw_censor = 0x1AA, kw_censored = 0x1AB, kw_table = 0x1AC, kw_failed = 0x1AD,
  kw_gehan = 0x1AE, kw_ftest = 0x1AF, kw_cox = 0x1B0, kw_logrank = 0x1B1, kw_peto = 0x1B2,
  // EXP has its own code here. EXPONENT and EXPONENTIAL lead to the task kw_exponential (0x21C).
  kw_exp = 0x1B3, kw_tests = 0x1B4, kw_classification = 0x1B5, kw_prior = 0x1B6,
  kw_equal = 0x1B7, kw_size = 0x1B8, kw_matrix = 0x1B9, kw_dimensions = 0x1BA,
  kw_x_lcl = 0x1BB, kw_r_lcl = 0x1BC, kw_s_lcl = 0x1BD, kw_v_lcl = 0x1BE, kw_regular = 0x1BF,
  kw_smoothed = 0x1C0, kw_cumulative = 0x1C1, kw_multiple = 0x1C2, kw_hanging = 0x1C3,
  kw_normalobs = 0x1C4, kw_layered = 0x1C5, kw_and = 0x1C6, kw_fitting = 0x1C7,
  kw_linear = 0x1C8, kw_log = 0x1C9, kw_spline = 0x1CA, kw_polynomial = 0x1CB,
  kw_lsquares = 0x1CC, kw_negexp = 0x1CD, kw_range = 0x1CE, kw_aggregated = 0x1CF,
  kw_faces = 0x1D0, kw_stars = 0x1D1, kw_sunrays = 0x1D2, kw_polygons = 0x1D3, kw_pies = 0x1D4,
  kw_columns = 0x1D5, kw_lines = 0x1D6, kw_profiles = 0x1D7, kw_cat1 = 0x1D8, kw_cat2 = 0x1D9,
  kw_quadratic = 0x1DA, kw_data = 0x1DB, kw_z = 0x1DC, kw_area = 0x1DD, kw_bar = 0x1DE,
  // kw_npar equals kOptionLast. An option added behind it must also move that limit, or the gap
  // check on the table fails.
  kw_values = 0x1DF, kw_min = 0x1E0, kw_max = 0x1E1, kw_value = 0x1E2, kw_npar = 0x1E3,
  // tasks
  kw_descriptives = 0x201, kw_correlation = 0x202, kw_tpairs = 0x203, kw_ttest = 0x204,
  kw_breakdown = 0x205, kw_import = 0x206, kw_export = 0x207, kw_sort = 0x208,
  // STANDARDIZE shares kw_stand, while STANDARD is the option 0x114.
  kw_merge = 0x209, kw_subset = 0x20A, kw_stand = 0x20B, kw_replace_md = 0x20C,
  kw_quickvex = 0x20D, kw_signtest = 0x20E, kw_fitexpected = 0x20F, kw_rankcorr = 0x210,
  kw_ww_test = 0x211, kw_mw_utest = 0x212, kw_ks_test = 0x213, kw_kw_test = 0x214,
  kw_friedman = 0x215, kw_kendall = 0x216, kw_wilcoxon_test = 0x217, kw_cochran_test = 0x218,
  kw_ext_desc = 0x219, kw_normal = 0x21A, kw_rectangular = 0x21B, kw_exponential = 0x21C,
  kw_gamma = 0x21D, kw_lognormal = 0x21E, kw_chi_square = 0x21F, kw_binomial = 0x220,
  kw_poisson = 0x221, kw_geometric = 0x222, kw_bernoulli = 0x223, kw_tables = 0x224,
  // The kw_ad_ tasks are distinct from the plots of similar name: AD_HIST gives 0x226 but HIST
  // gives 0x24B.
  kw_banners = 0x225, kw_ad_histogram = 0x226, kw_ad_scatterplot = 0x227,
  kw_ad_sequenceplot = 0x228, kw_ad_boxplot = 0x229, kw_ad_stem = 0x22A, kw_regression = 0x22B,
  kw_logit = 0x22C, kw_probit = 0x22D, kw_nonlinear = 0x22E, kw_manova = 0x22F,
  kw_lags = 0x230, kw_factor = 0x231, kw_canon = 0x232, kw_reliability = 0x233,
  kw_loglinear = 0x234, kw_autocorr = 0x235, kw_pautocorr = 0x236, kw_lagcorr = 0x237,
  kw_plagcorr = 0x238, kw_fourier = 0x239, kw_arima = 0x23A, kw_joining = 0x23B,
  kw_k_means = 0x23C, kw_x_rchart = 0x23D, kw_x_schart = 0x23E, kw_x_vchart = 0x23F,
  kw_c_chart = 0x240, kw_u_chart = 0x241, kw_np_chart = 0x242, kw_p_chart = 0x243,
  kw_lifetable = 0x244, kw_kaplan_meier = 0x245, kw_surv_comp = 0x246, kw_surv_reg = 0x247,
  kw_discriminant = 0x248, kw_mdscaling = 0x249, kw_macro = 0x24A, kw_histogram = 0x24B,
  kw_scatterplot = 0x24C, kw_lineplot = 0x24D, kw_iconplot = 0x24E, kw_matrixplot = 0x24F,
  kw_categorizedplot = 0x250, kw_scatterplot3d = 0x251, kw_lineplot3d = 0x252,
  kw_blockplot3d = 0x253, kw_surface3d = 0x254, kw_histogram3d = 0x255, kw_traceplot = 0x256,
  kw_contourplot = 0x257, kw_scatterplot4d = 0x258, kw_surface4d = 0x259,
  kw_sequentialplot = 0x25A, kw_sequentialmixedplot = 0x25B, kw_normalplot = 0x25C,
  kw_halfnormalplot = 0x25D, kw_piechart = 0x25E, kw_rangeplot = 0x25F,
  kw_multipatternbar = 0x260, kw_voronoiplot = 0x261, kw_boxplot = 0x262,
  kw_boxwhiskersplot = 0x263, kw_verticaltimeplot = 0x264,
};

// The table in its fixed order: by code, the synonyms of a code together, the
// first word of a group first.
extern const keyword_entry keyword_table[kKeywordCount];

// The comparison the keyword search applies to each entry: the two
// NUL-terminated words byte for byte (bytes unsigned); 0 when equal, else
// negative or positive as the first differing byte of `a` is below or above
// that of `b`.
constexpr int compare_keyword(const char* a, const char* b) {
  // Has no length limit, so both words must end in a NUL. Being constexpr, the same code serves
  // the sort at build time and the search at run time.
  for (;; ++a, ++b) {
    // Through unsigned char a byte from 0x80 up sorts above the letters, whether or not plain char
    // is signed on the platform.
    const int ca = static_cast<unsigned char>(*a);
    const int cb = static_cast<unsigned char>(*b);
    // A word that ends first differs here through its NUL: "VAR" against "VARS" gives 0 - 83, so
    // the shorter word comes first.
    if (ca != cb) return ca - cb;
    // The bytes are equal at this point, so one test covers both ends. Without it the loop would
    // run past the NULs of equal words.
    if (ca == 0) return 0;
  }
}

// The code of an upper-case word, or 0 when it is no keyword.
int16_t find_keyword(const char* word);

}  // namespace qor
