// The selection-file viewer stand-in: shows the stored selection conditions
// as the lines of text they are written in.
#include <cstdio>

#include "standins/viewer_screen.h"

int main(int argc, char** argv) {
  std::string name = viewer::file_argument(argc, argv, "qor_sv");
  std::string bytes;
  bool truncated = false;
  if (!viewer::read_file(name, bytes, 1u << 20, truncated)) {
    std::fprintf(stderr, "qor_sv: cannot read %s\n", name.c_str());
    return 1;
  }
  std::vector<std::string> lines = viewer::text_lines(bytes);
  if (truncated) lines.emplace_back("... (the rest of the file is not shown)");
  viewer::show("SELECTION CONDITIONS: " + name, lines);
}
