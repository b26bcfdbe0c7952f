// The text viewer stand-in: shows the lines of any file.
#include <cstdio>

#include "standins/viewer_screen.h"

int main(int argc, char** argv) {
  std::string name = viewer::file_argument(argc, argv, "qor_tv");
  std::string bytes;
  bool truncated = false;
  // The limit is 8 MiB. A longer file is still shown up to there, with a last line that says so; a
  // failed read ends before the screen is touched.
  if (!viewer::read_file(name, bytes, 8u << 20, truncated)) {
    std::fprintf(stderr, "qor_tv: cannot read %s\n", name.c_str());
    return 1;
  }
  std::vector<std::string> lines = viewer::text_lines(bytes);
  if (truncated) lines.emplace_back("... (the rest of the file is not shown)");
  viewer::show("TEXT: " + name, lines);
}
