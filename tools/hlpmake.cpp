// hlpmake SOURCE OUTPUT: writes the help file OUTPUT from its readable
// source (format in hlp_writer.h).  Exit status 1 with a message naming the
// source line when the source is not valid.
#include <cstdio>
#include <fstream>
#include <iostream>

#include "tools/hlp_writer.h"
#include "tools/source_text.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: hlpmake SOURCE OUTPUT\n";
    return 2;
  }
  std::string text;
  if (!qor_tools::read_whole_file(argv[1], text)) {
    std::cerr << argv[1] << ": cannot be read\n";
    return 1;
  }
  qor_tools::help_source source;
  std::string error;
  if (!qor_tools::parse_help_source(text, source, error)) {
    std::cerr << argv[1] << ": " << error << "\n";
    return 1;
  }
  std::string bytes = qor_tools::encode_help(source);
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) {
    std::cerr << argv[2] << ": cannot be written\n";
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
