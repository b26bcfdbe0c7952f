// DOS files on Linux: handles of our own, DOS error codes, DOS names with
// case-insensitive matching, positional transfers and device errors answered
// through the critical-error handler.
#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cctype>
#include <climits>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/internal.h"
#include "platform/platform.h"

namespace plat {
uint32_t detail::g_file_changes = 0;
namespace {

constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kTooManyFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kInvalidHandle = 6;
constexpr int kSeekError = 25;
constexpr int kFailOnCritical = 83;

constexpr int kFirstHandle = 5;  // 0..4 are DOS's standard devices
constexpr int kMaxHandles = 40;

// Critical-error codes of the device.
constexpr int kWriteFault = 0x0A;
constexpr int kReadFault = 0x0B;

// A slot's descriptor; -1 free, kPrinterSlot a handle onto the printer sink.
constexpr int kPrinterSlot = -2;

constexpr std::array<int, kMaxHandles> all_free() {
  std::array<int, kMaxHandles> fds{};
  for (int& fd : fds) fd = -1;
  return fds;
}

// The descriptors by slot.  Constant-initialised (checked by constinit),
// so a slot is free from the first instruction, whatever runs before the
// file table's own initialisation: the saves under way hold strings, which
// some standard libraries cannot build at compile time.
struct handle_slots {
  std::array<int, kMaxHandles> fds = all_free();
};
constinit handle_slots slots;

struct file_table {
  // The save under way on a slot's handle, if any: its new file is deleted
  // when the handle is closed without the save being finished.
  Replacement replacements[kMaxHandles];
  CriticalHandler critical = nullptr;  // asked what to do about a device error
  int injected_io_errors = 0;          // tests: reads and writes still to fail
  int write_delay_us = 0;              // tests: the pause before each write
};
file_table files;

int slot_of(int16_t handle) {
  int i = handle - kFirstHandle;
  if (i < 0 || i >= kMaxHandles) return -1;
  return slots.fds[i];
}

// The descriptor of a file handle; -1 for a bad handle and for the printer.
int fd_of(int16_t handle) {
  int fd = slot_of(handle);
  return fd >= 0 ? fd : -1;
}

bool is_printer_handle(int16_t handle) { return slot_of(handle) == kPrinterSlot; }

bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

bool is_dir(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool same_ignoring_case(const char* a, const std::string& b) {
  size_t n = std::strlen(a);
  if (n != b.size()) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

int map_errno(int e, const std::string& path) {
  switch (e) {
    case ENOENT: {
      size_t slash = path.rfind('/');
      if (slash == std::string::npos || slash == 0) return kFileNotFound;
      return is_dir(path.substr(0, slash)) ? kFileNotFound : kPathNotFound;
    }
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return kPathNotFound;
    case EMFILE:
    case ENFILE: return kTooManyFiles;
    default: return kAccessDenied;
  }
}

int take_handle(int fd, int& error) {
  for (int i = 0; i < kMaxHandles; ++i) {
    if (slots.fds[i] != -1) continue;
    slots.fds[i] = fd;
    return kFirstHandle + i;
  }
  if (fd >= 0) ::close(fd);
  error = kTooManyFiles;
  return -1;
}

enum class device { none, null, printer };

// DOS finds its devices by the name alone: in any directory, with any
// extension, in any case.
device device_of(const std::string& dos_name) {
  std::string name = dos_name.substr(0, dos_name.find('\0'));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  size_t slash = name.find_last_of("/\\");
  std::string base = name.substr(slash == std::string::npos ? 0 : slash + 1);
  base = base.substr(0, base.find('.'));
  if (same_ignoring_case("NUL", base)) return device::null;
  for (const char* p : {"PRN", "LPT1", "LPT2", "LPT3"})
    if (same_ignoring_case(p, base)) return device::printer;
  return device::none;
}

int16_t open_printer(int& error) {
  if (!printer_device_open()) {
    error = kAccessDenied;
    return -1;
  }
  int h = take_handle(kPrinterSlot, error);
  if (h < 0) printer_device_close();
  return static_cast<int16_t>(h);
}

// A printer that is not ready: the critical-error handler may retry.
bool retry_printer() {
  constexpr int kNotReady = 0x02;
  if (!files.critical) return false;
  return files.critical(false, 0, "PRN     ", kNotReady) == 1;
}

// Asks the user about a device error; true to try again.
bool retry_after_device_error(int code) {
  if (!files.critical) return false;
  return files.critical(true, 2, "", code) == 1;
}

bool device_error_now(int e) {
  if (files.injected_io_errors > 0) {
    --files.injected_io_errors;
    return true;
  }
  return e == EIO;
}

}  // namespace

std::string resolve_name(const std::string& dos_name, bool for_create, int& error) {
  std::string name = dos_name;
  size_t nul = name.find('\0');
  if (nul != std::string::npos) name.resize(nul);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.empty()) {
    error = kFileNotFound;
    return {};
  }
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
    error = kPathNotFound;
    return {};
  }
  for (char& c : name)
    if (c == '\\') c = '/';
  switch (device_of(name)) {
    case device::null: return "/dev/null";
    case device::printer: error = kAccessDenied; return {};  // no path: it is the printer sink
    case device::none: break;
  }
  if (exists(name)) return name;

  // Walk the components, taking a case-insensitive match for any that does
  // not exist as written.
  std::string out;
  size_t i = 0;
  if (name[0] == '/') {
    out = "/";
    i = 1;
  }
  while (i <= name.size()) {
    size_t j = name.find('/', i);
    if (j == std::string::npos) j = name.size();
    std::string part = name.substr(i, j - i);
    bool last = j == name.size();
    if (!part.empty()) {
      std::string candidate = out + part;
      if (!exists(candidate)) {
        std::string m = (part == "." || part == "..") ? std::string() : case_match(out, part);
        if (!m.empty()) {
          candidate = out + m;
        } else if (!(last && for_create)) {
          if (last) {
            error = kFileNotFound;
            return name;  // the caller's open reports the error itself
          }
          error = kPathNotFound;
          return {};
        }
      }
      out = candidate;
      if (!last) out += "/";
    }
    if (last) break;
    i = j + 1;
  }
  return out;
}

int16_t file_open(const std::string& name, int& error) {
  if (device_of(name) == device::printer) return open_printer(error);
  int err = 0;
  std::string path = resolve_name(name, false, err);
  if (path.empty()) {
    error = err;
    return -1;
  }
  // DOS opens for reading and writing; a file the user may only read (or
  // one on a read-only file system) is opened for reading, and a write on
  // that handle is then refused as access denied.
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY)) {
    // Not blocking: a FIFO opened only for reading would wait for a writer.
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) ::fcntl(fd, F_SETFL, 0);
  }
  if (fd < 0) {
    error = map_errno(errno, path);
    return -1;
  }
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    error = kAccessDenied;
    return -1;
  }
  return static_cast<int16_t>(take_handle(fd, error));
}

int16_t file_open_read(const std::string& name, int& error) {
  if (device_of(name) == device::null) {
    int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      error = map_errno(errno, "/dev/null");
      return -1;
    }
    return static_cast<int16_t>(take_handle(fd, error));
  }
  int err = 0;
  std::string path = resolve_name(name, false, err);
  if (path.empty()) {
    error = err;
    return -1;
  }
  struct stat st;
  int reason = 0;
  int fd = open_regular(path, O_RDONLY, false, st, reason);
  if (fd < 0) {
    error = reason == kNotRegular ? kAccessDenied : map_errno(reason, path);
    return -1;
  }
  return static_cast<int16_t>(take_handle(fd, error));
}

int16_t file_create(const std::string& name, int& error) {
  if (device_of(name) == device::printer) return open_printer(error);
  int err = 0;
  std::string path = resolve_name(name, true, err);
  if (path.empty()) {
    error = err;
    return -1;
  }
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = map_errno(errno, path);
    return -1;
  }
  return static_cast<int16_t>(take_handle(fd, error));
}

void file_delete(const std::string& name, int& error) {
  int err = 0;
  std::string path = resolve_name(name, false, err);
  if (path.empty()) {
    error = err;
    return;
  }
  if (is_dir(path)) {
    error = kAccessDenied;
    return;
  }
  if (::unlink(path.c_str()) != 0) error = map_errno(errno, path);
}

void file_rename(const std::string& from, const std::string& to, int& error) {
  int err = 0;
  std::string a = resolve_name(from, false, err);
  if (a.empty()) {
    error = err;
    return;
  }
  err = 0;
  std::string b = resolve_name(to, true, err);
  if (b.empty()) {
    error = err;
    return;
  }
  if (exists(b) && a != b) {
    error = kAccessDenied;
    return;
  }
  // renameat2 with RENAME_NOREPLACE closes the race between the test above
  // and the rename; a file system without it gets the plain rename.
  long r = ::syscall(SYS_renameat2, AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), 1 /* RENAME_NOREPLACE */);
  if (r != 0 && (errno == EINVAL || errno == ENOSYS)) r = ::rename(a.c_str(), b.c_str());
  if (r != 0) error = errno == EEXIST ? kAccessDenied : map_errno(errno, a);
}

void note_file_change() { ++detail::g_file_changes; }

void file_close(int16_t handle, int& error) {
  note_file_change();
  if (is_printer_handle(handle)) {
    slots.fds[handle - kFirstHandle] = -1;
    printer_device_close();
    return;
  }
  int fd = fd_of(handle);
  if (fd < 0) {
    error = kInvalidHandle;
    return;
  }
  Replacement& r = files.replacements[handle - kFirstHandle];
  if (r.fd == fd) {
    replace_abandon(r);  // a save never finished leaves the old file
  } else {
    ::close(fd);
  }
  slots.fds[handle - kFirstHandle] = -1;
}

// ---------------------------------------------------------------- reading

int open_regular(const std::string& path, int access, bool no_follow, struct stat& st, int& reason) {
  // Without O_NONBLOCK a FIFO planted under the name would hang the open.
  int fd = ::open(path.c_str(), access | O_NONBLOCK | O_CLOEXEC | (no_follow ? O_NOFOLLOW : 0), 0666);
  if (fd < 0) {
    reason = errno;
    return -1;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    reason = kNotRegular;
    return -1;
  }
  ::fcntl(fd, F_SETFL, 0);
  return fd;
}

// ---------------------------------------------------------------- replacing

namespace {

// The path a chain of symbolic links at path ends in (path itself when it
// is no link, or missing); false with errno set for a loop.
bool final_target(std::string path, std::string& out) {
  constexpr int kMaxHops = 40;  // as the kernel's own limit
  for (int hop = 0; hop < kMaxHops; ++hop) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      out = path;
      return true;
    }
    char buffer[PATH_MAX];
    ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer);
    if (n < 0) return false;
    if (n == static_cast<ssize_t>(sizeof buffer)) {
      errno = ENAMETOOLONG;
      return false;
    }
    std::string link(buffer, static_cast<size_t>(n));
    if (link.empty()) {
      errno = ENOENT;
      return false;
    }
    if (link[0] != '/') {
      size_t slash = path.rfind('/');
      if (slash != std::string::npos) link = path.substr(0, slash + 1) + link;
    }
    path = link;
  }
  errno = ELOOP;
  return false;
}

// Six characters for a name of this process's own; the exclusive create
// settles a clash with another process.
std::string unique_suffix() {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  static uint64_t counter = 0;
  uint64_t bits = 0;
  if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits)) {
    struct timespec t;
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    bits = static_cast<uint64_t>(t.tv_nsec) ^ (static_cast<uint64_t>(::getpid()) << 32);
  }
  bits ^= ++counter * 0x9E3779B97F4A7C15ull;
  std::string s(6, 'a');
  for (char& c : s) {
    c = kChars[bits % 36];
    bits /= 36;
  }
  return s;
}

}  // namespace

bool replace_start(const std::string& target, bool follow, Replacement& r) {
  r = Replacement{};
  std::string final;
  if (follow) {
    if (!final_target(target, final)) return false;
  } else {
    final = target;
  }
  struct stat old;
  bool have_old = ::lstat(final.c_str(), &old) == 0;
  if (have_old) {
    if (S_ISDIR(old.st_mode)) {
      errno = EISDIR;
      return false;
    }
    // A device or a pipe the user named is no file to replace.
    if (follow && !S_ISREG(old.st_mode)) {
      errno = EACCES;
      return false;
    }
    // A file that may only be read is not written over (DOS's read-only
    // attribute); a link planted at a chosen name is simply replaced.
    if (S_ISREG(old.st_mode) && ::access(final.c_str(), W_OK) != 0) {
      errno = EACCES;
      return false;
    }
  }
  constexpr int kAttempts = 100;
  int fd = -1;
  std::string fresh;
  for (int attempt = 0; attempt < kAttempts && fd < 0; ++attempt) {
    fresh = final + "~" + unique_suffix();
    fd = ::open(fresh.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  // The old file's permission bits and group; those of a file someone
  // else left at a chosen name are not taken over.
  if (have_old && S_ISREG(old.st_mode) && (follow || old.st_uid == ::geteuid())) {
    if (old.st_gid != ::getegid() && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
      // not a group of the user's: the new file keeps the user's own
    }
    ::fchmod(fd, old.st_mode & 0777);
  }
  r.target = final;
  r.fresh = fresh;
  r.fd = fd;
  return true;
}

bool replace_finish(Replacement& r, bool sync) {
  bool ok = r.fd >= 0;
  int e = EBADF;
  if (ok && sync && ::fsync(r.fd) != 0) {
    ok = false;
    e = errno;
  }
  if (r.fd >= 0 && ::close(r.fd) != 0 && ok) {
    ok = false;
    e = errno;
  }
  r.fd = -1;
  if (ok && ::rename(r.fresh.c_str(), r.target.c_str()) != 0) {
    ok = false;
    e = errno;
  }
  if (!ok && !r.fresh.empty()) ::unlink(r.fresh.c_str());
  r = Replacement{};
  if (!ok) errno = e;
  return ok;
}

void replace_abandon(Replacement& r) {
  if (r.fd >= 0) ::close(r.fd);
  if (!r.fresh.empty()) ::unlink(r.fresh.c_str());
  r = Replacement{};
}

void abandon_unfinished_saves() {
  for (int i = 0; i < kMaxHandles; ++i) {
    Replacement& r = files.replacements[i];
    if (r.fd < 0) continue;
    if (slots.fds[i] == r.fd) slots.fds[i] = -1;
    replace_abandon(r);
  }
}

size_t write_all(int fd, const void* data, size_t length) {
  const char* bytes = static_cast<const char*>(data);
  size_t done = 0;
  while (done < length) {
    ssize_t n = ::write(fd, bytes + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

bool replace_with_bytes(const std::string& target, const std::string& bytes) {
  Replacement r;
  if (!replace_start(target, false, r)) return false;
  ::fchmod(r.fd, 0600);
  if (write_all(r.fd, bytes.data(), bytes.size()) != bytes.size()) {
    replace_abandon(r);
    return false;
  }
  return replace_finish(r, false);
}

namespace {
// A directory of the user's own that no one else may write, not a link.
bool own_private_dir(const std::string& dir) {
  struct stat st;
  return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
         (st.st_mode & 022) == 0;
}
}  // namespace

std::string private_dir(bool create) {
  std::string base = getenv_string("XDG_RUNTIME_DIR");
  std::string dir;
  if (!base.empty() && base[0] == '/') {
    dir = base + "/qor";
  } else {
    base = getenv_string("TMPDIR");
    if (base.empty() || base[0] != '/') base = "/tmp";
    dir = base + "/qor-" + std::to_string(static_cast<unsigned long>(::geteuid()));
  }
  if (create) ::mkdir(dir.c_str(), 0700);  // when it is there already, it is checked
  return own_private_dir(dir) ? dir : std::string();
}

int open_kept_file(const std::string& path, struct stat& st) {
  int reason = 0;
  int fd = open_regular(path, O_RDONLY, true, st, reason);
  if (fd >= 0 && (st.st_uid != ::geteuid() || (st.st_mode & 022) != 0)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

int16_t file_replace_open(const std::string& name, SaveName kind, int& error) {
  switch (device_of(name)) {
    case device::printer: return open_printer(error);
    case device::null: return file_create(name, error);
    case device::none: break;
  }
  int err = 0;
  std::string path = resolve_name(name, true, err);
  if (path.empty()) {
    error = err;
    return -1;
  }
  Replacement r;
  if (!replace_start(path, kind == SaveName::typed, r)) {
    error = map_errno(errno, path);
    return -1;
  }
  int handle = take_handle(r.fd, error);
  if (handle < 0) {
    r.fd = -1;  // take_handle closed it
    replace_abandon(r);
    return -1;
  }
  files.replacements[handle - kFirstHandle] = r;
  return static_cast<int16_t>(handle);
}

void file_replace_commit(int16_t handle, bool sync, int& error, bool keep_open) {
  note_file_change();
  int fd = fd_of(handle);
  if (fd < 0 || files.replacements[handle - kFirstHandle].fd != fd) {
    // A device, or a handle that is no save: closing it is all there is.
    if (!keep_open) file_close(handle, error);
    return;
  }
  Replacement& r = files.replacements[handle - kFirstHandle];
  std::string target = r.target;
  if (keep_open) {
    // Renamed into place now; the handle writes on in it.
    if ((sync && ::fsync(fd) != 0) || ::rename(r.fresh.c_str(), r.target.c_str()) != 0) {
      error = map_errno(errno, target);
      file_close(handle, error);
      return;
    }
    r = Replacement{};
    return;
  }
  slots.fds[handle - kFirstHandle] = -1;
  if (!replace_finish(r, sync)) error = map_errno(errno, target);
}

int16_t file_open_own(const std::string& name, int& error) {
  int err = 0;
  std::string path = resolve_name(name, false, err);
  if (path.empty()) {
    error = err;
    return -1;
  }
  struct stat st;
  int reason = 0;
  int fd = open_regular(path, O_RDWR, true, st, reason);
  if (fd >= 0 && st.st_uid != ::geteuid()) {
    // Another user's file is read, never written.
    ::close(fd);
    fd = -1;
    reason = EACCES;
  }
  if (fd < 0 && (reason == EACCES || reason == EPERM || reason == EROFS || reason == ETXTBSY))
    fd = open_regular(path, O_RDONLY, true, st, reason);
  if (fd < 0) {
    error = reason == kNotRegular || reason == ELOOP ? kAccessDenied : map_errno(reason, path);
    return -1;
  }
  // A second name of the file (a hard link) would be written as well.
  if (st.st_nlink > 1) {
    ::close(fd);
    error = kAccessDenied;
    return -1;
  }
  return static_cast<int16_t>(take_handle(fd, error));
}

int close_all_files() {
  int closed = 0;
  for (int i = 0; i < kMaxHandles; ++i) {
    if (slots.fds[i] == -1) continue;
    int error = 0;
    file_close(static_cast<int16_t>(kFirstHandle + i), error);
    ++closed;
  }
  return closed;
}

namespace {
// The descriptor behind a file handle for a transfer at position, or -1
// with the DOS error set (a negative position is a seek error).
int transfer_fd(int16_t handle, int32_t position, int& error) {
  int fd = fd_of(handle);
  if (fd < 0) {
    error = kInvalidHandle;
    return -1;
  }
  if (position < 0) {
    error = kSeekError;
    return -1;
  }
  return fd;
}
}  // namespace

int file_read_at(int16_t handle, int32_t position, uint8_t* buffer, int count, int& error) {
  if (is_printer_handle(handle)) {
    error = kAccessDenied;  // the printer gives nothing back
    return 0;
  }
  int fd = transfer_fd(handle, position, error);
  if (fd < 0) return 0;
  int done = 0;
  while (done < count) {
    ssize_t n = ::pread(fd, buffer + done, static_cast<size_t>(count - done), static_cast<off_t>(position) + done);
    if (n > 0 && files.injected_io_errors == 0) {
      done += static_cast<int>(n);
      continue;
    }
    if (n == 0 && files.injected_io_errors == 0) break;  // end of file
    if (n < 0 && errno == EINTR) continue;
    if (device_error_now(n < 0 ? errno : EIO)) {
      if (retry_after_device_error(kReadFault)) continue;
      error = kFailOnCritical;
      break;
    }
    error = map_errno(errno, "");
    break;
  }
  return done;
}

int file_write_at(int16_t handle, int32_t position, const uint8_t* buffer, int count, int& error) {
  if (is_printer_handle(handle)) {
    // A device has no position: the bytes follow what was sent before.
    int done = 0;
    while (done < count) {
      int sent = 0;
      uint8_t status = printer_write(0, buffer + done, count - done, sent);
      done += sent;
      if (status == kPrinterReady) break;
      if (!retry_printer()) {
        error = kFailOnCritical;
        break;
      }
    }
    return done;
  }
  int fd = transfer_fd(handle, position, error);
  if (fd < 0) return 0;
  note_file_change();
  if (files.write_delay_us > 0) {
    struct timespec pause = {files.write_delay_us / 1000000, (files.write_delay_us % 1000000) * 1000L};
    ::nanosleep(&pause, nullptr);
  }
  int done = 0;
  while (done < count) {
    ssize_t n = files.injected_io_errors ? -1
                                     : ::pwrite(fd, buffer + done, static_cast<size_t>(count - done),
                                                static_cast<off_t>(position) + done);
    if (n > 0) {
      done += static_cast<int>(n);
      continue;
    }
    if (n < 0 && errno == EINTR && !files.injected_io_errors) continue;
    if (n < 0 && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) && !files.injected_io_errors)
      break;  // a full disk: DOS reports a short write, not an error
    if (device_error_now(n < 0 ? errno : EIO)) {
      if (retry_after_device_error(kWriteFault)) continue;
      error = kFailOnCritical;
      break;
    }
    error = map_errno(errno, "");
    break;
  }
  return done;
}

void file_truncate(int16_t handle, int32_t size, int& error) {
  note_file_change();
  if (is_printer_handle(handle)) return;  // a device has no end to set
  int fd = fd_of(handle);
  if (fd < 0) {
    error = kInvalidHandle;
    return;
  }
  if (size < 0) {
    error = kSeekError;
    return;
  }
  while (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
    if (errno == EINTR) continue;
    error = map_errno(errno, "");
    return;
  }
}

bool file_exists(const std::string& name) {
  if (device_of(name) == device::printer) return true;
  int err = 0;
  std::string path = resolve_name(name, false, err);
  return !path.empty() && err == 0 && exists(path);
}

bool is_directory(const std::string& name) {
  int err = 0;
  std::string path = resolve_name(name, false, err);
  return !path.empty() && err == 0 && is_dir(path);
}

bool is_symbolic_link(const std::string& name) {
  int err = 0;
  std::string path = resolve_name(name, false, err);
  struct stat st;
  return !path.empty() && err == 0 && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::string current_directory() {
  std::vector<char> buffer(256);
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size())) return buffer.data();
    if (errno != ERANGE || buffer.size() > (1u << 20)) return {};
    buffer.resize(buffer.size() * 2);
  }
}

int64_t file_size(int16_t handle) {
  int fd = fd_of(handle);
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0) return -1;
  return st.st_size;
}

bool file_is_regular(int16_t handle) {
  int fd = fd_of(handle);
  struct stat st;
  return fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

bool file_is_users_own(int16_t handle) {
  int fd = fd_of(handle);
  struct stat st;
  return fd >= 0 && ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid();
}

bool file_is_printer(int16_t handle) { return is_printer_handle(handle); }

bool file_writable(const std::string& name) {
  int err = 0;
  std::string path = resolve_name(name, false, err);
  return !path.empty() && err == 0 && ::access(path.c_str(), W_OK) == 0;
}

bool same_file(const std::string& a, const std::string& b) {
  int err = 0;
  std::string pa = resolve_name(a, false, err);
  if (pa.empty() || err) return false;
  std::string pb = resolve_name(b, false, err);
  if (pb.empty() || err) return false;
  struct stat sa, sb;
  if (::stat(pa.c_str(), &sa) != 0 || ::stat(pb.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void set_critical_handler(CriticalHandler handler) { files.critical = handler; }
void inject_io_errors(int count) { files.injected_io_errors = count; }
void delay_writes(int microseconds) { files.write_delay_us = microseconds; }

}  // namespace plat
