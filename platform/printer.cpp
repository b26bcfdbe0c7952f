// The printer sink: the BIOS printer and the DOS devices PRN and LPT1..LPT3
// all write into it.  QOR_PRINTER names it: a command (default "lp") whose
// standard input receives the bytes of one job, or a file the bytes are
// appended to.  One job runs from the first byte to printer_end_job (the
// last device handle closed, or the process exit).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/internal.h"
#include "platform/platform.h"

extern char** environ;

namespace plat {
namespace {

struct sink_target {
  bool is_file = false;
  std::string file;               // is_file: the file appended to
  std::vector<std::string> argv;  // otherwise: the command and its arguments
};

struct job_state {
  int fd = -1;        // the file, or the write end of the command's pipe
  pid_t pid = -1;     // the command, while it runs
  bool failed = false;  // the last job failed; the next status reports it once
  int handles = 0;    // open device handles
};
job_state g_job;

bool path_exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// A setting with a "/" or naming something that exists is a file; anything
// else is a command line split at blanks.
sink_target read_target() {
  sink_target t;
  std::string setting = getenv_string("QOR_PRINTER");
  size_t a = setting.find_first_not_of(" \t");
  size_t b = setting.find_last_not_of(" \t");
  setting = a == std::string::npos ? std::string() : setting.substr(a, b - a + 1);
  if (setting.empty()) setting = "lp";
  if (setting.find('/') != std::string::npos || path_exists(setting)) {
    t.is_file = true;
    t.file = setting;
    return t;
  }
  size_t i = 0;
  while (i < setting.size()) {
    size_t j = setting.find_first_of(" \t", i);
    if (j == std::string::npos) j = setting.size();
    if (j > i) t.argv.push_back(setting.substr(i, j - i));
    i = j + 1;
  }
  return t;
}

// The command's absolute path along PATH; relative and empty entries of PATH
// are skipped, so a program planted in the current directory never runs.
std::string find_command(const std::string& name) {
  std::string path = getenv_string("PATH");
  size_t i = 0;
  while (i <= path.size()) {
    size_t j = path.find(':', i);
    if (j == std::string::npos) j = path.size();
    std::string dir = path.substr(i, j - i);
    if (!dir.empty() && dir[0] == '/') {
      std::string candidate = dir + "/" + name;
      struct stat st;
      if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
        return candidate;
    }
    i = j + 1;
  }
  return {};
}

bool reachable(const sink_target& t) {
  if (t.is_file) {
    int fd = ::open(t.file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
    ::close(fd);
    return ok;
  }
  return !t.argv.empty() && !find_command(t.argv[0]).empty();
}

// Collects the command once it has ended; an exit other than 0 fails the job.
void reap(int options) {
  if (g_job.pid <= 0) return;
  int status = 0;
  pid_t r;
  do {
    r = ::waitpid(g_job.pid, &status, options);
  } while (r < 0 && errno == EINTR);
  if (r == 0) return;  // still running
  if (r < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) g_job.failed = true;
  g_job.pid = -1;
}

void close_job() {
  if (g_job.fd >= 0) ::close(g_job.fd);
  g_job.fd = -1;
  reap(0);
}

bool start_job() {
  sink_target t = read_target();
  if (t.is_file) {
    g_job.fd = ::open(t.file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    return g_job.fd >= 0;
  }
  std::string program = t.argv.empty() ? std::string() : find_command(t.argv[0]);
  if (program.empty()) return false;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  // A command that stops reading makes our write fail, not end the program.
  ::signal(SIGPIPE, SIG_IGN);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  // What the command says (a spooler's request number) must not reach the
  // screen; its exit status tells whether the job went.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (std::string& s : t.argv) argv.push_back(s.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  int r = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[0]);
  if (r != 0) {
    ::close(fds[1]);
    return false;
  }
  g_job.fd = fds[1];
  g_job.pid = pid;
  return true;
}

}  // namespace

uint8_t printer_status(int /*port*/) {
  if (g_job.pid > 0) {
    reap(WNOHANG);
    // A command that ended before its input did has not taken the job.
    if (g_job.pid <= 0) {
      g_job.failed = true;
      close_job();
    }
  }
  if (g_job.failed) {
    g_job.failed = false;  // reported once; the next try starts afresh
    return kPrinterNotReady;
  }
  if (g_job.fd >= 0) return kPrinterReady;
  return reachable(read_target()) ? kPrinterReady : kPrinterNotReady;
}

uint8_t printer_write(int /*port*/, const uint8_t* bytes, int count, int& sent) {
  sent = 0;
  if (count <= 0) return kPrinterReady;
  if (g_job.fd < 0 && !start_job()) return kPrinterNotReady;
  sent = static_cast<int>(write_all(g_job.fd, bytes, static_cast<size_t>(count)));
  if (sent == count) return kPrinterReady;
  // The command stopped reading, or the file cannot take more.
  g_job.failed = true;
  close_job();
  return kPrinterNotReady;
}

void printer_end_job() { close_job(); }

void printer_reset() {
  close_job();
  g_job.failed = false;
}

bool printer_device_open() {
  if (g_job.fd < 0 && !reachable(read_target())) return false;
  ++g_job.handles;
  return true;
}

void printer_device_close() {
  if (g_job.handles > 0 && --g_job.handles == 0) close_job();
}

}  // namespace plat
