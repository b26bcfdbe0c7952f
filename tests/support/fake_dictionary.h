// A data dictionary for the command-language tests: a few named variables
// in a file of `variable_count` variables, value labels for GENDER, and a
// record of the files that were opened.  install() puts it in place of the
// real one; remove() puts back the state without a dictionary.
#pragma once

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "qpl/tokens.h"
#include "qpl/verify_api.h"

namespace qor_test {

struct fake_dictionary {
  static inline int variable_count = 20;
  static inline bool loaded = true;
  static inline bool vars = true;
  static inline bool alpha = true;
  static inline std::vector<std::string> opened;
  static inline int open_result = 0;  // what open_dictionary answers

  // Variables AGE 1, GENDER 2, BY 3 (a variable whose name is a keyword).
  static int find(const char* name, int16_t& number) {
    if (!loaded || !vars) return 41;
    if (std::strlen(name) > 8) return 43;
    static const char* const names[] = {"AGE", "GENDER", "BY"};
    for (int i = 0; i < 3; ++i)
      if (std::strcmp(name, names[i]) == 0) {
        number = static_cast<int16_t>(i + 1);
        return 0;
      }
    return 42;
  }
  static int number_valid(int number) { return loaded && number > variable_count ? 1 : 0; }
  static int count() { return loaded ? variable_count : -1; }
  static int open(const char* name) {
    opened.emplace_back(name);
    return open_result;
  }
  // GENDER: MALE 1, FEMALE 2, HALF 2.5 (not a code), letters in any case.
  static int alpha_value(int variable, const char* text, double& code) {
    if (!loaded || !alpha) return 53;
    if (variable != 2) return 1;
    std::string t;
    for (const char* p = text; *p; ++p) t += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    if (t == "MALE") code = 1;
    else if (t == "FEMALE") code = 2;
    else if (t == "HALF") code = 2.5;
    else return 1;
    return 0;
  }
  static void nothing() {}

  static void install() {
    variable_count = 20;
    loaded = vars = alpha = true;
    opened.clear();
    open_result = 0;
    qor::find_variable_hook = find;
    qor::dictionary_hooks = {nothing, nothing, open, number_valid, count, alpha_value};
  }
  static void remove() {
    qor::find_variable_hook = qor::no_variable_known;
    qor::reset_dictionary_hooks();
  }
};

}  // namespace qor_test
