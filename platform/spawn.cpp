// Child programs: found in a directory without regard to case, started with
// posix_spawn and an argument vector (never a shell), waited for, with the
// terminal handed over around them.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/internal.h"
#include "platform/platform.h"
#include "platform/terminal.h"

extern char** environ;

namespace plat {
namespace {

constexpr int kFileNotFound = 2;
constexpr int kAccessDenied = 5;
constexpr int kOutOfMemory = 8;
constexpr int kBadFormat = 11;

int dos_error_of(int e) {
  switch (e) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG: return kFileNotFound;
    case ENOMEM:
    case E2BIG:
    case EAGAIN: return kOutOfMemory;
    case ENOEXEC: return kBadFormat;
    default: return kAccessDenied;
  }
}

bool is_executable_file(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool same_ignoring_case(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return i == a.size() && b[i] == 0;
}

// The environment of the child: ours, with the headless key files set.
std::vector<std::string> child_environment(const std::string& keys, const std::string& keys_left) {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    std::string entry = *e;
    if (!keys.empty() && (entry.rfind("QOR_KEYS=", 0) == 0 || entry.rfind("QOR_KEYS_LEFT=", 0) == 0)) continue;
    env.push_back(entry);
  }
  if (!keys.empty()) {
    env.push_back("QOR_KEYS=" + keys);
    env.push_back("QOR_KEYS_LEFT=" + keys_left);
  }
  return env;
}

std::vector<char*> pointers(std::vector<std::string>& words) {
  std::vector<char*> p;
  for (std::string& w : words) p.push_back(w.data());
  p.push_back(nullptr);
  return p;
}

// The headless keys not yet typed go to the child in a key file of their
// own, and the child writes the keys it leaves to a second name beside it.
// Both live in a directory of our own (mode 0700, made afresh), so nobody
// else can plant either file or a link in their place; each is created
// new, and the directory goes when the child has ended.
struct key_handover {
  std::string dir, keys, left;
  std::vector<uint16_t> ours;
  bool active = false;

  void start() {
    if (!headless()) return;
    std::string tmp = getenv_string("TMPDIR");
    if (tmp.empty()) tmp = "/tmp";
    std::string tmpl = tmp + "/qor-keys-XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back(0);
    if (!::mkdtemp(name.data())) return;
    dir = name.data();
    keys = dir + "/keys";
    left = dir + "/left";
    ours = take_untyped_keys();
    if (!write_key_file(keys, ours)) {
      set_untyped_keys(ours);
      remove();
      return;
    }
    active = true;
  }

  // Removes the directory with whatever the child left in it (never
  // following a link out of it).
  void remove() {
    if (DIR* d = ::opendir(dir.c_str())) {
      int fd = ::dirfd(d);
      while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (::unlinkat(fd, name.c_str(), 0) != 0 && errno == EISDIR) ::unlinkat(fd, name.c_str(), AT_REMOVEDIR);
      }
      ::closedir(d);
    }
    ::rmdir(dir.c_str());
    dir.clear();
    keys.clear();
    left.clear();
  }

  // A child of this system hands back the keys it did not use; any other
  // program leaves ours as they were.
  void finish() {
    if (!active) return;
    std::vector<uint16_t> back;
    if (load_key_file(left, back, true) == key_file_status::ok)
      set_untyped_keys(back);
    else
      set_untyped_keys(ours);
    remove();
  }
};

}  // namespace

std::string find_executable(const std::string& dir, const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return {};
  std::string prefix = dir.empty() ? "./" : dir.back() == '/' ? dir : dir + "/";
  std::string exact = prefix + name;
  if (is_executable_file(exact)) return exact;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return {};
  std::string found;
  while (dirent* e = ::readdir(d)) {
    if (!same_ignoring_case(name, e->d_name)) continue;
    std::string candidate = prefix + e->d_name;
    if (is_executable_file(candidate)) {
      found = candidate;
      break;
    }
  }
  ::closedir(d);
  return found;
}

int spawn_wait(const std::string& path, const std::vector<std::string>& argv, int& error, ChildScreen screen) {
  note_file_change();  // the child may change any file open here
  std::vector<std::string> args = argv;
  if (args.empty()) args.push_back(path);

  key_handover handover;
  handover.start();
  std::vector<std::string> env = child_environment(handover.keys, handover.left);
  std::vector<char*> arg_pointers = pointers(args);
  std::vector<char*> env_pointers = pointers(env);

  // The child starts with every signal at its default and none blocked;
  // Ctrl-C and Ctrl-\ typed while it runs are its own, not ours.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults, empty;
  sigemptyset(&defaults);
  for (int sig : {SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGHUP, SIGWINCH, SIGCHLD}) sigaddset(&defaults, sig);
  sigemptyset(&empty);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &empty);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  bool keep = screen == ChildScreen::in_place;
  present();
  int row = 0, column = 0;
  get_cursor(row, column);
  if (row >= display_rows()) row = display_rows() - 1;
  bool suspended = !headless() && term::suspend(keep, row, column);

  struct sigaction ignore = {}, old_int, old_quit;
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &old_int);
  sigaction(SIGQUIT, &ignore, &old_quit);

  std::fflush(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, path.c_str(), nullptr, &attr, arg_pointers.data(), env_pointers.data());
  posix_spawnattr_destroy(&attr);
  int result = -1;
  if (rc != 0) {
    error = dos_error_of(rc);
  } else {
    int status = 0;
    pid_t w;
    do {
      w = ::waitpid(pid, &status, 0);
    } while (w < 0 && errno == EINTR);
    if (w < 0)
      error = kAccessDenied;
    else if (WIFEXITED(status))
      result = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
      result = 128 + WTERMSIG(status);
  }

  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGQUIT, &old_quit, nullptr);
  if (suspended) {
    term::resume(keep);
    if (!keep) invalidate();
    present();
  }
  handover.finish();
  return result;
}

}  // namespace plat
