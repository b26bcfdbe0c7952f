// The programs' saves as whole processes: a file-size limit is a full disk,
// and what a second user plants in a shared directory is never written
// through.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/fixture.h"
#include "support/tmux.h"

namespace {

using qor_test::read_file;
using qor_test::write_file;

namespace fs = std::filesystem;

int run(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string program(const std::string& name) {
  return qor_test::Tmux::shell_quote(std::string(QOR_BUILD_DIR) + "/" + name);
}

// Runs a program headless in the working directory with the keys given,
// under a file-size limit in KiB (negative: none); its exit status.
// The screen at the end is in screen.txt.
int run_program(const std::string& name, const std::string& keys, int size_limit_kib = -1) {
  write_file("run.keys", keys);
  std::string limit = size_limit_kib >= 0 ? "ulimit -f " + std::to_string(size_limit_kib) + "; " : "";
  return run("(" + limit + "QOR_KEYS=run.keys QOR_SCREEN=screen.txt QOR_DOS_FREE=36864 timeout 60 " + program(name) +
             ") 2> err.txt");
}

// qor_com's state file naming a program, its text marked unsaved.
std::string state_file(const std::string& program_name) {
  std::string bytes(86, '\0');
  bytes.replace(0, program_name.size(), program_name);
  bytes[41] = 7;
  std::string tmp = program_name.substr(0, program_name.rfind('.')) + ".TMP";
  bytes.replace(43, tmp.size(), tmp);
  bytes[84] = 1;
  return bytes;
}

// Names of the working directory that begin with stem, other than stem.
std::vector<std::string> left_beside(const std::string& stem) {
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(".")) {
    std::string name = e.path().filename().string();
    if (name != stem && name.rfind(stem, 0) == 0) left.push_back(name);
  }
  return left;
}

// A file-size limit (ulimit -f) is a full disk: the write comes back short,
// the program says so and goes on, and the old file stays.
TEST(SafeFiles, AFileSizeLimitIsAFullDiskThatKeepsTheOldSettings) {
  qor_test::temp_dir dir;
  write_file("conf_qor", "");
  EXPECT_EQ(run_program("qor_adv", "\x1b"), 211);
  const std::string old = read_file("conf_qor");
  ASSERT_FALSE(old.empty());
  // The notice of the full disk at the exit takes the Enter.
  EXPECT_EQ(run_program("qor_com", "\x1b\r", 0), 211);
  EXPECT_EQ(read_file("conf_qor"), old);
  EXPECT_EQ(left_beside("conf_qor"), std::vector<std::string>{});
}

TEST(SafeFiles, AProgramSavedOverTheFileSizeLimitIsAFullDiskThatKeepsTheOldFile) {
  qor_test::temp_dir dir;
  std::string text;
  for (int i = 0; i < 200; ++i) text += "{" + std::string(58, static_cast<char>('a' + i % 26)) + "}\r\n";
  text += "\x1A";
  ASSERT_GT(text.size(), 8u * 1024);
  write_file("BIG.QPL", text);
  write_file("QPL.cnf", state_file("BIG.QPL"));
  // Esc leaves, Yes saves under the program's own name; the notice of the
  // full disk then waits for a key that never comes.
  EXPECT_EQ(run_program("qor_com", "\x1by\r", 8), 3);
  EXPECT_NE(read_file("screen.txt").find(" Disk full."), std::string::npos) << read_file("screen.txt");
  EXPECT_EQ(read_file("BIG.QPL"), text);
  EXPECT_EQ(left_beside("BIG.QPL"), std::vector<std::string>{});
}

}  // namespace
