// Child programs: started with posix_spawn and an argument vector (never a
// shell) and waited for, with the terminal handed back while they run.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/terminal.h"

extern char** environ;

namespace plat {
namespace {

constexpr int kFileNotFound = 2;
constexpr int kAccessDenied = 5;
constexpr int kOutOfMemory = 8;

int dos_error_of(int e) {
  switch (e) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG: return kFileNotFound;
    case ENOMEM:
    case E2BIG:
    case EAGAIN: return kOutOfMemory;
    default: return kAccessDenied;
  }
}

}  // namespace

int spawn_wait(const std::string& path, const std::vector<std::string>& argv, int& error) {
  std::vector<std::string> args = argv;
  if (args.empty()) args.push_back(path);
  std::vector<char*> pointers;
  for (std::string& a : args) pointers.push_back(a.data());
  pointers.push_back(nullptr);

  // The child starts with the signals we catch or ignore at their defaults.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults, empty;
  sigemptyset(&defaults);
  for (int sig : {SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGHUP, SIGWINCH}) sigaddset(&defaults, sig);
  sigemptyset(&empty);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &empty);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  bool terminal = !headless();
  if (terminal) {
    present();
    term::close();
  }
  std::fflush(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, path.c_str(), nullptr, &attr, pointers.data(), environ);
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
  if (terminal) {
    term::open();
    invalidate();
    present();
  }
  return result;
}

}  // namespace plat
