// The program launcher: where programs are found, the routes a start takes,
// exit codes, DOS commands through the interpreter and the DOS command
// dialog.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "library/chooser.h"
#include "library/keys.h"
#include "library/launcher.h"
#include "library/screen.h"
#include "library/startup.h"
#include "library/state.h"
#include "library/windows.h"
#include "platform/platform.h"
#include "support/fake_programs.h"
#include "support/fixture.h"

namespace {

using namespace qor;
using qor_test::read_file;
using qor_test::write_logging_program;
using qor_test::write_program;

// A saved environment variable, put back at the end of the test.
class saved_env {
 public:
  // Keeps the pointer, not a copy, so the name must outlive the object; the fixture passes string
  // literals.
  explicit saved_env(const char* name) : name_(name) {
    const char* v = std::getenv(name);
    // An unset variable and an empty one are different states. Only this flag tells the destructor
    // whether to set the old value or remove the name.
    had_ = v != nullptr;
    if (v) value_ = v;
  }
  ~saved_env() {
    if (had_)
      setenv(name_, value_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  bool had_ = false;
  std::string value_;
};

class LauncherTest : public qor_test::library_test {
 protected:
  void SetUp() override {
    library_test::SetUp();
    pkg_ = dir_.path() + "/pkg";
    bin_ = dir_.path() + "/bin";
    log_ = dir_.path() + "/log";
    std::system(("mkdir -p '" + pkg_ + "' '" + bin_ + "'").c_str());
    setenv("QOR", pkg_.c_str(), 1);
    // The system directories stay behind bin_ because std::system in these tests still has to find
    // tools such as chmod.
    setenv("PATH", (bin_ + ":/usr/bin:/bin").c_str(), 1);
    // With COMSPEC unset, commands go to the default shell until a test names another interpreter.
    unsetenv("COMSPEC");
    shared_state.screen_lines[0] = 25;
    alloc_window_save_area();
  }
  void TearDown() override {
    // Only QOR is removed here. PATH and COMSPEC come back later, when the saved_env members are
    // destroyed with the fixture.
    unsetenv("QOR");
    library_test::TearDown();
  }
  // Turns a failed search into an empty string, so one comparison checks both the result and the
  // path.
  std::string found(const char* name) {
    char out[kProgramPathMax + 1];
    return find_program(name, out, sizeof out) ? out : "";
  }
  // Built with the fixture object, before SetUp changes either variable, so they hold the values
  // from outside the test.
  saved_env path_{"PATH"}, comspec_{"COMSPEC"};
  std::string pkg_, bin_, log_;
};

TEST_F(LauncherTest, ProgramsAreFoundInThePackageDirectoryAndAlongPathWithoutRegardToCase) {
  write_logging_program(pkg_, "qor_tv", log_);
  write_logging_program(bin_, "Helper", log_);
  write_logging_program(dir_.path(), "planted", log_);  // the current directory
  qor_test::write_file(pkg_ + "/notexec", "#!/bin/sh\n");

  // The answer carries the spelling on disk, not the one asked for: "QOR_TV" gives ".../qor_tv".
  EXPECT_EQ(found("QOR_TV"), pkg_ + "/qor_tv");
  EXPECT_EQ(found("qor_tv"), pkg_ + "/qor_tv");
  EXPECT_EQ(found("HELPER"), bin_ + "/Helper");
  EXPECT_EQ(found("planted"), "") << "the current directory is never searched";
  EXPECT_EQ(found("notexec"), "") << "a file that cannot be run is no program";
  EXPECT_EQ(found(""), "");
  EXPECT_EQ(found((dir_.path() + "/planted").c_str()), dir_.path() + "/planted") << "a path is taken as named";

  // A relative PATH entry would name the current directory: it is skipped.
  setenv("PATH", ".:planted_dir:", 1);
  // The list holds a dot, a relative name and, after the last colon, an empty entry, which by Unix
  // custom also means the current directory. None of them may lead to the planted program.
  EXPECT_EQ(found("planted"), "");

  // qor_cus does not look in the package directory.
  variant.launcher_package_step = false;
  EXPECT_EQ(found("QOR_TV"), "");
}

TEST_F(LauncherTest, RunProgramGivesTheChildsExitCodeAndItsOneArgument) {
  launch_settings.launch_mode = 2;
  for (int status : {0, 3, 42}) {
    SCOPED_TRACE(status);
    // The logging program appends, so the old log must go or the exact comparison below would see
    // earlier runs too.
    std::remove(log_.c_str());
    write_logging_program(pkg_, "child", log_, status);
    EXPECT_EQ(run_program("CHILD", "some file.txt"), status);
    // The logged count of 1 shows that the blank in "some file.txt" did not split the argument.
    EXPECT_EQ(read_file(log_), "child 1 some file.txt\n");
  }
  EXPECT_EQ(run_program("missing", "x"), 1) << "not found";
  // The starts in the loop had set a route, so this also shows that a failed search does not leave
  // the old one standing.
  EXPECT_EQ(launcher_state.last_route, route_none);
  // A program that cannot start (not a valid program) fails with -1.
  qor_test::write_file(pkg_ + "/broken", "\x7f" "ELF garbage");
  // The execute bit lets the search succeed, so the failure comes from the start itself: -1 here,
  // against 1 for a name not found.
  std::system(("chmod 755 '" + pkg_ + "/broken'").c_str());
  EXPECT_EQ(run_program("broken", "x"), -1);
}

// A file name that begins with "-" reaches the viewer as a name, never as
// an option, on either route.
TEST_F(LauncherTest, AFileNameBeginningWithADashIsPassedAsAPath) {
  write_logging_program(pkg_, "qor_tv", log_);
  for (bool xspawn : {true, false}) {
    SCOPED_TRACE(xspawn);
    variant.has_xspawn = xspawn;
    launch_settings.launch_mode = 2;
    std::remove(log_.c_str());
    const char name[] = "-rf.txt     ";
    // The name is a blank-padded field passed with its length; the minus 1 leaves out the
    // terminating zero. The log below shows the padding cut off.
    EXPECT_EQ(launch_viewer(name, static_cast<int>(sizeof name - 1)), 0);
    EXPECT_EQ(read_file(log_), "qor_tv 1 ./-rf.txt\n");
    std::remove(log_.c_str());
    EXPECT_EQ(run_program("qor_tv", "plain.txt"), 0);
    EXPECT_EQ(read_file(log_), "qor_tv 1 plain.txt\n") << "other names go as they are";
  }
}

TEST_F(LauncherTest, LaunchModeAndFreeMemoryChooseTheRoute) {
  write_logging_program(pkg_, "child", log_);
  shared_state.scratch_mode = 2;
  // Exactly ten bytes fill the field, with no terminating zero. The four blanks end the path,
  // giving "D:\TMP" and then ";." in the swap list.
  std::memcpy(shared_state.scratch_path, "D:\\TMP    ", 10);
  struct {
    int mode;
    uint32_t free_paragraphs;
    int route;
    int result;
  } cases[] = {
      {0, 8000, route_swapped, 0},  // exactly 128,000 bytes: not strictly more
      {0, 8001, route_direct, 0},   // 128,016 bytes
      {1, 0x9000, route_swapped, 0},
      {2, 100, route_direct, 0},
      {3, 0x9000, route_none, -1},  // an unknown mode starts nothing
      {-1, 0x9000, route_none, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " free " << c.free_paragraphs);
    std::remove(log_.c_str());
    plat::mem_reset(c.free_paragraphs);
    // Clears the route and swap list of the case before; otherwise a direct start after a swapped
    // one would still show the old list.
    launcher_state = launcher_state_record{};
    launch_settings.launch_mode = static_cast<int16_t>(c.mode);
    EXPECT_EQ(run_program("child", "f"), c.result);
    EXPECT_EQ(launcher_state.last_route, c.route);
    EXPECT_EQ(qor_test::file_present(log_), c.route != route_none);
    // The swap list is set before every swapped start, and only then.
    EXPECT_STREQ(launcher_state.swap_list, c.route == route_swapped ? "D:\\TMP;." : "");
  }
}

TEST_F(LauncherTest, SwapListOnlyWithScratchMode2) {
  std::memcpy(shared_state.scratch_path, "/scratch/x", 10);  // all ten used, no blank
  shared_state.scratch_mode = 1;
  set_swap_path();
  EXPECT_STREQ(launcher_state.swap_list, "");
  shared_state.scratch_mode = 2;
  set_swap_path();
  EXPECT_STREQ(launcher_state.swap_list, "/scratch/x;.");
  std::memcpy(shared_state.scratch_path, "/t\x01zzzzzzz", 10);  // a control byte ends the path
  set_swap_path();
  EXPECT_STREQ(launcher_state.swap_list, "/t;.");
}

TEST_F(LauncherTest, FreeMemoryTestIsStrict) {
  plat::mem_reset(8000);
  // A paragraph is 16 bytes, so 8000 of them make 128,000: more than 127,999, but not more than
  // 128,000 itself.
  EXPECT_EQ(has_free_memory(127999), 1);
  EXPECT_EQ(has_free_memory(128000), 0);
  plat::mem_reset(8001);
  EXPECT_EQ(has_free_memory(128000), 1);
}

TEST_F(LauncherTest, PlainStartNeedsAtLeastTheMemoryAskedFor) {
  write_logging_program(pkg_, "child", log_, 7);
  plat::mem_reset(8000);
  EXPECT_EQ(run_program_plain("child", "a", 128000), 7) << "equal is enough";
  // Too little memory gives 1, the same value as a program not found. The child's own 7 marks the
  // starts that really happened.
  EXPECT_EQ(run_program_plain("child", "a", 128001), 1);
  EXPECT_EQ(run_program_plain("child", "a", 0), 7) << "no count: no test";
  EXPECT_EQ(run_program_plain("nothere", "a", 0), 1);
  // Two lines for four calls: the two refused starts never reached the child.
  EXPECT_EQ(read_file(log_), "child 1 a\nchild 1 a\n");
}

TEST_F(LauncherTest, BreakKeysDuringAChildAreTheChildsOwn) {
  install_break_trap();
  // Cleared after the trap is installed, so a flag set at the end could only come from the signals
  // sent below.
  break_flag_word = 0;
  launch_settings.launch_mode = 2;
  // The child signals its parent before it exits, so both signals arrive while the launcher is
  // still waiting for it.
  write_program(pkg_, "interrupter", "kill -INT $PPID\nkill -QUIT $PPID\nexit 0");
  EXPECT_EQ(run_program("interrupter", ""), 0);
  EXPECT_EQ(plat::key_peek(), -1) << "no Ctrl-Break was queued for the program";
  EXPECT_EQ(break_flag_word, 0);
}

// Builds the counted form: a length byte, "/c ", the blank-filled command field and one more
// blank. The length covers the command plus four, so "DIR" gives 3 + 1 + 3 = 7, while the whole
// text keeps a fixed size. A command longer than the field would make it grow.
std::string counted(const std::string& command) {
  std::string field(kCommandFieldLength, ' ');
  field.replace(0, command.size(), command);
  std::string text(1, static_cast<char>(command.size() + 1 + 3));
  return text + "/c " + field + " ";
}

TEST_F(LauncherTest, DosCommandsRunThroughTheInterpreter) {
  std::string c = counted("DIR");
  EXPECT_EQ(c[0], 7);
  EXPECT_EQ(c.size(), static_cast<size_t>(kCountedCommandLength));

  // The shell by default, with "-c".
  EXPECT_EQ(run_dos_command(counted("echo made > out.txt; exit 4").c_str()), 4);
  EXPECT_EQ(read_file("out.txt"), "made\n");

  // COMSPEC names the interpreter; it gets "-c" and the command alone.
  write_program(bin_, "myshell", "echo \"$# $1 $2\" >> '" + log_ + "'");
  setenv("COMSPEC", (bin_ + "/myshell").c_str(), 1);
  EXPECT_EQ(run_dos_command(counted("DIR").c_str()), 0);
  // The count of 2 and the bare "DIR" show that the field's padding is not passed on.
  EXPECT_EQ(read_file(log_), "2 -c DIR\n");

  setenv("COMSPEC", (bin_ + "/nothere").c_str(), 1);
  EXPECT_EQ(run_dos_command(counted("DIR").c_str()), -1);
}

TEST_F(LauncherTest, ShellDirectReportsStartsNotResults) {
  // The same kind of command through run_dos_command would give 5; here an exit code is not
  // reported, only whether the interpreter started.
  EXPECT_EQ(run_shell_direct(counted("exit 5").c_str()), 0) << "the interpreter ran";
  setenv("COMSPEC", (bin_ + "/nothere").c_str(), 1);
  EXPECT_EQ(run_shell_direct(counted("DIR").c_str()), 2) << "the DOS error of the failed start";
}

// The screen as text, every row.
std::string whole_screen() {
  std::string s;
  for (int r = 1; r <= screen_rows(); ++r) s += qor_test::screen_row(r) + "\n";
  return s;
}

// Numbers each row and fills it to column 80 with dots, so a row restored in the wrong place or
// only in part shows up in the comparison.
void fill_screen() {
  for (int r = 1; r <= screen_rows(); ++r) {
    std::string line = "background " + std::to_string(r);
    line.resize(80, '.');
    set_write_pos(r, 1);
    write_chars(80, line.c_str());
  }
}

TEST_F(LauncherTest, CommandDialogRunsTheTypedCommandAndRestoresTheScreen) {
  shared_state.screen_lines[0] = 25;
  fill_screen();
  std::string before = whole_screen();
  char command[160];
  std::memset(command, ' ', sizeof command);
  int16_t cursor = 1, end = 2;
  qor_test::script_keys("echo typed > out.txt\r" "x");
  shell_command_dialog(cursor, end, command);
  EXPECT_EQ(read_file("out.txt"), "typed\n");
  EXPECT_EQ(end, 21);
  EXPECT_EQ(whole_screen(), before);
  EXPECT_EQ(window_failure_count(), 0);
  const auto& waits = qor_test::screens_at_waits();
  ASSERT_FALSE(waits.empty());
  EXPECT_EQ(waits.front()[22].substr(0, 21), "     Type DOS command");
  EXPECT_EQ(waits.front()[23].substr(3, 1), ">");
  EXPECT_EQ(waits.back()[24].substr(0, 15), " press any key ") << "the output is read before the screen comes back";
  EXPECT_EQ(qor_test::script_left(), 0u);
}

TEST_F(LauncherTest, EscInTheCommandDialogRunsNothing) {
  shared_state.screen_lines[0] = 25;
  fill_screen();
  std::string before = whole_screen();
  char command[160];
  std::memset(command, ' ', sizeof command);
  int16_t cursor = 1, end = 2;
  // No key follows the Esc, since no command runs and there is no output to wait on.
  qor_test::script_keys("touch made\x1b");
  shell_command_dialog(cursor, end, command);
  EXPECT_FALSE(qor_test::file_present("made"));
  EXPECT_EQ(whole_screen(), before);
}

TEST_F(LauncherTest, ModuleSideWithoutSwappingRunsTheInterpreterDirectly) {
  variant.build = side::module;
  variant.has_xspawn = false;
  shared_state.screen_lines[0] = 25;
  char command[160];
  std::memset(command, ' ', sizeof command);
  int16_t cursor = 1, end = 1;
  setenv("COMSPEC", (bin_ + "/nothere").c_str(), 1);
  qor_test::script_keys("DIR\r" "x");
  shell_command_dialog(cursor, end, command);
  // The route is recorded even though the interpreter does not exist: it tells which way was
  // tried, not that the start worked.
  EXPECT_EQ(launcher_state.last_route, route_direct);
  EXPECT_EQ(qor_test::script_left(), 0u) << "a failed start still waits for a key";
}

}  // namespace
