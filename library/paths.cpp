#include "library/paths.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "library/messages.h"
#include "library/state.h"
#include "platform/platform.h"

namespace qor {
namespace {

constexpr char kSeparator = '/';
constexpr char kPathPunctuation[] = "$&#@!%`'()-_^~";
constexpr char kWrongPath[] = " Wrong name or path doesn't exist";
constexpr char kDefaultExtension[] = ".QOR";

bool is_separator(char c) { return c == '/' || c == '\\'; }

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A name that starts with a drive: there are no drives on Linux.
bool has_drive(std::string_view name) { return name.size() >= 2 && is_ascii_letter(name[0]) && name[1] == ':'; }

// The package directory: QOR when it is set, non-empty and short enough to
// be kept in the system's records; otherwise nothing.
std::string package_dir() {
  const char* value = std::getenv("QOR");
  if (!value) return {};
  std::string dir = value;
  if (dir.size() > static_cast<size_t>(kPackageDirMax)) return {};
  return dir;
}

// Copies text with its zero into out when it fits; otherwise out is empty.
bool copy_out(std::string_view text, char* out, size_t out_size) {
  if (out_size == 0) return false;
  if (text.size() + 1 > out_size) {
    out[0] = 0;
    return false;
  }
  std::memcpy(out, text.data(), text.size());
  out[text.size()] = 0;
  return true;
}

// dir, a separator unless dir is empty or already ends in one, then name.
std::string joined(std::string_view dir, std::string_view name) {
  std::string s(dir);
  if (!s.empty() && !is_separator(s.back())) s += kSeparator;
  s += name;
  return s;
}

}  // namespace

int home_dir_file(char* out, size_t out_size, const char* file_name) {
  std::string_view name = file_name ? file_name : "";
  std::string dir = package_dir();
  std::string path = dir.empty() ? std::string(name) : joined(dir, name);
  return copy_out(path, out, out_size) ? 0 : 1;
}

int get_home_env(char* out, size_t out_size) {
  std::string dir = package_dir();
  if (!copy_out(dir, out, out_size)) return 0;
  return static_cast<int>(dir.size());
}

int find_on_path(const char* name, char* out, size_t out_size) {
  if (out_size > 0) out[0] = 0;
  if (!name || !*name) return 0;
  auto found = [&](const std::string& candidate, size_t limit) {
    return candidate.size() <= limit && candidate.size() < out_size && plat::file_exists(candidate) &&
           copy_out(candidate, out, out_size);
  };
  const std::string as_named = name;
  if (found(as_named, as_named.size())) return 1;

  // The modules' programs do not look in the package directory.
  if (!module_side()) {
    std::string dir = package_dir();
    if (!dir.empty() && found(joined(dir, as_named), kSearchCandidateMax)) return 1;
  }

  // PATH is read where it lies, whatever its length; an empty entry would
  // name the current directory, which was tried first.
  const char* path = std::getenv("PATH");
  if (!path) return 0;
  std::string_view rest = path;
  while (!rest.empty()) {
    size_t colon = rest.find(':');
    std::string_view entry = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (entry.empty()) continue;
    if (found(joined(entry, as_named), kSearchCandidateMax)) return 1;
  }
  return 0;
}

int add_backslash(char* path, size_t size) {
  const void* zero = std::memchr(path, 0, size);
  if (!zero) return -1;  // no zero inside the buffer
  size_t n = static_cast<size_t>(static_cast<const char*>(zero) - path);
  if (n == 0 || is_separator(path[n - 1])) return static_cast<int>(n);
  if (n + 2 > size) return -1;
  path[n] = kSeparator;
  path[n + 1] = 0;
  return static_cast<int>(n);
}

int is_path_char(char c) {
  auto u = static_cast<unsigned char>(c);
  if (u >= 128 || is_ascii_letter(c) || (c >= '0' && c <= '9')) return 1;
  return char_index(c, kPathPunctuation) >= 0 ? 1 : 0;
}

int char_index(char c, const char* text) {
  for (int i = 0; text[i]; ++i)
    if (text[i] == c) return i;
  return -1;
}

int normalise_path_parts(char* path) {
  size_t i = 0;
  if (is_separator(path[0])) {
    path[0] = kSeparator;
    i = 1;
  }
  if (!path[i]) return 0;  // empty, or the root alone
  for (;;) {
    size_t start = i;
    for (; path[i] && !is_separator(path[i]); ++i)
      if (path[i] != '.' && !is_path_char(path[i])) return 1;
    std::string_view part(path + start, i - start);
    // Empty (two separators in a row) or a step rather than a name.
    if (part.empty() || part == "." || part == "..") return 1;
    if (!path[i]) return 0;
    path[i++] = kSeparator;
    if (!path[i]) return 1;  // a trailing separator
  }
}

int resolve_dots(char* path) {
  std::string_view in = path;
  std::string out;
  std::vector<size_t> starts;  // where each kept component begins in out
  size_t i = 0;
  if (!in.empty() && is_separator(in[0])) {
    out = kSeparator;
    i = 1;
  }
  const size_t root = out.size();
  while (i <= in.size()) {
    size_t j = i;
    while (j < in.size() && !is_separator(in[j])) ++j;
    std::string_view part = in.substr(i, j - i);
    bool last = j >= in.size();
    if (part == "..") {
      if (starts.empty()) return 1;  // above the start of the path
      out.resize(starts.back());
      starts.pop_back();
    } else if (part != "." && !(last && part.empty())) {
      // An empty component in the middle is kept for the check of the parts.
      starts.push_back(out.size());
      out += part;
      out += kSeparator;
    }
    i = j + 1;
  }
  if (out.size() > root && out.back() == kSeparator) out.pop_back();
  // The result is never longer than the path, so it fits in place.
  std::memcpy(path, out.c_str(), out.size() + 1);
  return 0;
}

int current_drive() { return kOnlyDrive; }

int current_dir_of_drive(int drive, char* out, size_t out_size) {
  if (drive != 0 && drive != kOnlyDrive + 1) return 15;
  std::string dir = plat::current_directory();
  if (dir.empty() || !copy_out(dir, out, out_size)) return 3;
  return 0;
}

int full_path(const char* name, char* out, size_t out_size, int& directory_length) {
  directory_length = 0;
  if (out_size == 0) return 1;
  out[0] = 0;
  if (!name || !*name) return 1;
  if (has_drive(name)) return 1;
  const size_t limit = std::min(static_cast<size_t>(kFullPathMax), out_size - 1);

  char work[kFullPathMax + 1] = {};
  size_t n = 0;
  const char* rest = name;
  if (is_separator(*rest)) {
    work[n++] = kSeparator;
    ++rest;
  } else {
    if (current_dir_of_drive(0, work, limit + 1) != 0) return 1;
    int bad = normalise_path_parts(work);
    n = std::strlen(work);
    std::memcpy(out, work, n + 1);
    if (bad) return 1;
    if (work[n - 1] != kSeparator) {
      if (n >= limit) return 1;
      work[n++] = kSeparator;
      work[n] = 0;
    }
  }
  for (; *rest; ++rest) {
    if (n >= limit) {
      std::memcpy(out, work, n + 1);
      return 1;
    }
    work[n++] = *rest;
    work[n] = 0;
  }
  int bad = resolve_dots(work);
  if (!bad) bad = normalise_path_parts(work);
  n = std::strlen(work);
  std::memcpy(out, work, n + 1);
  if (bad) return 1;
  while (n > 1 && work[n - 1] != kSeparator) --n;
  directory_length = static_cast<int>(n);
  return 0;
}

int check_path(char* field, int width) {
  width = std::clamp(width, 1, kCheckPathWidth);
  int n = 0;
  while (n < width && field[n] != ' ' && field[n] != 0) ++n;
  std::string text(field, static_cast<size_t>(n));
  std::replace(text.begin(), text.end(), '\\', kSeparator);

  std::string dir = text;
  if (dir.size() > 1 && dir.back() == kSeparator) dir.pop_back();
  std::string result = dir;
  if (!result.empty() && result.back() != kSeparator) result += kSeparator;
  if (dir.empty() || has_drive(dir) || result.size() > static_cast<size_t>(width) || !plat::is_directory(dir)) {
    message_box(kWrongPath, 0, 0);
    return 1;
  }
  std::memset(field, 0, static_cast<size_t>(width));
  std::memcpy(field, result.data(), result.size());
  return 0;
}

int split_file_name(char* field, int& extension_position, int& end_column) {
  // The name moves within its 40 columns; column 41 (often the zero of a
  // text buffer) must not be pulled into it.
  int lead = 0;
  while (lead < kDataNameMax && field[lead] == ' ') ++lead;
  if (lead > 0 && lead < kDataNameMax) {
    std::memmove(field, field + lead, static_cast<size_t>(kDataNameMax - lead));
    std::memset(field + kDataNameMax - lead, ' ', static_cast<size_t>(lead));
  }
  int last = kDataNameMax;
  while (last > 0 && field[last - 1] == ' ') --last;
  end_column = last + 1;

  extension_position = 0;
  bool bad = false;
  bool above_at = false;
  for (int column = 1; column <= last; ++column) {
    char c = field[column - 1];
    char before = column > 1 ? field[column - 2] : 0;
    if (c == '~' || c == ' ' || c == 0 || (c == ':' && column != 2)) bad = true;
    // The extension is that of the last component: a "." in a directory's
    // name, or one that starts a component, is not an extension.
    if (c == '.') extension_position = (column == 1 || before == '.' || is_separator(before)) ? 0 : column;
    if (is_separator(c)) extension_position = 0;
    if (static_cast<unsigned char>(c) > '@') above_at = true;
  }
  // The last component names the file: one that is empty (the name ends in
  // a separator) or only dots names a directory, and the default extension
  // would make it a hidden file that a second completion extends again.
  int component = last;
  while (component > 0 && !is_separator(field[component - 1])) --component;
  bool names_file = false;
  for (int i = component; i < last; ++i) names_file = names_file || field[i] != '.';
  if (!names_file) bad = true;
  return (last == 0 || bad || !above_at) ? 1 : 0;
}

int fix_data_file_name(char* field) {
  int extension_position = 0;
  int end_column = 0;
  if (split_file_name(field, extension_position, end_column)) return 1;
  int last = end_column - 1;
  if (extension_position == 0) {
    if (end_column < kDefaultExtensionBelow) {
      std::memcpy(field + last, kDefaultExtension, 4);
      last += 4;
    }
  } else {
    last = std::min(last, extension_position + 3);
  }
  std::memset(field + last, ' ', static_cast<size_t>(kDataNameField - last));
  return 0;
}

}  // namespace qor
