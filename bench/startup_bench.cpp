// Start-up to the first key wait, per program: a whole headless process
// that finds no key and ends (exit status 3) right at its first wait.
// qor_adv loads the package's own data.adv on the way.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string work_dir() {
  static std::string dir = [] {
    char t[] = "/tmp/qb.XXXXXX";
    std::string d = mkdtemp(t);
    FILE* f = std::fopen((d + "/none.keys").c_str(), "wb");
    if (f) std::fclose(f);
    // qor_adv reads the package's data.adv; QOR must fit 30 characters.
    if (symlink((std::string(QOR_BUILD_DIR) + "/pkg").c_str(), (d + "/p").c_str()) != 0) std::perror("symlink");
    return d;
  }();
  return dir;
}

void start_up(benchmark::State& state, const char* program) {
  std::string dir = work_dir();
  std::string path = std::string(QOR_BUILD_DIR) + "/" + program;
  std::string keys = "QOR_KEYS=" + dir + "/none.keys";
  std::vector<std::string> env_strings = {keys, "PATH=/usr/bin:/bin", "QOR=" + dir + "/p"};
  std::vector<char*> env;
  for (auto& s : env_strings) env.push_back(s.data());
  env.push_back(nullptr);
  char* argv[] = {const_cast<char*>(program), nullptr};
  if (chdir(dir.c_str()) != 0) state.SkipWithError("no work directory");
  for (auto _ : state) {
    pid_t pid;
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, env.data()) != 0) {
      state.SkipWithError("cannot start the program");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 3) {
      state.SkipWithError("the program did not stop at its first key wait");
      break;
    }
  }
}

}  // namespace

BENCHMARK_CAPTURE(start_up, qor_com, "qor_com")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(start_up, qor_mat, "qor_mat")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(start_up, qor_adv, "qor_adv")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(start_up, qor_cus, "qor_cus")->Unit(benchmark::kMillisecond);
