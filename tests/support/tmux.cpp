#include "support/tmux.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

extern char** environ;

namespace qor_test {
namespace {

// Together with the process id this gives each Tmux object its own socket name, among the objects
// of one binary and among test binaries running at once.
std::atomic<int> g_counter{0};

// Runs a program with an argument vector (no shell), its standard output
// into out; true on exit status 0.
bool run_program(const std::vector<std::string>& args, std::string* out) {
  // The pointers borrow the strings of args, which outlive the spawn; the closing null is required
  // by posix_spawnp.
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in the child in the order added, so the pipe's write end is copied to standard
  // output before the original is closed.
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", 0, 0);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);
  // A test run inside tmux must still start servers of its own.
  std::vector<char*> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "TMUX=", 5) != 0 && std::strncmp(*e, "TMUX_PANE=", 10) != 0) env.push_back(*e);
  env.push_back(nullptr);
  // tmux, its shell and the program get every signal's default action and
  // none blocked, whatever the test binary ignores (SIGPIPE, once the
  // library's printer or start-up ran in it) or blocks.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), env.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[1]);
  // The output is read to its end before waitpid: a child that filled the pipe would otherwise
  // block while the parent waited for it. The end comes only because the parent has closed its own
  // write end, and after a failed spawn it comes at once.
  std::string text;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(pipe_fds[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  ::close(pipe_fds[0]);
  if (rc != 0) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return false;
  if (out) *out = text;
  // The output is handed over even when the exit status is not 0, so a caller can hold text
  // although the result is false.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool tmux_available() { return run_program({"tmux", "-V"}, nullptr); }

Tmux::Tmux() {
  socket_ = "qor-test-" + std::to_string(getpid()) + "-" + std::to_string(g_counter++);
}

Tmux::~Tmux() { kill(); }

std::string Tmux::shell_quote(const std::string& word) {
  // A single quote cannot stand inside single quotes, so each one closes the quoting, adds an
  // escaped quote and opens it again: it's becomes 'it'\''s'.
  std::string q = "'";
  for (char c : word) {
    if (c == '\'')
      q += "'\\''";
    else
      q += c;
  }
  return q + "'";
}

bool Tmux::run(const std::vector<std::string>& args, std::string* out) {
  std::vector<std::string> full = {"tmux", "-u", "-L", socket_, "-f", dir_ + "/tmux.conf"};
  full.insert(full.end(), args.begin(), args.end());
  return run_program(full, out);
}

bool Tmux::start(const std::vector<std::string>& argv, int cols, int rows,
                 const std::vector<std::pair<std::string, std::string>>& env, const std::string& cwd) {
  std::string command;
  for (const std::string& a : argv) command += (command.empty() ? "" : " ") + shell_quote(a);
  return start_shell(command, cols, rows, env, cwd);
}

bool Tmux::start_shell(const std::string& command, int cols, int rows,
                       const std::vector<std::pair<std::string, std::string>>& env, const std::string& cwd) {
  if (started_) return false;
  // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
  char tmpl[] = "/tmp/qor-tmux-XXXXXX";
  if (!mkdtemp(tmpl)) return false;
  dir_ = tmpl;
  {
    // The inner block closes the file, and so flushes it, before new-session starts the server
    // that reads it.
    std::ofstream conf(dir_ + "/tmux.conf");
    conf << "set -g default-terminal tmux-256color\n"
            "set -g remain-on-exit on\n"
            "set -g escape-time 0\n"
            "set -g status off\n"
            "set -g history-limit 100\n";
  }
  std::vector<std::string> args = {"new-session", "-d", "-s", "t", "-x", std::to_string(cols),
                                   "-y", std::to_string(rows)};
  if (!cwd.empty()) {
    args.push_back("-c");
    args.push_back(cwd);
  }
  for (const auto& [name, value] : env) {
    args.push_back("-e");
    args.push_back(name + "=" + value);
  }
  args.push_back(command);
  started_ = run(args);
  return started_;
}

bool Tmux::keys(const std::vector<std::string>& names) {
  std::vector<std::string> args = {"send-keys", "-t", "t"};
  args.insert(args.end(), names.begin(), names.end());
  return run(args);
}

bool Tmux::resize(int cols, int rows) {
  return run({"resize-window", "-t", "t", "-x", std::to_string(cols), "-y", std::to_string(rows)});
}

// "--" ends the options, so that a text may begin with a minus sign.
bool Tmux::text(const std::string& literal) { return run({"send-keys", "-t", "t", "-l", "--", literal}); }

std::string Tmux::capture(bool with_attributes) {
  std::string out;
  std::vector<std::string> args = {"capture-pane", "-p", "-t", "t"};
  if (with_attributes) args.push_back("-e");
  run(args, &out);
  return out;
}

std::string Tmux::query(const std::string& format) {
  std::string out;
  run({"display-message", "-p", "-t", "t", format}, &out);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

bool Tmux::wait_for(const std::string& text, int timeout_ms, bool present) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  auto wanted = [&](const std::string& screen) { return (screen.find(text) != std::string::npos) == present; };
  for (;;) {
    // The screen is read before the deadline is checked, so even a timeout of 0 gets one look.
    last_ = capture();
    if (wanted(last_)) break;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The text may show while tmux has only part of the screen: wait for two
  // captures alike.  A screen that keeps moving (a program showing its
  // progress) is taken as it is after a while, as long as the text stays.
  for (int tries = 0; tries < 50; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::string again = capture();
    if (again == last_ || !wanted(again)) break;
    last_ = again;
  }
  return true;
}

bool Tmux::wait_query(const std::string& format, const std::string& expected, int timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    last_query_ = query(format);
    if (last_query_ == expected) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool Tmux::wait_exit(int timeout_ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    // The pane can still be asked after its program has ended because the configuration sets
    // remain-on-exit.
    if (query("#{pane_dead}") == "1") {
      last_ = capture();
      return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void Tmux::kill() {
  // The server is stopped while its configuration still exists; the file goes next, since rmdir
  // removes only an empty directory. A second call finds started_ false and dir_ empty and does
  // nothing.
  if (started_) run({"kill-server"});
  started_ = false;
  if (!dir_.empty()) {
    std::remove((dir_ + "/tmux.conf").c_str());
    ::rmdir(dir_.c_str());
    dir_.clear();
  }
}

}  // namespace qor_test
