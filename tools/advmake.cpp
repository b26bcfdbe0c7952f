// advmake TREE INDEX HELPDIR OUTPUT: writes the advisor's question file
// OUTPUT ("data.adv") from its readable sources (format in adv_writer.h).
// The page references of the index are checked against the help sources
// HELPDIR/*.txt, the tasks of the conclusions against the QPL keyword
// table.  Exit status 1 with a message when a source is refused; nothing
// is written then.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "qpl/keywords.h"
#include "tools/adv_writer.h"
#include "tools/hlp_writer.h"
#include "tools/source_text.h"

namespace {

bool is_qpl_task(const std::string& word) { return qor::is_task_code(qor::find_keyword(word.c_str())); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: advmake TREE INDEX HELPDIR OUTPUT\n";
    return 2;
  }
  std::string tree, index;
  if (!qor_tools::read_whole_file(argv[1], tree)) {
    std::cerr << argv[1] << ": cannot be read\n";
    return 1;
  }
  if (!qor_tools::read_whole_file(argv[2], index)) {
    std::cerr << argv[2] << ": cannot be read\n";
    return 1;
  }
  qor_tools::adv_help_pages help;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(argv[3], ec)) {
    if (entry.path().extension() != ".txt") continue;
    std::string text, error;
    qor_tools::help_source source;
    if (!qor_tools::read_whole_file(entry.path().string(), text) || !qor_tools::parse_help_source(text, source, error)) {
      std::cerr << entry.path().string() << ": not a help source " << error << "\n";
      return 1;
    }
    help.pages[entry.path().stem().string()] = static_cast<int>(source.pages.size());
  }
  if (ec) {
    std::cerr << argv[3] << ": cannot be read\n";
    return 1;
  }
  std::string bytes, error;
  if (!qor_tools::make_advisor_file(tree, index, help, is_qpl_task, bytes, error)) {
    std::cerr << "advmake: " << error << "\n";
    return 1;
  }
  std::ofstream out(argv[4], std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  if (!out) {
    std::cerr << argv[4] << ": cannot be written\n";
    std::remove(argv[4]);
    return 1;
  }
  return 0;
}
