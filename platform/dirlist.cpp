// Directory listings for the file chooser: the entries of one directory
// whose names match a DOS wildcard pattern.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "platform/internal.h"
#include "platform/platform.h"

namespace plat {
namespace {

constexpr int kPathNotFound = 3;
constexpr int kAccessDenied = 5;

bool is_separator(char c) { return c == '/' || c == '\\'; }

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// One part (stem or extension) against its pattern part; a part is read as
// if blanks followed it without end, as in DOS's padded name fields.
bool part_matches(const std::string& pattern, const std::string& part) {
  size_t n = pattern.size() > part.size() ? pattern.size() : part.size();
  for (size_t i = 0; i < n; ++i) {
    char p = i < pattern.size() ? pattern[i] : ' ';
    char c = i < part.size() ? part[i] : ' ';
    if (p == '*') return true;
    if (p == '?') continue;
    if (upper(p) != upper(c)) return false;
  }
  return true;
}

void split_at_last_dot(const std::string& name, std::string& stem, std::string& extension) {
  size_t dot = name.rfind('.');
  if (dot == std::string::npos) {
    stem = name;
    extension.clear();
  } else {
    stem = name.substr(0, dot);
    extension = name.substr(dot + 1);
  }
}

}  // namespace

bool dos_name_matches(const std::string& pattern, const std::string& name) {
  std::string ps, pe, ns, ne;
  split_at_last_dot(pattern, ps, pe);
  split_at_last_dot(name, ns, ne);
  return part_matches(ps, ns) && part_matches(pe, ne);
}

bool find_files(const std::string& pattern, std::vector<DirEntry>& entries, int& error) {
  entries.clear();
  if (pattern.size() >= 2 && pattern[1] == ':') {
    error = kPathNotFound;
    return false;
  }
  size_t cut = std::string::npos;
  for (size_t i = pattern.size(); i-- > 0;)
    if (is_separator(pattern[i])) {
      cut = i;
      break;
    }
  std::string mask = cut == std::string::npos ? pattern : pattern.substr(cut + 1);
  // The directory as Linux names it (separators, case-insensitive fall-back).
  std::string path(".");
  if (cut == 0) {
    path.assign(1, '/');
  } else if (cut != std::string::npos) {
    int err = 0;
    path = resolve_name(pattern.substr(0, cut), false, err);
    if (path.empty()) {
      error = kPathNotFound;
      return false;
    }
  }
  DIR* d = ::opendir(path.c_str());
  if (!d) {
    error = errno == EACCES ? kAccessDenied : kPathNotFound;
    return false;
  }
  std::string prefix = path == "/" ? "/" : path + "/";
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (!dos_name_matches(mask, name)) continue;
    struct stat st;
    if (::stat((prefix + name).c_str(), &st) != 0) continue;  // a dangling link names nothing
    DirEntry entry;
    entry.name = name;
    if (S_ISDIR(st.st_mode)) entry.attributes |= kAttrDirectory;
    else if (S_ISREG(st.st_mode)) entry.attributes |= kAttrArchive;
    else continue;  // devices, pipes and sockets are no files to choose
    if (name[0] == '.') entry.attributes |= kAttrHidden;
    if (::access((prefix + name).c_str(), W_OK) != 0) entry.attributes |= kAttrReadOnly;
    entry.size = static_cast<int64_t>(st.st_size);
    entries.push_back(std::move(entry));
  }
  ::closedir(d);
  return true;
}

}  // namespace plat
