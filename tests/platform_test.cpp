#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/internal.h"
#include "platform/keymap.h"
#include "platform/platform.h"
#include "platform/poll_gate.h"
#include "platform/terminal.h"
#include "support/isolation.h"

namespace {
// The one regular file under dir (recursively), or an empty string.
std::string only_regular_file_under(const std::string& dir) {
  std::string name;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
    if (entry.is_regular_file()) name = entry.path().string();
  return name;
}
}  // namespace

TEST(Keymap, UsLayoutScanCodes) {
  EXPECT_EQ(plat::key_word_for_char('a'), 0x1E61);
  EXPECT_EQ(plat::key_word_for_char(3), 0x2E03);
  EXPECT_EQ(plat::key_word_for_char(13), 0x1C0D);
  EXPECT_EQ(plat::key_word_for_char(27), 0x011B);
}

// A peek with an empty FIFO asks the terminal at most once per interval,
// and at once whenever input already came in.
TEST(PollGate, AsksOncePerIntervalUnlessInputIsHeld) {
  struct step {
    int64_t now_ns;
    bool held;
    bool asks;
  };
  const step steps[] = {
      {5'000'000, false, true},   // the first peek asks
      {5'000'000, false, false},  // the same tick: not again
      {5'999'999, false, false},
      {5'400'000, true, true},    // bytes or keys held: at once
      {6'399'999, false, false},  // the interval counts from the last ask
      {6'400'000, false, true},
      {9'000'000, false, true},
      {1'000'000, false, true},   // a clock gone back never shuts the gate
  };
  plat::PollGate gate(1'000'000);
  for (const step& s : steps) EXPECT_EQ(gate.open(s.now_ns, s.held), s.asks) << s.now_ns << " " << s.held;
}

// Terminal input is refused while the request to enlarge the terminal is on
// the screen, and as soon as a resize leaves too little room for the
// display's rows, before the request is drawn.
TEST(TerminalInput, RefusedWhileTheTerminalIsTooSmallOrTheRequestShows) {
  struct step {
    bool request_shown;
    int cols, rows, need_rows;
    bool refused;
  };
  const step steps[] = {
      {false, 80, 25, 25, false}, {false, 120, 60, 50, false}, {false, 80, 50, 50, false},
      {false, 79, 25, 25, true},  {false, 80, 24, 25, true},   {false, 79, 24, 25, true},
      {false, 80, 49, 50, true},  {false, 200, 43, 50, true},  {false, 80, 42, 43, true},
      // enlarged but not yet drawn again: the request still covers the screen
      {true, 80, 25, 25, true},   {true, 100, 60, 50, true},
  };
  for (const step& s : steps)
    EXPECT_EQ(plat::term::input_refused(s.request_shown, s.cols, s.rows, s.need_rows), s.refused)
        << s.request_shown << " " << s.cols << "x" << s.rows << " need " << s.need_rows;
}

// The line mode is kept in a file of the user's own directory: a link
// planted under its name (symbolic, or a second name of another file) is
// replaced, never written through.
TEST(LineMode, APlantedLinkIsNeverFollowed) {
  if (plat::display_long_rows() == 0) GTEST_SKIP() << "the display has no long line mode";
  char dir_template[] = "/tmp/qlmXXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  std::string dir = dir_template;
  setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);  // restored after the test
  plat::set_display_rows(25);
  plat::set_display_rows(50);
  std::string name = only_regular_file_under(dir);
  ASSERT_FALSE(name.empty()) << "the long mode left no file";
  plat::set_display_rows(25);
  ASSERT_FALSE(std::filesystem::exists(name));

  for (bool hard : {true, false}) {
    SCOPED_TRACE(hard ? "hard link" : "symbolic link");
    std::string victim = dir + "/victim";
    std::filesystem::remove(victim);
    std::filesystem::remove(name);
    { std::ofstream(victim) << "keep me\n"; }
    if (hard)
      std::filesystem::create_hard_link(victim, name);
    else
      std::filesystem::create_symlink(victim, name);
    plat::set_display_rows(50);
    std::ifstream in(victim);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "keep me\n");
    EXPECT_FALSE(std::filesystem::is_symlink(name));
    // The next program finds the mode.
    plat::display().rows = 25;
    plat::load_line_mode();
    EXPECT_EQ(plat::display_rows(), 50);
    plat::set_display_rows(25);
  }
  std::filesystem::remove_all(dir);
  unsetenv("XDG_RUNTIME_DIR");
}

// Without $XDG_RUNTIME_DIR the files are kept in qor-UID of the temporary
// directory, and only when that is a directory of the user's own that no
// one else may write: anything else there keeps nothing and is not written.
TEST(LineMode, OnlyADirectoryOfTheUsersOwnKeepsIt) {
  if (plat::display_long_rows() == 0) GTEST_SKIP() << "the display has no long line mode";
  char dir_template[] = "/tmp/qtmXXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  const std::string tmp = dir_template;
  const std::string own = tmp + "/qor-" + std::to_string(geteuid()), elsewhere = tmp + "/elsewhere";
  unsetenv("XDG_RUNTIME_DIR");
  setenv("TMPDIR", tmp.c_str(), 1);
  struct {
    const char* what;
    std::function<void()> plant;
    bool kept;
  } cases[] = {
      {"made afresh", [] {}, true},
      {"a link to a directory", [&] { std::filesystem::create_symlink(elsewhere, own); }, false},
      {"a directory others may write", [&] { mkdir(own.c_str(), 0777), chmod(own.c_str(), 0777); }, false},
      {"a file", [&] { std::ofstream(own) << "x"; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(own);
    std::filesystem::remove_all(elsewhere);
    std::filesystem::create_directory(elsewhere);
    c.plant();
    plat::set_display_rows(25);
    plat::set_display_rows(50);
    plat::display().rows = 25;
    plat::load_line_mode();
    EXPECT_EQ(plat::display_rows(), c.kept ? 50 : 25);
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
    if (c.kept) {
      struct stat st;
      ASSERT_EQ(lstat(own.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
    plat::set_display_rows(25);
  }
  unsetenv("TMPDIR");
  std::filesystem::remove_all(tmp);
}

// The files kept between processes (the line mode, a large directory's
// names) where a second user may write, in a directory shared as /tmp is:
// the second user can neither block them with an entry planted first nor
// make the user write elsewhere.  The user is not root, as users are.
TEST(KeptFiles, ASecondUserCanNeitherBlockNorRedirectThem) {
  if (!qor_test::can_act_as_other_user()) GTEST_SKIP() << "needs root to act as two users";
  char dir_template[] = "/tmp/qkfXXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  const std::string shared = dir_template;
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  const std::string crowd = shared + "/crowd";
  ASSERT_EQ(mkdir(crowd.c_str(), 0755), 0);
  for (int i = 0; i < 300; ++i) std::ofstream(crowd + "/numbered_file" + std::to_string(i) + ".data");
  usleep(150'000);  // times this old are trusted to show the next change
  setenv("XDG_RUNTIME_DIR", shared.c_str(), 1);
  const std::string wanted = crowd + "/NUMBERED_FILE7.DATA";
  // One program of the user's: the long mode and a lookup in the crowd.
  auto user_program = [&](bool check) {
    return qor_test::in_child([&] {
      if (!qor_test::become_user(qor_test::kPlainUser)) return 90;
      plat::init_headless(50);
      plat::set_display_rows(50);
      plat::display().rows = 25;
      plat::load_line_mode();
      if (check && plat::display_rows() != 50) return 1;
      int error = 0;
      long scans = plat::directory_scan_count();
      if (plat::resolve_name(wanted, false, error).empty()) return 2;
      return check && plat::directory_scan_count() != scans ? 3 : 0;
    });
  };
  ASSERT_EQ(user_program(false), 0);
  std::vector<std::string> kept;
  for (const auto& e : std::filesystem::recursive_directory_iterator(shared))
    if (e.is_regular_file() && e.path().string().rfind(crowd, 0) != 0) kept.push_back(e.path().string());
  ASSERT_EQ(kept.size(), 2u) << "the line mode and the names";
  for (const std::string& k : kept) std::filesystem::remove(k);
  // The second user plants what it can where the files were.
  qor_test::in_child([&] {
    if (!qor_test::become_other_user()) return 90;
    for (const std::string& k : kept) {
      std::ofstream(k) << "25\n";
      chmod(k.c_str(), 0644);
    }
    return 0;
  });
  // The next two programs of the user's keep both: the second finds the
  // long mode and reads no directory.
  ASSERT_EQ(user_program(false), 0);
  EXPECT_EQ(user_program(true), 0);
  unsetenv("XDG_RUNTIME_DIR");
  std::filesystem::remove_all(shared);
}
