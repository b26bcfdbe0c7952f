// The headless key files as outside input: QOR_KEYS must be a regular file
// of bounded size, and the keys handed to a child and back never pass
// through a name that another user could plant.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/fake_programs.h"
#include "support/fixture.h"
#include "support/tmux.h"

namespace {

using qor_test::read_file;
using qor_test::Tmux;
using qor_test::write_file;

namespace fs = std::filesystem;

using qor_test::run_command;

std::string program(const std::string& name) { return Tmux::shell_quote(std::string(QOR_BUILD_DIR) + "/" + name); }

TEST(HeadlessKeys, AKeyFileMustBeARegularFileOfBoundedSize) {
  qor_test::temp_dir dir;
  {
    // More than 64 MiB: Esc keys that would end the program at once.
    FILE* f = std::fopen("big.keys", "wb");
    ASSERT_NE(f, nullptr);
    std::string block(1 << 20, '\x1b');
    for (int i = 0; i < 65; ++i) std::fwrite(block.data(), 1, block.size(), f);
    std::fclose(f);
  }
  ASSERT_EQ(mkfifo("pipe.keys", 0600), 0);  // no writer: an open that waits would wait for ever
  struct {
    const char* keys;
    const char* error;
  } cases[] = {
      {"/dev/zero", "QOR_KEYS: /dev/zero is not a regular file"},
      {"/dev/null", "QOR_KEYS: /dev/null is not a regular file"},
      {"pipe.keys", "QOR_KEYS: pipe.keys is not a regular file"},
      {"big.keys", "QOR_KEYS: big.keys is larger than 64 MiB"},
      {"missing.keys", "QOR_KEYS: cannot read missing.keys"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    // Refused at once: no key is typed, so the program ends at its first
    // wait for a key (3); the time limit catches an endless read.
    int status = run_command("QOR_KEYS=" + std::string(c.keys) + " QOR_DOS_FREE=36864 timeout 20 " + program("qor_com") +
                     " 2> err.txt");
    EXPECT_EQ(status, 3);
    EXPECT_EQ(read_file("err.txt"), std::string(c.error) + "\n");
  }
}

// The main menu stand-in starts a program headless and hands it the keys
// it has not typed.  The program here is a script that looks at the hand-
// over and plants keys beside the key file, as another user could have in
// a shared TMPDIR.
TEST(HeadlessKeys, TheHandOverLivesInAPrivateDirectoryAndNothingPlantedIsTaken) {
#ifndef QOR_STANDINS_DIR
  GTEST_SKIP() << "the stand-ins are not built";
#else
  qor_test::temp_dir dir;
  std::string pkg = dir.path() + "/pkg", tmp = dir.path() + "/tmp";
  fs::create_directories(pkg);
  fs::create_directories(tmp);
  chmod(tmp.c_str(), 01777);
  qor_test::write_program(pkg, "qor_com",
                          "d=$(dirname \"$QOR_KEYS\")\n"
                          "echo \"$d|$(basename \"$QOR_KEYS\")|$(basename \"$QOR_KEYS_LEFT\")|$(stat -c %a \"$d\")|"
                          "$(dirname \"$QOR_KEYS_LEFT\")\" > '" + dir.path() + "/log'\n"
                          "printf q > \"$QOR_KEYS.left\"\n"
                          "printf q > \"$d/../$(basename \"$QOR_KEYS\").left\"\n"
                          "exit 0");
  write_file("menu.keys", "4\x1b");
  int status = run_command("QOR=" + Tmux::shell_quote(pkg) + " TMPDIR=" + Tmux::shell_quote(tmp) +
                   " QOR_KEYS=menu.keys QOR_DOS_FREE=36864 PATH=/usr/bin:/bin timeout 20 " +
                   Tmux::shell_quote(std::string(QOR_STANDINS_DIR) + "/qor") + " 2> err.txt");
  // The menu's own Esc came back and ended it; a planted "q" would have
  // started a module instead and left the menu waiting for keys (3).
  EXPECT_EQ(status, 0) << read_file("err.txt");
  std::string log = read_file(dir.path() + "/log");
  ASSERT_FALSE(log.empty());
  std::string handover_dir = log.substr(0, log.find('|'));
  EXPECT_EQ(fs::path(handover_dir).parent_path().string(), tmp) << log;
  EXPECT_NE(handover_dir, tmp) << "a directory of its own: " << log;
  EXPECT_NE(log.find("|700|" + handover_dir + "\n"), std::string::npos) << "mode 0700, both files in it: " << log;
  // The hand-over directory is gone; what was planted outside it stays.
  EXPECT_FALSE(fs::exists(handover_dir));
  int left = 0;
  for (const auto& e : fs::directory_iterator(tmp)) {
    ++left;
    EXPECT_EQ(e.path().extension(), ".left") << e.path();
  }
  EXPECT_EQ(left, 1);
#endif
}

// At its end a headless child writes the keys it did not use to
// QOR_KEYS_LEFT, as a new file only: never through a symbolic link, never
// over a file that is already there.
TEST(HeadlessKeys, TheKeysLeftNeverFollowALinkNorReplaceAFile) {
  qor_test::temp_dir dir;
  write_file("victim", "precious");
  fs::create_symlink(dir.path() + "/victim", "link.left");
  write_file("planted.left", "planted");
  write_file("go.keys", "\x1b" "abc");
  for (const char* left : {"link.left", "planted.left"}) {
    SCOPED_TRACE(left);
    int status = run_command("QOR_KEYS=go.keys QOR_KEYS_LEFT=" + std::string(left) + " QOR_DOS_FREE=36864 timeout 20 " +
                     program("qor_com") + " 2> err.txt");
    EXPECT_EQ(status, 211) << read_file("err.txt");
  }
  EXPECT_EQ(read_file("victim"), "precious");
  EXPECT_EQ(read_file("planted.left"), "planted");
  // A new name gets the keys left.
  EXPECT_EQ(run_command("QOR_KEYS=go.keys QOR_KEYS_LEFT=new.left QOR_DOS_FREE=36864 timeout 20 " + program("qor_com")), 211);
  EXPECT_EQ(read_file("new.left"), "abc");
  struct stat st;
  ASSERT_EQ(stat("new.left", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
