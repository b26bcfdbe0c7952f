// A whole QPL run through the stand-ins, as process start-ups: the main menu
// plays the stream, starts the module stand-in (header record, data-file
// keys, task keys, Esc keys), then qor_com on "4", which stops at its first
// key wait; the main menu then stops at its own.  Four processes a run.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

// A temporary package directory gets links to the built programs, and a work directory gets the
// files they use. Each iteration writes the key stream and the configuration again with the clock
// stopped, then times the main menu from its start to its exit. A missing program, a failed write
// or an unexpected exit status ends the benchmark with an error instead of a figure.
extern char** environ;

namespace {

bool write(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  // The file is closed even after a short write, and a failed close counts as failure, since
  // buffered bytes may reach the disk only then.
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

std::string record(std::string text) {
  // Shorter text is padded and longer text cut to 79 characters, so a record is 81 bytes with its
  // line end.
  text.resize(79, ' ');
  return text + "\r\n";
}

// conf_qor with the stream playing at byte 1 and the run under way.
std::string conf_with_stream(const std::string& stream) {
  char name[64];
  // The name fills columns 1 to 40 and the position is right-aligned in the next ten.
  std::snprintf(name, sizeof name, "%-40s%10d", stream.c_str(), 1);
  return record("") + record("") + record("") + record(std::string(57, ' ') + " 8 1 3 4 5 71624 2") +
         record("    1    1    1    2    0    1    0    1    0    0  555 6425   27    1") +
         record(std::string(10, ' ') + " 112 121 116 127  23   7   7   79    1    1 3085    2   60 0 0 0") +
         record(name);
}

struct run_dirs {
  std::string top, pkg, work, stream, error;
};

const run_dirs& dirs() {
  static run_dirs d = [] {
    run_dirs r;
    char t[] = "/tmp/qb.XXXXXX";
    r.top = mkdtemp(t);
    r.pkg = r.top + "/pkg";
    r.work = r.top + "/work";
    r.stream = r.pkg + "/QOR.mac";
    mkdir(r.pkg.c_str(), 0755);
    mkdir(r.work.c_str(), 0755);
    const std::string build = QOR_BUILD_DIR;
    for (const char* p : {"qor_com", "standins/qor", "standins/qor_module"}) {
      std::string from = build + "/" + p;
      // The part from the last slash on is kept, so standins/qor is linked as /qor in the package
      // directory.
      std::string to = r.pkg + from.substr(from.find_last_of('/'));
      if (access(from.c_str(), X_OK) != 0 || symlink(from.c_str(), to.c_str()) != 0) r.error = "not built: " + from;
    }
    write(r.work + "/none.keys", "");
    write(r.work + "/DATA.QOR", "not a data file, but one that opens");
    return r;
  }();
  return d;
}

void qpl_run(benchmark::State& state) {
  const run_dirs& d = dirs();
  if (!d.error.empty()) {
    state.SkipWithError(d.error.c_str());
    return;
  }
  // The literals are split after \x1b because a following b or 4 would be read as another hex
  // digit. The length 2 keeps the zero byte of the extended key.
  const std::string stream = std::string("\x1b" "b\xff\x07\x03\x05") + "Bench" + std::string("\0\x3b", 2) +
                             "DATA.QOR\rd*\r\r\r\x1b\x1b" "4";
  const std::string conf = conf_with_stream(d.stream);
  std::vector<std::string> env_strings = {"QOR=" + d.pkg, "QOR_KEYS=" + d.work + "/none.keys", "QOR_ROWS=25",
                                          "PATH=/usr/bin:/bin"};
  std::vector<char*> env;
  // These pointers lead into env_strings, which must stay unchanged while they are in use. The
  // list replaces the inherited environment and must end with a null pointer.
  for (auto& s : env_strings) env.push_back(s.data());
  env.push_back(nullptr);
  std::string path = d.pkg + "/qor";
  char* argv[] = {path.data(), nullptr};
  if (chdir(d.work.c_str()) != 0) state.SkipWithError("no work directory");
  for (auto _ : state) {
    state.PauseTiming();
    // Both files are written anew so that each run starts from the same state.
    bool ready = write(d.stream, stream) && write(d.work + "/conf_qor", conf);
    state.ResumeTiming();
    if (!ready) {
      state.SkipWithError("cannot write the stream");
      break;
    }
    pid_t pid;
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, env.data()) != 0) {
      state.SkipWithError("cannot start the main menu");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 3) {
      state.SkipWithError("the main menu did not stop at its key wait after the run");
      break;
    }
  }
}

}  // namespace

BENCHMARK(qpl_run)->Unit(benchmark::kMillisecond);
