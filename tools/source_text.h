// The build tools' readable sources: an input file read whole, its lines
// as every source format numbers them, and the comment lines they drop.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qor_tools {

// The bytes of the file at path into text; false when it cannot be opened.
inline bool read_whole_file(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

struct source_line {
  int number;  // from 1
  std::string text;
};

// The lines of a source, each without its LF or CR LF.
inline std::vector<source_line> source_lines(const std::string& text) {
  std::vector<source_line> out;
  size_t at = 0;
  int number = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back({++number, line});
  }
  return out;
}

// A comment line, which every source format drops.
inline bool is_comment_line(const std::string& line) { return line.compare(0, 2, "%%") == 0; }

}  // namespace qor_tools
