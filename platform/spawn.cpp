// Child programs: looked up in the package directory and along PATH (never
// in the current directory, so a program planted beside a data file does not
// run), started with posix_spawn and an argument vector, never through a
// shell, and waited for.  The terminal is handed back while the child runs.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <vector>

#include "platform/internal.h"
#include "platform/platform.h"
#include "platform/terminal.h"

extern char** environ;

namespace plat {
namespace {

bool is_program(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool equal_ignoring_case(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The program called name in dir: as written, else an entry whose name
// matches it without regard to case.
std::string program_in(const std::string& dir, const std::string& name) {
  std::string d = dir;
  if (d.empty()) return {};
  if (d.back() != '/') d += '/';
  if (is_program(d + name)) return d + name;
  std::string best;
  if (DIR* dir_handle = ::opendir(d.c_str())) {
    while (struct dirent* e = ::readdir(dir_handle)) {
      if (!equal_ignoring_case(name, e->d_name) || !is_program(d + e->d_name)) continue;
      if (best.empty() || best > e->d_name) best = e->d_name;
    }
    ::closedir(dir_handle);
  }
  return best.empty() ? std::string() : d + best;
}

std::string lookup_one(const std::string& name) {
  std::string found = program_in(getenv_string("QOR"), name);
  if (!found.empty()) return found;
  std::string path = getenv_string("PATH");
  size_t at = 0;
  while (at <= path.size()) {
    size_t colon = path.find(':', at);
    if (colon == std::string::npos) colon = path.size();
    std::string dir = path.substr(at, colon - at);
    // An empty entry means the current directory to a shell; here it means
    // nothing, for the same reason the current directory is never searched.
    if (!dir.empty() && dir != ".") {
      found = program_in(dir, name);
      if (!found.empty()) return found;
    }
    at = colon + 1;
  }
  return {};
}

// Waits for one key on the terminal's own screen, so that a command's
// output can be read before the program's screen comes back.
void hold_output() {
  static const char kPrompt[] = "\r\npress any key";
  ssize_t ignored = ::write(STDOUT_FILENO, kPrompt, sizeof kPrompt - 1);
  (void)ignored;
  termios saved;
  if (::tcgetattr(STDIN_FILENO, &saved) != 0) return;
  termios raw = saved;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  char c = 0;
  while (::read(STDIN_FILENO, &c, 1) < 0 && errno == EINTR) {
  }
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

int spawn_and_wait(const std::string& path, const std::vector<std::string>& args, bool hold) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  bool terminal = !headless();
  if (terminal) term::close();
  pid_t pid = 0;
  int status = 0;
  int result = -1;
  if (::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ) == 0) {
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  if (terminal) {
    if (hold) hold_output();
    term::open();
    invalidate();
  }
  return result;
}

}  // namespace

std::string find_program(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return {};
  std::string found = lookup_one(name);
  // A DOS program name also finds the Linux program without ".EXE".
  if (found.empty() && name.size() > 4 && equal_ignoring_case(name.substr(name.size() - 4), ".exe"))
    found = lookup_one(name.substr(0, name.size() - 4));
  return found;
}

int run_program(const std::string& name, const std::vector<std::string>& args) {
  std::string path = find_program(name);
  if (path.empty()) return -1;
  return spawn_and_wait(path, args, false);
}

int run_shell(const std::string& command) {
  std::string shell = getenv_string("COMSPEC");
  std::string path;
  if (shell.empty()) {
    path = "/bin/sh";
  } else if (shell.find('/') != std::string::npos) {
    path = is_program(shell) ? shell : std::string();
  } else {
    path = find_program(shell);
  }
  if (path.empty()) return -1;
  return spawn_and_wait(path, {path, "-c", command}, true);
}

}  // namespace plat
