// The process's environment, current directory and signal actions are
// shared by every test of the binary, and the programs a test starts
// inherit them: whatever a test sets or changes (QOR, PATH, QOR_PRINTER, a
// chdir, SIGXFSZ ignored, a blocked signal), the next test finds them as
// they were before it.  A listener does it for every test, with a fixture
// or without.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace {

std::vector<std::pair<std::string, std::string>> environment_now() {
  std::vector<std::pair<std::string, std::string>> vars;
  for (char** e = environ; e && *e; ++e) {
    const char* eq = std::strchr(*e, '=');
    if (eq) vars.emplace_back(std::string(*e, static_cast<size_t>(eq - *e)), std::string(eq + 1));
  }
  return vars;
}

class process_state_keeper : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    environment_ = environment_now();
    char buf[4096];
    directory_ = getcwd(buf, sizeof buf) ? buf : "";
    for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, nullptr, &actions_[sig]);
    sigprocmask(SIG_SETMASK, nullptr, &mask_);
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    for (const auto& [name, value] : environment_now()) {
      bool kept = false;
      for (const auto& old : environment_)
        if (old.first == name) kept = true;
      if (!kept) unsetenv(name.c_str());
    }
    for (const auto& [name, value] : environment_) {
      const char* now = std::getenv(name.c_str());
      if (!now || value != now) setenv(name.c_str(), value.c_str(), 1);
    }
    if (!directory_.empty() && chdir(directory_.c_str()) != 0) std::abort();
    for (int sig = 1; sig < NSIG; ++sig)
      if (sig != SIGKILL && sig != SIGSTOP) sigaction(sig, &actions_[sig], nullptr);
    sigprocmask(SIG_SETMASK, &mask_, nullptr);
  }
  std::vector<std::pair<std::string, std::string>> environment_;
  std::string directory_;
  struct sigaction actions_[NSIG] = {};
  sigset_t mask_ = {};
};

const bool kInstalled = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new process_state_keeper);
  return true;
}();

}  // namespace
