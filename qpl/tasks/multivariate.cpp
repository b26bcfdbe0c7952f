#include "qpl/tasks/multivariate.h"

#include "qpl/args.h"
#include "qpl/executor.h"
#include "qpl/keywords.h"
#include "qpl/tasks/shared_keys.h"

namespace qor {

// ---------------------------------------------------------------- generators

namespace {

constexpr uint8_t kSpace = ' ';

int16_t word(const task_record& task, int n) { return task.task_words[n - 1]; }

void keys_list(const list_descriptor& list, key_buffer& keys) {
  keys_variable_list(list.kind, list.items, list.count, keys);
}

void keys_times(uint8_t key, int n, key_buffer& keys) {
  for (int i = 0; i < n; ++i) put_key(keys, key);
}

const factor_entry* factors_of(const task_record& task) { return static_cast<const factor_entry*>(task.extension); }

// The group entries' variables typed into one entry, then their codes.
void keys_group_variables(const task_record& task, key_buffer& keys) {
  for (int i = 0; i < task.group_count && i < kGroupEntries; ++i) keys_integer_blank(task.groups[i].variable, keys);
  put_key(keys, kKeyEnter);
}
void keys_group_codes(const task_record& task, key_buffer& keys) {
  for (int i = 0; i < task.group_count && i < kGroupEntries; ++i) keys_code_list(task.groups[i], keys);
}

// MANOVA's words.
constexpr int kManovaVariables = 1, kManovaGroups = 2, kManovaFactors = 3, kManovaProduct = 4,
              kManovaCovariates = 5, kManovaPrint = 6;
// CANON's.
constexpr int kCanonMissing = 1, kCanonPrint = 2;
// FACTOR's.
constexpr int kFactorMethod = 1, kFactorCount = 2, kFactorRotation = 3, kFactorMissing = 4, kFactorPrint = 5;
// RELIABILITY's.
constexpr int kReliabilityHalves = 1, kReliabilityMissing = 2;
// LOGLINEAR's.
constexpr int kLoglinearInput = 1, kLoglinearFrequencies = 3;
// JOINING's.
constexpr int kJoiningDistance = 1, kJoiningPower = 2, kJoiningPowerR = 3, kJoiningLinkage = 4,
              kJoiningMissing = 5, kJoiningCluster = 6;
// K_MEANS'.
constexpr int kKmeansCluster = 1, kKmeansNcluster = 2, kKmeansIterations = 3, kKmeansMissing = 4;
// DISCRIMINANT's.
constexpr int kDiscMethod = 1, kDiscFlags = 2, kDiscMaxsteps = 3, kDiscMissing = 6, kDiscPrint = 7;
constexpr int16_t kDiscPriorEqual = 1;  // with METHOD STANDARD
// MDSCALING's.
constexpr int kMdsVars = 1, kMdsDimensions = 2, kMdsIterations = 3;

struct rotation_key {
  int16_t keyword;
  char key;
};
constexpr rotation_key rotation_keys[] = {
    {kw_varimax, 'a'}, {kw_biquartimax, 'r'}, {kw_equimax, 'i'}, {kw_quartimax, 'u'}};

}  // namespace

void keys_manova(const task_record& task, key_buffer& keys, generator_call& call) {
  put_key(keys, 'v');
  keys_group_variables(task, keys);
  keys_list(task.lists[0], keys);
  if (task.group_count > 0) {
    put_key(keys, 'o');
    keys_group_codes(task, keys);
  }
  if (task.lists[1].kind != list_none) {
    put_key(keys, 'c');
    keys_list(task.lists[1], keys);
  }
  const int factors = word(task, kManovaFactors);
  if (factors > 0 && factors_of(task) != nullptr) {
    put_key(keys, 'w');
    keys_integer(static_cast<int16_t>(factors), keys);
    for (int i = 0; i < factors && i < kManovaFactorsMax; ++i) {
      put_key(keys, kSpace);
      keys_text(factors_of(task)[i].name, keys);
      keys_integer(factors_of(task)[i].levels, keys);
    }
    put_key(keys, kKeyEnter);
  }
  put_key(keys, kKeyEnter);
  keys_output_file(task, keys);
  const int covariates = word(task, kManovaCovariates), product = word(task, kManovaProduct);
  if (covariates != 0 && product != 0 && covariates % product == 0) put_key(keys, kKeyEnter);
  if (output_is_on() && word(task, kManovaPrint) != 0) {
    put_key(keys, 'd');
    keys_print_choice(word(task, kManovaPrint), {"mspc", "ms", "pc"}, keys);
    put_key(keys, kKeyEsc);
  }
  if (output_is_on()) {
    put_key(keys, 'a');
    keys_print_request('x', keys);
  }
  call.esc_count = 2;
}

void keys_canon(const task_record& task, key_buffer& keys, generator_call& call) {
  put_key(keys, 'v');
  keys_joined_lists(task.lists[0], task.lists[1], keys);
  if (word(task, kCanonMissing) == kw_meansubst) put_key(keys, 'd');
  put_key(keys, kKeyEnter);
  keys_output_file(task, keys);
  keys_print_choice(word(task, kCanonPrint), {"mr", "m", "r"}, keys);
  put_key(keys, kKeyEnter);
  put_key(keys, 'v');
  keys_two_lists(task, keys);
  put_key(keys, kKeyEnter);
  keys_print_requests("rrrewwffffc", keys);
  call.esc_count = 3;
}

void keys_factor(const task_record& task, key_buffer& keys, generator_call& call) {
  const bool factors = word(task, kFactorMethod) == kw_factors;
  put_key(keys, 'v');
  keys_list(task.lists[0], keys);
  if (word(task, kFactorMissing) == kw_pairwise) put_key(keys, 'd');
  put_key(keys, kKeyEnter);
  keys_output_file(task, keys);
  put_key(keys, kKeyEnter);
  if (word(task, kFactorPrint) != 0) {
    put_key(keys, 'r');
    keys_print_choice(word(task, kFactorPrint), {"mc", "m", "c"}, keys);
    put_key(keys, kKeyEsc);
  }
  put_key(keys, kKeyEnter);
  if (factors) {
    put_key(keys, 'r');
    keys_print_request('d', keys);
    put_key(keys, kKeyEnter);
    put_key(keys, kKeyEnter);
  } else {
    put_key(keys, 'v');
    put_key(keys, kKeyEnter);
  }
  if (word(task, kFactorCount) > 0) {
    put_key(keys, 'k');
    keys_integer(word(task, kFactorCount), keys);
  }
  put_keys(keys, "eaebf", 5);
  keys_print_request('d', keys);
  put_key(keys, kKeyEsc);
  put_keys(keys, "ll", 2);
  keys_print_request('t', keys);
  put_key(keys, kKeyEsc);
  put_key(keys, kKeyEsc);
  for (const rotation_key& r : rotation_keys) {
    if (word(task, kFactorRotation) != r.keyword) continue;
    put_key(keys, 'r');
    put_key(keys, static_cast<uint8_t>(r.key));
    put_key(keys, kKeyEnter);
    put_key(keys, kSpace);
    if (!factors) put_key(keys, 'l');
    keys_print_request('t', keys);
    if (!factors) {
      put_key(keys, kKeyEsc);
      put_key(keys, kKeyEsc);
    }
    put_key(keys, kKeyEsc);
  }
  call.esc_count = 3;
}

void keys_reliability(const task_record& task, key_buffer& keys, generator_call& call) {
  put_key(keys, 'c');
  if (output_is_on()) put_key(keys, 'x');
  put_key(keys, 'v');
  keys_list(task.lists[0], keys);
  if (word(task, kReliabilityMissing) == kw_meansubst) put_key(keys, 'd');
  if (word(task, kReliabilityHalves) == 1) {
    put_key(keys, 's');
    keys_list(task.lists[1], keys);
    keys_list(task.lists[2], keys);
  }
  if (output_is_on()) {
    put_key(keys, kKeyEnter);
    keys_output_file(task, keys);
  }
  call.esc_count = 1;
}

void keys_loglinear(const task_record& task, key_buffer& keys, generator_call& call) {
  switch (word(task, kLoglinearInput)) {
    case kw_codes:
      put_keys(keys, "iv", 2);
      keys_group_variables(task, keys);
      put_key(keys, 'c');
      keys_group_codes(task, keys);
      put_key(keys, 'f');
      keys_integer(word(task, kLoglinearFrequencies), keys);
      break;
    case kw_rawdata:
      put_key(keys, 'v');
      keys_group_variables(task, keys);
      put_key(keys, 'c');
      keys_group_codes(task, keys);
      break;
    case kw_frequencies: {
      put_keys(keys, "iiv", 3);
      keys_list(task.lists[0], keys);
      const int factors = word(task, kLoglinearFrequencies);
      put_key(keys, 't');
      keys_integer(static_cast<int16_t>(factors), keys);
      for (int i = 0; factors_of(task) != nullptr && i < factors && i < kLoglinearFactorsMax; ++i) {
        keys_integer(factors_of(task)[i].levels, keys);
        keys_text(factors_of(task)[i].name, keys);
      }
      break;
    }
    default:
      break;
  }
  put_key(keys, kKeyEnter);
  keys_output_file(task, keys);
  if (output_is_on()) put_keys(keys, "o\r\r\r", 4);
  keys_print_requests("aa", keys);
  put_keys(keys, "b\r\rm\r", 5);
  if (output_is_on()) put_keys(keys, "my", 2);
  if (plot_to_printer(task)) put_key(keys, '1');
  call.esc_count = 3;
}

void keys_joining(const task_record& task, key_buffer& keys, generator_call& call) {
  if (output_is_on()) put_key(keys, 'x');
  keys_times('s', word(task, kJoiningDistance) - 1, keys);
  if (word(task, kJoiningPower) != 0) {
    put_key(keys, 'p');
    keys_integer(word(task, kJoiningPower), keys);
  }
  if (word(task, kJoiningPowerR) != 0) {
    put_key(keys, 'r');
    keys_integer(word(task, kJoiningPowerR), keys);
  }
  keys_times('a', word(task, kJoiningLinkage) - 1, keys);
  if (word(task, kJoiningMissing) == kw_meansubst) put_key(keys, 'd');
  if (word(task, kJoiningCluster) == kw_cases) put_key(keys, 'c');
  put_key(keys, 'v');
  keys_list(task.lists[0], keys);
  if (output_is_on()) {
    put_key(keys, kKeyEnter);
    keys_output_file(task, keys);
  }
  call.esc_count = 1;
}

void keys_k_means(const task_record& task, key_buffer& keys, generator_call& call) {
  put_keys(keys, "mm", 2);
  if (output_is_on()) put_key(keys, 'x');
  if (word(task, kKmeansCluster) == kw_cases) put_key(keys, 'c');
  if (word(task, kKmeansNcluster) != 0) {
    put_key(keys, 'n');
    keys_integer(word(task, kKmeansNcluster), keys);
  }
  if (word(task, kKmeansIterations) != 0) {
    put_key(keys, 't');
    keys_integer(word(task, kKmeansIterations), keys);
  }
  if (word(task, kKmeansMissing) == kw_meansubst) put_key(keys, 'd');
  put_key(keys, 'v');
  keys_list(task.lists[0], keys);
  if (output_is_on()) {
    put_key(keys, kKeyEnter);
    keys_output_file(task, keys);
  }
  call.esc_count = 1;
}

void keys_discriminant(const task_record& task, key_buffer& keys, generator_call& call) {
  const group_entry& group = task.groups[0];
  const bool standard = word(task, kDiscMethod) == kw_standard;
  put_key(keys, 'v');
  keys_integer(group.variable, keys);
  keys_list(task.lists[0], keys);
  put_key(keys, 'c');
  keys_code_list(group, keys);
  if (word(task, kDiscMissing) == kw_meansubst) put_key(keys, 'm');
  put_key(keys, kKeyEnter);
  keys_output_file(task, keys);
  if (word(task, kDiscPrint) != 0 && output_is_on()) {
    put_key(keys, 'c');
    keys_print_choice(word(task, kDiscPrint), {"mspc", "ms", "pc"}, keys);
    put_key(keys, kKeyEsc);
  }
  keys_stepwise(word(task, kDiscMethod), word(task, kDiscFlags), task.reals, word(task, kDiscMaxsteps), keys);
  put_key(keys, kKeyEnter);
  if (output_is_on()) {
    keys_print_requests(standard ? "iddd" : "s", keys);
    if (code_count(group) > 2 && list_length(task.lists[0]) > 1) {
      put_key(keys, 'c');
      keys_print_requests("cffrm", keys);
      put_key(keys, kKeyEsc);
    }
    keys_print_request('f', keys);
    if (standard) {
      put_key(keys, 'm');
      if (word(task, kDiscFlags) & kDiscPriorEqual) put_key(keys, 'p');
      put_key(keys, kKeyEnter);
      put_key(keys, 'p');
      put_key(keys, kKeyEnter);
      put_key(keys, kKeyEsc);
    }
  }
  call.esc_count = 3;
}

void keys_mdscaling(const task_record& task, key_buffer& keys, generator_call& call) {
  keys_extended(stream_f1, keys);
  keys_text(task.task_file.text, keys);
  if (word(task, kMdsVars) == 1) {
    put_key(keys, 'c');
    keys_list(task.lists[0], keys);
  }
  const int dimensions = word(task, kMdsDimensions);
  if (dimensions != 0) {
    put_key(keys, 'd');
    keys_integer(static_cast<int16_t>(dimensions), keys);
  }
  if (word(task, kMdsIterations) != 0) {
    put_key(keys, 'i');
    put_key(keys, kKeyEnter);
    keys_integer(word(task, kMdsIterations), keys);
  }
  put_key(keys, kKeyEnter);
  keys_output_file(task, keys);
  if (output_is_on()) {
    put_key(keys, 'p');
    put_key(keys, kKeyEnter);
  }
  put_key(keys, kKeyEsc);
  put_key(keys, kSpace);
  if (output_is_on() && task.plot != 0) {
    put_key(keys, 'p');
    keys_extended(stream_right, keys);
    put_key(keys, kSpace);
    put_key(keys, 'p');
    put_key(keys, kKeyEsc);
    put_key(keys, 'd');
    put_key(keys, kSpace);
    put_key(keys, 'p');
    put_key(keys, kKeyEnter);
    put_key(keys, kKeyEsc);
    put_key(keys, 'p');
    keys_extended(stream_left, keys);
    put_key(keys, kSpace);
    // One plot for each pair of dimensions; the parser keeps n below 100.
    const int pairs = dimensions < 2 ? 1 : dimensions * (dimensions - 1) / 2;
    for (int i = 0; i < pairs; ++i) put_keys(keys, "\r\r\r*\x1b", 5);
    put_key(keys, kKeyEsc);
  }
  call.esc_count = 3;
}

}  // namespace qor
