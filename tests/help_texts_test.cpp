// The help the user reads against what the programs do: every file name an
// example of the help pages, the editor's split-screen help or the
// advisor's QPL lines gives is one the path check of this build accepts (no
// drive letter, a name a data-file field takes); every QPL statement an
// advisor's conclusion offers verifies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "library/paths.h"
#include "qpl/editor_help.h"
#include "qpl/keywords.h"
#include "qpl/verifier.h"
#include "support/datafiles.h"
#include "support/fixture.h"
#include "support/translators.h"

using namespace qor;

namespace {

struct named_file {
  std::string where;
  std::string name;
};

// The quoted texts that follow a keyword naming a file: FILE (also in
// PRINTER FILE and SELECT FILE), SAVEAS, SECFILE, MATRIX, PROGRAM.
void collect_file_names(const std::string& where, const std::string& text, std::vector<named_file>& out) {
  static const std::regex kNamed(R"re(\b(FILE|SAVEAS|SECFILE|MATRIX|PROGRAM)( +| *= *)("([^"\n]*)"|'([^'\n]*)'))re");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kNamed); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    out.push_back({where, m[4].matched ? m[4].str() : m[5].str()});
  }
}

std::vector<named_file> example_file_names() {
  std::vector<named_file> names;
  const std::filesystem::path data = std::filesystem::path(QOR_SOURCE_DIR) / "data";
  for (const auto& entry : std::filesystem::directory_iterator(data / "help"))
    collect_file_names(entry.path().filename().string(), qor_test::read_file(entry.path().string()), names);
  collect_file_names("advisor tree", qor_test::read_file((data / "advisor" / "tree.txt").string()), names);
  for (int i = 0; i < kHelpLineCount; ++i)
    collect_file_names("split-screen help line " + std::to_string(i + 1), editor_help_text[i], names);
  return names;
}

TEST(HelpTexts, EveryFileNameAnExampleGivesIsAcceptedByThePathCheck) {
  const std::vector<named_file> names = example_file_names();
  ASSERT_FALSE(names.empty());
  for (const named_file& n : names) {
    SCOPED_TRACE(n.where + ": \"" + n.name + "\"");
    char field[kDataNameField + 1];
    std::memset(field, ' ', kDataNameField);
    field[kDataNameField] = '\0';
    ASSERT_LE(n.name.size(), static_cast<size_t>(kDataNameMax));
    std::memcpy(field, n.name.data(), n.name.size());
    EXPECT_EQ(fix_data_file_name(field), 0) << "refused as a data-file name";
    char full[kFullPathMax + 1];
    int directory_length = 0;
    EXPECT_EQ(full_path(n.name.c_str(), full, directory_length), 0) << "not a valid path";
  }
}

// The QPL statements of the advisor's conclusions: a "line QPL:" row and
// the rows after it that are indented further, one program line each.
std::vector<std::vector<std::string>> advisor_statements() {
  const std::string tree = qor_test::read_file(std::string(QOR_SOURCE_DIR) + "/data/advisor/tree.txt");
  const std::string kStart = "line QPL:", kRow = "line ";
  std::vector<std::vector<std::string>> statements;
  bool open = false;
  size_t at = 0;
  while (at < tree.size()) {
    size_t end = tree.find('\n', at);
    if (end == std::string::npos) end = tree.size();
    const std::string row = tree.substr(at, end - at);
    at = end + 1;
    if (row.compare(0, kStart.size(), kStart) == 0) {
      statements.push_back({row.substr(kStart.size())});
      open = true;
    } else if (open && row.compare(0, kRow.size() + 10, kRow + std::string(10, ' ')) == 0) {
      statements.back().push_back(row.substr(kRow.size()));
    } else {
      open = false;
    }
  }
  return statements;
}

// The names the statements give their variables: words of capitals and
// digits, at most 8 long, outside quotes, that are no keyword, and the one
// variable they name with an option's word.
const std::string kVariableNamedLikeAnOption = "WEIGHT";
std::vector<std::string> variable_names(const std::vector<std::vector<std::string>>& statements) {
  std::vector<std::string> names;
  for (const auto& statement : statements)
    for (const std::string& line : statement) {
      static const std::regex kWord(R"re("[^"]*"|\b[A-Z][A-Z0-9_]*\b)re");
      for (auto it = std::sregex_iterator(line.begin(), line.end(), kWord); it != std::sregex_iterator(); ++it) {
        const std::string w = it->str();
        if (w[0] == '"' || w.size() > 8 || (find_keyword(w.c_str()) != 0 && w != kVariableNamedLikeAnOption))
          continue;
        if (std::find(names.begin(), names.end(), w) == names.end()) names.push_back(w);
      }
    }
  return names;
}

class AdvisorQpl : public qor_test::dictionary_translator_test {};

TEST_F(AdvisorQpl, EveryStatementAConclusionOffersVerifies) {
  const std::vector<std::vector<std::string>> statements = advisor_statements();
  ASSERT_GE(statements.size(), 40u);
  // A data file holding every variable the statements name, and the matrix
  // file one of them names.
  std::string data = "kind raw\nheader \"names\"\n";
  // Names are stored right-aligned in their 8 characters.
  const std::vector<std::string> names = variable_names(statements);
  for (const std::string& name : names) data += "var \"" + std::string(8 - name.size(), ' ') + name + "\"\n";
  data += "case";
  for (size_t i = 0; i < names.size(); ++i) data += " 1";
  qor_test::write_data_file("NAMES.QOR", data + "\n");
  qor_test::write_data_file("CITIES.QOR", "kind matrix\nheader \"m\"\nmatrixkind 2\ncases 3\nvar A\nvar B\n"
                                           "mean 0 0\nrow 1\nrow 2 3\n");
  for (const std::vector<std::string>& statement : statements) {
    SCOPED_TRACE(statement.front());
    // MDSCALING works on its matrix file alone; every other task on the
    // file of names.
    std::vector<std::string> program = statement;
    if (statement.front().find("MDSCALING") == std::string::npos) program.insert(program.begin(), "FILE \"NAMES\"");
    program_state.verifier_options = check_files | check_vars | check_alpha;
    EXPECT_EQ(verify(program), 0) << verify_messages[last_verify.message] << " at " << last_verify.line << ","
                                  << last_verify.column;
  }
}

}  // namespace
