// The programs' saves as whole processes: a file-size limit is a full disk,
// and what a second user plants in a shared directory is never written
// through.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/fixture.h"
#include "support/tmux.h"

namespace {

using qor_test::read_file;
using qor_test::write_file;

namespace fs = std::filesystem;

using qor_test::run_command;

std::string program(const std::string& name) {
  return qor_test::Tmux::shell_quote(std::string(QOR_BUILD_DIR) + "/" + name);
}

// Runs a program headless in the working directory with the keys given,
// under a file-size limit in KiB (negative: none); its exit status.
// The screen at the end is in screen.txt.
int run_program(const std::string& name, const std::string& keys, int size_limit_kib = -1) {
  write_file("run.keys", keys);
  std::string limit = size_limit_kib >= 0 ? "ulimit -f " + std::to_string(size_limit_kib) + "; " : "";
  return run_command("(" + limit + "QOR_KEYS=run.keys QOR_SCREEN=screen.txt QOR_DOS_FREE=36864 timeout 60 " + program(name) +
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

// ---- a second user in a shared directory

// Runs a shell command as the second user (nobody), in the working directory.
int as_second_user(const std::string& command) {
  return run_command("setpriv --reuid=65534 --regid=65534 --clear-groups sh -c " + qor_test::Tmux::shell_quote(command));
}

// conf_qor as a program leaves it, marked as written by the main menu (so
// that qor_com may execute).
void write_conf_from_main_menu() {
  write_file("esc.keys", "\x1b");
  run_command("QOR_KEYS=esc.keys QOR_DOS_FREE=36864 " + program("qor_adv") + " 2> /dev/null");
  std::string conf = read_file("conf_qor");
  ASSERT_GE(conf.size(), 5u * 81);
  conf.replace(4 * 81 + 45, 5, "    1");
  write_file("conf_qor", conf);
}

// A new file of a save left behind: "name~" and six letters or digits.
std::vector<std::string> new_files_left() {
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(".")) {
    std::string name = e.path().filename().string();
    size_t tilde = name.rfind('~');
    if (tilde != std::string::npos && name.size() - tilde == 7) left.push_back(name);
  }
  return left;
}

// A shared project directory that a second user may write as well (no
// sticky bit: a link in it is followed as the user's own would be).  The
// second user plants, at every name a program chooses for itself, first a
// symbolic link to the user's work and then a file of its own (with a
// second name elsewhere, to see its bytes afterwards).  Each program then
// runs as the user: the user's work and the second user's files keep their
// bytes, and no new file of a save is left behind.
TEST(SafeFiles, WhatASecondUserPlantsAtTheProgramsOwnNamesIsNeverWrittenThrough) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as a second user";
  if (run_command("command -v setpriv > /dev/null") != 0) GTEST_SKIP() << "setpriv is not installed";
  qor_test::temp_dir dir;
  ASSERT_EQ(chmod(".", 0755), 0);
  const std::string mine = dir.path() + "/mine", theirs = dir.path() + "/theirs", shared = dir.path() + "/shared";
  fs::create_directory(mine);
  fs::create_directory(theirs);
  fs::create_directory(shared);
  ASSERT_EQ(chmod(theirs.c_str(), 0777), 0);
  ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
  const std::string thesis = mine + "/thesis.txt";
  write_file(thesis, "my thesis\n");
  ASSERT_EQ(chdir(shared.c_str()), 0);
  const std::string env = "QOR=" + shared + " TMPDIR=" + shared + " XDG_RUNTIME_DIR= QOR_ROWS=50 ";
  const std::string ctrl_home("\0\x77", 2), alt_c("\0\x2E", 2), alt_f1("\0\x68", 2), f5("\0\x3F", 2),
      right("\0\x4D", 2);
  std::string program_text = "DESC VARS ALL\x1A";
  std::string state(86, '\0');
  state.replace(0, 5, "P.QPL");
  state[41] = 7;
  state.replace(43, 5, "P.TMP");
  struct {
    const char* what;
    const char* program;
    std::string keys;
    std::vector<std::string> planted;
    std::function<void()> prepare;  // the user's own files
    std::vector<std::pair<std::string, std::string>> made;  // files the run writes, and their bytes ("": any)
  } cases[] = {
      // At the start the settings and the state file planted are read and
      // refused (each message takes a key); the leaving question saves as
      // P.QPL over the user's own file (a backup), and the state is written.
      {"a program saved over another", "qor_com", std::string("\r\r") + "cDESC VARS ALL\x1b\x1b" + "yP.QPL\ry\r",
       {"conf_qor", "conf_qor~new", "CONF_QOR~NEW", "QPL.cnf", "P.QPL~new", "P.BAK"},
       [&] { write_file("P.QPL", "old\x1A"); },
       {{"P.QPL", program_text}, {"P.BAK", "old\x1A"}, {"QPL.cnf", ""}, {"conf_qor", ""}}},
      {"a program executed", "qor_com", alt_c + "x\r\r\rx", {"QOR.mac", "P.TMP", "conf_qor~new"},
       [&] {
         write_file("P.QPL", program_text);
         write_file("QPL.cnf", state);
         write_conf_from_main_menu();
       },
       {{"QOR.mac", ""}, {"P.TMP", program_text}, {"QPL.cnf", ""}, {"conf_qor", ""}}},
      {"a macro recorded and saved", "qor_com", "\r" + ctrl_home + right + ctrl_home + alt_f1 + "y\r\x1b",
       {"qorterm.mac", "qorAlt01.mac", "qorAlt01.~ac", "conf_qor"}, [] {}, {{"qorAlt01.mac", right}, {"conf_qor", ""}}},
      {"a matrix saved", "qor_mat",
       "\rc\r50\r3\r\r1\r2\r\r2\r3\r\r3\r4\r0.5\r0.25\r-0.125\ryyM.QOR\rH\r \x1b", {"M.QOR~new", "conf_qor"}, [] {},
       {{"M.QOR", ""}, {"conf_qor", ""}}},
      {"the long line mode", "qor_adv", "\r" + f5 + "\x1b\x1b", {"qor-0", "conf_qor"}, [] {}, {{"conf_qor", ""}}},
  };
  for (const auto& c : cases) {
    for (bool link : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (link ? ", links planted" : ", files planted"));
      for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
      for (const auto& e : fs::directory_iterator(theirs)) fs::remove_all(e.path());
      c.prepare();
      for (const std::string& name : c.planted) {
        std::string q = qor_test::Tmux::shell_quote(name), copy = qor_test::Tmux::shell_quote(theirs + "/" + name);
        if (fs::exists(fs::symlink_status(name))) fs::remove(name);
        ASSERT_EQ(as_second_user(link ? "ln -s " + qor_test::Tmux::shell_quote(thesis) + " " + q
                                      : "echo planted > " + q + " && chmod 666 " + q + " && ln " + q + " " + copy),
                  0)
            << name;
      }
      write_file(dir.path() + "/run.keys", c.keys);
      std::string pkg = c.program == std::string("qor_adv") ? "QOR=" + std::string(QOR_BUILD_DIR) + "/pkg " : "";
      EXPECT_EQ(run_command(env + pkg + "QOR_KEYS=" + dir.path() + "/run.keys QOR_SCREEN=" + dir.path() +
                    "/screen.txt QOR_DOS_FREE=36864 timeout 60 " + program(c.program) + " 2> /dev/null"),
                211)
          << read_file(dir.path() + "/screen.txt");
      EXPECT_EQ(read_file(thesis), "my thesis\n");
      EXPECT_EQ(std::distance(fs::directory_iterator(mine), fs::directory_iterator()), 1) << "nothing new in mine";
      if (!link) {
        for (const std::string& name : c.planted) EXPECT_EQ(read_file(theirs + "/" + name), "planted\n") << name;
      }
      EXPECT_EQ(new_files_left(), std::vector<std::string>{});
      for (const auto& [name, bytes] : c.made) {
        struct stat st;
        EXPECT_TRUE(lstat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == 0) << name;
        if (!bytes.empty()) {
          EXPECT_EQ(read_file(name), bytes) << name;
        }
      }
    }
  }
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
}

// Two programs ending at the same moment, many times over: conf_qor is
// always the whole file of one of them (which started with no file, or with
// the other's).
TEST(SafeFiles, TwoProgramsEndingAtOnceLeaveTheWholeFileOfOne) {
  qor_test::temp_dir dir;
  write_file("esc.keys", "\x1b");
  const std::string start = "QOR_KEYS=esc.keys QOR_DOS_FREE=36864 ";
  const char* programs[2] = {"qor_adv", "qor_com"};
  std::vector<std::string> whole;
  for (int p = 0; p < 2; ++p) {
    std::remove("conf_qor");
    ASSERT_EQ(run_command(start + program(programs[p]) + " 2> /dev/null"), 211);
    whole.push_back(read_file("conf_qor"));
    ASSERT_EQ(run_command(start + program(programs[1 - p]) + " 2> /dev/null"), 211);
    whole.push_back(read_file("conf_qor"));
  }
  auto is_whole = [&](const std::string& file) { return std::find(whole.begin(), whole.end(), file) != whole.end(); };
  constexpr int kRounds = 30;
  ASSERT_EQ(run_command("for i in $(seq " + std::to_string(kRounds) + "); do rm -f conf_qor; " + start + program(programs[0]) +
                " 2> /dev/null & " + start + program(programs[1]) + " 2> /dev/null & wait; cp conf_qor result.$i; done"),
            0);
  for (int i = 1; i <= kRounds; ++i) {
    std::string result = read_file("result." + std::to_string(i));
    EXPECT_TRUE(is_whole(result)) << "round " << i << ":\n" << result;
  }
  EXPECT_EQ(left_beside("conf_qor"), std::vector<std::string>{});
}

}  // namespace
