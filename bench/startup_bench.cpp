// Start-up to the first key wait, per program: a whole headless process
// that finds no key and ends (exit status 3) right at its first wait,
// having only read "conf_qor".  Measured side by side with a bare C++
// program that reads the same 486-byte "conf_qor" and ends, and again in a
// directory of 10,000 files, where a name that is not there must not cost a
// scan of the directory.  The normal exit (Esc twice: some programs end at
// the first, the others at the second) also writes conf_qor; it is measured
// beside the bare program that reads the file and replaces it the same
// way.  qor_adv loads the package's own data.adv on the way (QOR names the
// package directory through a short link, as it must fit 30 characters).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kCrowdedFiles = 10000;

// Runs the program in dir headless with the key file and the extra
// settings; its exit status, or -1 when it could not run.
int run(const std::string& path, const std::string& dir, const std::string& keys, const char* arg = nullptr) {
  std::vector<std::string> env_strings = {"QOR_KEYS=" + dir + "/" + keys, "PATH=/usr/bin:/bin", "QOR=" + dir + "/p"};
  std::vector<char*> env;
  for (auto& s : env_strings) env.push_back(s.data());
  env.push_back(nullptr);
  std::string name = path.substr(path.rfind('/') + 1);
  char* argv[] = {name.data(), const_cast<char*>(arg), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  pid_t pid;
  int started = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, env.data());
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void write_bytes(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// A directory with an empty key file, a key file with Esc, one with Esc
// twice, and the "conf_qor" a program leaves when Esc ends it; crowded adds
// 10,000 files.
std::string make_dir(bool crowded) {
  char t[] = "/tmp/qb.XXXXXX";
  std::string d = mkdtemp(t);
  write_bytes(d + "/none.keys", "");
  write_bytes(d + "/esc.keys", "\x1B");
  write_bytes(d + "/exit.keys", "\x1B\x1B");
  if (symlink((std::string(QOR_BUILD_DIR) + "/pkg").c_str(), (d + "/p").c_str()) != 0) std::perror("symlink");
  run(std::string(QOR_BUILD_DIR) + "/qor_com", d, "esc.keys");
  if (crowded) {
    char name[32];
    for (int i = 0; i < kCrowdedFiles; ++i) {
      std::snprintf(name, sizeof name, "/data%05d.txt", i);
      write_bytes(d + name, "");
    }
  }
  return d;
}

// The directories go when the benchmark ends.
struct work_dirs {
  std::string empty = make_dir(false);
  std::string full = make_dir(true);
  ~work_dirs() {
    // The names the programs kept of the crowded directory go too.
    struct stat st;
    if (::stat(full.c_str(), &st) == 0) {
      char kept[96];
      std::snprintf(kept, sizeof kept, "/tmp/qor-names-%u-%llx-%llx", static_cast<unsigned>(::geteuid()),
                    static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino));
      ::unlink(kept);
    }
    std::error_code ignored;
    std::filesystem::remove_all(empty, ignored);
    std::filesystem::remove_all(full, ignored);
  }
};

const std::string& work_dir(bool crowded) {
  static const work_dirs dirs;
  return crowded ? dirs.full : dirs.empty;
}

// The exit statuses of a program that found no key and of its normal exit.
constexpr int kNoKeyLeft = 3, kNormalExit = 211;

void start_up(benchmark::State& state, const std::string& path, bool crowded, bool normal_exit,
              const char* arg = nullptr) {
  const std::string& dir = work_dir(crowded);
  for (auto _ : state) {
    if (run(path, dir, normal_exit ? "exit.keys" : "none.keys", arg) != (normal_exit ? kNormalExit : kNoKeyLeft)) {
      state.SkipWithError(normal_exit ? "the program did not end normally"
                                      : "the program did not stop at its first key wait");
      break;
    }
  }
}

void program(benchmark::State& state, const char* name, bool crowded) {
  start_up(state, std::string(QOR_BUILD_DIR) + "/" + name, crowded, false);
}

void normal_exit(benchmark::State& state, const char* name) {
  start_up(state, std::string(QOR_BUILD_DIR) + "/" + name, false, true);
}

const std::string& bare_path() {
  static const std::string path = std::string(QOR_BENCH_DIR) + "/qor_bare_start";
  return path;
}

void bare(benchmark::State& state) { start_up(state, bare_path(), false, false); }
void bare_normal_exit(benchmark::State& state) { start_up(state, bare_path(), false, true, "exit"); }

}  // namespace

BENCHMARK(bare)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(program, qor_com, "qor_com", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(program, qor_mat, "qor_mat", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(program, qor_adv, "qor_adv", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(program, qor_cus, "qor_cus", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(program, qor_com_in_10000_files, "qor_com", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(program, qor_mat_in_10000_files, "qor_mat", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(program, qor_adv_in_10000_files, "qor_adv", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(program, qor_cus_in_10000_files, "qor_cus", true)->Unit(benchmark::kMillisecond);
BENCHMARK(bare_normal_exit)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(normal_exit, qor_com, "qor_com")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(normal_exit, qor_mat, "qor_mat")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(normal_exit, qor_adv, "qor_adv")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(normal_exit, qor_cus, "qor_cus")->Unit(benchmark::kMillisecond);
