// The build tools' one way of reading an input file: whole, as bytes.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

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

}  // namespace qor_tools
