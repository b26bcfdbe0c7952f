// Names typed by the user or read from "conf_qor": the data-file name field
// routines and the path routines must take any bytes without harm.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "library/paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A 41-column name field.
  char field[qor::kDataNameField];
  std::memset(field, ' ', sizeof field);
  std::memcpy(field, data, size < sizeof field ? size : sizeof field);
  char copy[qor::kDataNameField];
  std::memcpy(copy, field, sizeof field);
  int extension_position = 0, end_column = 0;
  qor::split_file_name(copy, extension_position, end_column);
  if (end_column < 1 || end_column > qor::kDataNameField || extension_position < 0 ||
      (extension_position > 0 && extension_position >= end_column))
    std::abort();
  if (qor::fix_data_file_name(field) == 0) {
    int last = qor::kDataNameField;
    while (last > 0 && field[last - 1] == ' ') --last;
    if (last > qor::kDataNameMax) std::abort();
  }

  // A zero-terminated path.
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.substr(0, text.find('\0'));
  std::string buffer = text;
  qor::resolve_dots(buffer.data());
  if (std::strlen(buffer.c_str()) > text.size()) std::abort();
  buffer = text;
  qor::normalise_path_parts(buffer.data());
  char out[qor::kFullPathMax + 1];
  int directory_length = 0;
  if (qor::full_path(text.c_str(), out, directory_length) == 0) {
    size_t n = std::strlen(out);
    if (n > static_cast<size_t>(qor::kFullPathMax) || out[0] != '/' || directory_length < 1 ||
        static_cast<size_t>(directory_length) > n)
      std::abort();
  }
  return 0;
}
