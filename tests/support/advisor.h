// Shared helpers of qor_adv's tests: question files made by the package's
// own writer from small readable sources, and whole runs of the advisor
// from a key script.
#pragma once

#include <cstring>
#include <string>

#include "advisor/adv_data.h"
#include "advisor/adv_screen.h"
#include "advisor/adv_start.h"
#include "library/state.h"
#include "support/fixture.h"
#include "tools/adv_writer.h"

namespace qor_test {

// Help sources of 6, 12 and 4 pages, as the package's own.
inline qor_tools::adv_help_pages fixture_help() {
  qor_tools::adv_help_pages h;
  h.pages = {{"QOR", 6}, {"COM", 12}, {"ADV", 4}};
  return h;
}

inline bool fixture_task(const std::string& word) {
  return word == "TTEST" || word == "MW_UTEST" || word == "REGRESSION" || word == "KAPLAN_MEIER";
}

constexpr const char kFixtureCategories[] =
    "category General help = QOR 0\n"
    "category Command language = COM 100\n"
    "category Advisor help = ADV 200\n";

// A small tree: two questions and three conclusions.
constexpr const char kFixtureTree[] =
    "question START\n"
    "text What do you compare?\n"
    "answer Averages of two groups -> GROUPS\n"
    "answer Bigger or smaller ranks -> C_MWU\n"
    "answer Survival -> C_KM\n"
    "question GROUPS\n"
    "text Are the values roughly normal?\n"
    "answer Yes -> C_T\n"
    "answer No -> C_MWU\n"
    "conclusion C_T\n"
    "title t-TEST\n"
    "task TTEST\n"
    "line Compares two means.\n"
    "line QPL:  TTEST GROUPS SEX (1, 2) VARS W\n"
    "conclusion C_MWU\n"
    "title U TEST\n"
    "task MW_UTEST\n"
    "line Ranks: MW_UTEST\n"
    "conclusion C_KM\n"
    "title SURVIVAL\n"
    "task KAPLAN_MEIER\n"
    "line KAPLAN_MEIER\n";

inline std::string fixture_index(const std::string& terms) { return std::string(kFixtureCategories) + terms; }

// The image of a tree and an index source, checked by the writer.
inline qor_tools::adv_image fixture_image(const std::string& tree, const std::string& index) {
  qor_tools::adv_tree t;
  qor_tools::adv_index x;
  qor_tools::adv_image m;
  std::string error;
  if (!qor_tools::parse_advisor_tree(tree, fixture_task, t, error)) ADD_FAILURE() << "tree: " << error;
  if (!qor_tools::parse_advisor_index(index, fixture_help(), x, error)) ADD_FAILURE() << "index: " << error;
  if (!qor_tools::build_advisor_image(t, x, m, error)) ADD_FAILURE() << error;
  return m;
}

inline std::string fixture_file(const std::string& tree = kFixtureTree,
                                const std::string& terms = "term A\nterm Analysis | COM:9 QOR:2\n") {
  return qor_tools::encode_advisor(fixture_image(tree, fixture_index(terms)));
}

// The package's own data.adv as the build made it ("" when not built).
inline std::string package_file() { return read_file(std::string(QOR_BUILD_DIR) + "/pkg/data.adv"); }

class advisor_test : public library_test {
 protected:
  void SetUp() override {
    library_test::SetUp();
    qor::reset_advisor_data();
    std::memset(&qor::adv_state, 0, sizeof qor::adv_state);
  }
};

// qor_adv from its start over the key script, with data.adv in the current
// directory: 211 when it ended, -1 when the keys ran out first.
inline int run_qor_adv(const std::string& keys) {
  script_keys(keys);
  try {
    qor::adv_main();
  } catch (const process_ended& e) {
    return e.code;
  } catch (const keys_ran_out&) {
    return -1;
  }
  return -2;
}

// The row (1-based) of the screen at key wait n.
inline std::string row_at_wait(size_t wait, int row) {
  return screens_at_waits().at(wait).at(static_cast<size_t>(row - 1));
}

}  // namespace qor_test
