// The help the user reads against what the programs do: every file name an
// example of the help pages, the editor's split-screen help or the
// advisor's QPL lines gives is one the path check of this build accepts (no
// drive letter, a name a data-file field takes).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "library/paths.h"
#include "qpl/editor_help.h"
#include "support/fixture.h"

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

}  // namespace
