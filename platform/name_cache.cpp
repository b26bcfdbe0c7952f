// The case-insensitive fall-back of DOS names: a name that does not exist as
// written is looked for among the names of its directory without regard to
// case.  Reading a large directory costs milliseconds, so its folded names
// are kept, keyed by the directory's identity and its modification and
// change times: a directory is read again only after it changed.  A large
// directory's names are also kept in a small file beside the line mode, so
// that the programs started one after another read it once between changes,
// not once each.
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/internal.h"
#include "platform/platform.h"

namespace plat {
namespace {

// A directory changed this recently may change again within the same tick
// of the file system's clock without its times moving: its names are used
// for the lookup that read them and read again next time.
constexpr int64_t kSettledNs = 100'000'000;
// Directories with at least this many entries are kept in a file as well.
constexpr size_t kKeptInFileEntries = 256;
// Names with more letters than this are never found by trying spellings.
constexpr int kMaxProbedLetters = 12;
constexpr char kFileMagic[8] = {'Q', 'O', 'R', 'N', 'A', 'M', 'E', '1'};

char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Names ordered by their folded form, then as written, so that the first of
// the names that fold alike is the smallest.
int compare_folded(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    char x = fold(a[i]), y = fold(b[i]);
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return 0;
}

bool name_before(const std::string& a, const std::string& b) {
  int c = compare_folded(a, b);
  return c != 0 ? c < 0 : a < b;
}

struct key {
  uint64_t dev = 0, ino = 0;
  int64_t mtime_ns = 0, ctime_ns = 0;
  bool operator==(const key&) const = default;
};

int64_t ns_of(const struct timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

bool key_of(const std::string& dir, key& k, int64_t& size) {
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  size = static_cast<int64_t>(st.st_size);
  k.dev = static_cast<uint64_t>(st.st_dev);
  k.ino = static_cast<uint64_t>(st.st_ino);
  k.mtime_ns = ns_of(st.st_mtim);
  k.ctime_ns = ns_of(st.st_ctim);
  return true;
}

int64_t now_ns() {
  struct timespec t;
  ::clock_gettime(CLOCK_REALTIME, &t);
  return ns_of(t);
}

// A file system whose directories show every change of their entries in
// their times; elsewhere (network and pseudo file systems) a directory is
// read at every lookup, as it always was.
bool times_show_changes(const std::string& dir) {
  struct statfs fs;
  if (::statfs(dir.c_str(), &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53:      // ext2, ext3, ext4
    case 0x58465342:  // xfs
    case 0x9123683E:  // btrfs
    case 0x01021994:  // tmpfs
    case 0x794C7630:  // overlay
    case 0xF2F52010:  // f2fs
    case 0x2FC12FC1:  // zfs
      return true;
    default:
      return false;
  }
}

// ---- the file that keeps a large directory's names between processes:
// the magic; the key and the count (five 64-bit words); the offset of each
// name in the name area (32 bits each); the name area, each name ended by a
// NUL, the names in their order.
constexpr size_t kHeadBytes = sizeof kFileMagic + 5 * 8;

// Empty: the names are not kept.
std::string kept_file_path(const key& k, bool create) {
  std::string dir = private_dir(create);
  if (dir.empty()) return {};
  char name[64];
  std::snprintf(name, sizeof name, "/names-%llx-%llx", static_cast<unsigned long long>(k.dev),
                static_cast<unsigned long long>(k.ino));
  return dir + name;
}

// The kept names, mapped; looked up where they lie.
struct kept_names {
  const char* base = nullptr;
  size_t size = 0;
  uint64_t count = 0;
  ~kept_names() {
    if (base) ::munmap(const_cast<char*>(base), size);
  }
  // Name i, or nullptr when the file is damaged there.
  const char* name(uint64_t i, size_t& length) const {
    uint32_t offset;
    std::memcpy(&offset, base + kHeadBytes + i * 4, 4);
    size_t area = kHeadBytes + count * 4;
    if (offset >= size - area) return nullptr;
    const char* p = base + area + offset;
    const void* nul = std::memchr(p, 0, size - area - offset);
    if (!nul) return nullptr;
    length = static_cast<size_t>(static_cast<const char*>(nul) - p);
    return p;
  }
};

bool map_kept_file(const key& k, kept_names& kept) {
  std::string path = kept_file_path(k, false);
  if (path.empty()) return false;
  struct stat st;
  // Only a file of our own that nobody else may write is believed.
  int fd = open_kept_file(path, st);
  if (fd < 0) return false;
  bool fits = static_cast<size_t>(st.st_size) >= kHeadBytes && st.st_size < (256 << 20);
  void* p = fits ? ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
  ::close(fd);
  if (p == MAP_FAILED) return false;
  kept.base = static_cast<const char*>(p);
  kept.size = static_cast<size_t>(st.st_size);
  uint64_t words[5];
  std::memcpy(words, kept.base + sizeof kFileMagic, sizeof words);
  key stored{words[0], words[1], static_cast<int64_t>(words[2]), static_cast<int64_t>(words[3])};
  kept.count = words[4];
  return std::memcmp(kept.base, kFileMagic, sizeof kFileMagic) == 0 && stored == k &&
         kept.count <= (kept.size - kHeadBytes) / 4;
}

void write_kept_file(const key& k, const std::vector<std::string>& names) {
  std::string path = kept_file_path(k, true);
  if (path.empty()) return;
  std::string bytes(kFileMagic, sizeof kFileMagic);
  uint64_t words[5] = {k.dev, k.ino, static_cast<uint64_t>(k.mtime_ns), static_cast<uint64_t>(k.ctime_ns),
                       static_cast<uint64_t>(names.size())};
  bytes.append(reinterpret_cast<const char*>(words), sizeof words);
  uint32_t offset = 0;
  for (const std::string& n : names) {
    bytes.append(reinterpret_cast<const char*>(&offset), 4);
    offset += static_cast<uint32_t>(n.size() + 1);
  }
  for (const std::string& n : names) bytes.append(n.c_str(), n.size() + 1);
  replace_with_bytes(path, bytes);
}

struct listing {
  key k;
  bool settled = false;            // may serve later lookups
  std::vector<std::string> names;  // as read, ordered by name_before
  std::unique_ptr<kept_names> kept;  // or as kept from an earlier process
};

// The directories read so far, and the counts tests look at.
struct name_cache_state {
  std::map<std::string, listing> listings;  // by directory
  long scans = 0;                           // directories read
  long probes = 0;                          // spellings tried
};
name_cache_state cache;

// A name of few letters in a large directory is found sooner by trying its
// spellings than by reading every entry: a try costs about what two
// entries cost to read, and an entry takes some 32 bytes of a directory's
// size on the usual file systems.
bool spellings_are_cheaper(const std::string& name, int64_t dir_size) {
  int letters = 0;
  for (char c : name)
    if (std::isalpha(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80) ++letters;
  return letters <= kMaxProbedLetters && (int64_t{1} << letters) * 64 < dir_size;
}

// Reads the directory's names; false when it cannot be read.
bool scan(const std::string& dir, std::vector<std::string>& names) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return false;
  ++cache.scans;
  names.clear();
  while (struct dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    names.emplace_back(e->d_name);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end(), name_before);
  return true;
}

// The listing of dir as it stands now, read only when it changed (always,
// with fresh).  When it would have to be read and trying the spellings of
// `name` is cheaper (probe), nothing is read and null is returned with
// probe set.
const listing* listing_of(const std::string& dir, bool fresh, const std::string& name, bool& probe) {
  probe = false;
  key k;
  int64_t size = 0;
  if (!key_of(dir, k, size)) return nullptr;
  listing& l = cache.listings[dir];
  if (l.settled && l.k == k && !fresh) return &l;
  // Times older than the start of the reading show that nothing changed
  // during it that a later change could hide.
  int64_t started = now_ns();
  bool settled = std::max(k.mtime_ns, k.ctime_ns) < started - kSettledNs;
  if (settled && !fresh) {
    auto kept = std::make_unique<kept_names>();
    if (map_kept_file(k, *kept)) {
      l.k = k;
      l.settled = true;
      l.names.clear();
      l.kept = std::move(kept);
      return &l;
    }
  }
  if (spellings_are_cheaper(name, size)) {
    cache.listings.erase(dir);
    probe = true;
    return nullptr;
  }
  l.k = k;
  l.settled = settled;
  l.kept.reset();
  if (!scan(dir, l.names)) {
    cache.listings.erase(dir);
    return nullptr;
  }
  if (l.settled) l.settled = times_show_changes(dir);
  if (l.settled && l.names.size() >= kKeptInFileEntries) write_kept_file(k, l.names);
  return &l;
}

// The smallest of the names that differ from `name` only in the case of
// its letters and exist in the directory (prefix ends with its "/"), found
// by trying each spelling.
std::string probe_spellings(const std::string& prefix, const std::string& name) {
  std::vector<size_t> letters;
  for (size_t i = 0; i < name.size(); ++i)
    if (std::isalpha(static_cast<unsigned char>(name[i])) && static_cast<unsigned char>(name[i]) < 0x80)
      letters.push_back(i);
  std::string best, spelling = name;
  for (uint32_t mask = 0; mask < (1u << letters.size()); ++mask) {
    for (size_t j = 0; j < letters.size(); ++j) {
      char c = name[letters[j]];
      char lower = fold(c), upper = static_cast<char>(lower >= 'a' && lower <= 'z' ? lower - 32 : lower);
      spelling[letters[j]] = (mask >> j & 1) ? upper : lower;
    }
    if (spelling == name || (!best.empty() && spelling >= best)) continue;
    struct stat st;
    ++cache.probes;
    if (::lstat((prefix + spelling).c_str(), &st) == 0) best = spelling;
  }
  return best;
}

// The first name of the listing that folds as name does; empty when none.
std::string first_match(const listing& l, const std::string& name) {
  if (!l.kept) {
    auto it = std::lower_bound(l.names.begin(), l.names.end(), name,
                               [](const std::string& a, const std::string& b) { return compare_folded(a, b) < 0; });
    return it != l.names.end() && compare_folded(*it, name) == 0 ? *it : std::string();
  }
  const kept_names& kept = *l.kept;
  uint64_t low = 0, high = kept.count;
  while (low < high) {
    uint64_t mid = low + (high - low) / 2;
    size_t length = 0;
    const char* p = kept.name(mid, length);
    if (!p) return {};
    if (compare_folded(std::string(p, length), name) < 0)
      low = mid + 1;
    else
      high = mid;
  }
  size_t length = 0;
  const char* p = low < kept.count ? kept.name(low, length) : nullptr;
  if (!p) return {};
  std::string found(p, length);
  return compare_folded(found, name) == 0 ? found : std::string();
}

}  // namespace

std::string case_match(const std::string& dir, const std::string& name) {
  const std::string where = dir.empty() ? "." : dir;
  const std::string prefix = dir.empty() ? std::string() : dir.back() == '/' ? dir : dir + "/";
  for (int attempt = 0; attempt < 2; ++attempt) {
    bool probe = false;
    const listing* l = listing_of(where, attempt > 0, name, probe);
    if (probe) return probe_spellings(prefix, name);
    if (!l) return {};
    std::string found = first_match(*l, name);
    if (found.empty()) return {};
    // A name kept from before must still be there; when it is gone the
    // directory is read again.
    std::string path = prefix + found;
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0) return found;
  }
  return {};
}

long directory_scan_count() { return cache.scans; }
long spelling_probe_count() { return cache.probes; }

void forget_directory_names() { cache.listings.clear(); }

}  // namespace plat
