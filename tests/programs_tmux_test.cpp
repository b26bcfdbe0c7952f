// Each program on a real terminal under tmux: its first screen with box
// lines, and the terminal handed back after Esc and after SIGTERM.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/fixture.h"
#include "support/qorcom_tmux.h"
#include "support/tmux.h"

namespace {

using qor_test::Tmux;

// The program run from a shell that reports what it left behind and stays.
std::string program_command(const std::string& program) {
  std::string path = Tmux::shell_quote(std::string(QOR_BUILD_DIR) + "/" + program);
  return "echo BEFORE-RUN; modes=$(stty -g); " + path +
         "; status=$?; if [ \"$modes\" = \"$(stty -g)\" ]; then m=same; else m=changed; fi; "
         "echo \"AFTER-RUN status $status modes $m\"; exec sleep 60";
}

// What each program's first screen shows once it waits for a key: qor_com
// opens its Program pull-down, qor_mat its main menu, qor_adv its question
// screen, qor_cus its settings, the others show their name.
std::string first_screen_text(const std::string& program) {
  if (program == "qor_com") return "l - Load";
  if (program == "qor_mat") return "u - Update";
  if (program == "qor_adv") return " HISTORY ";
  if (program == "qor_cus") return "SCREEN COLORS";
  return program;
}

// The key that leaves the first screen: Esc, but in qor_cus a first Esc
// undoes the changes and Enter leaves.
const char* leaving_key(const std::string& program) { return program == "qor_cus" ? "Enter" : "Escape"; }

// qor_adv needs its data.adv: the package directory, through a short link
// in the test's directory (QOR holds at most 30 characters).
std::vector<std::pair<std::string, std::string>> program_env(const std::string& program, const std::string& dir) {
  std::vector<std::pair<std::string, std::string>> env = {{"QOR_DOS_FREE", "36864"}};
  if (program == "qor_adv") {
    std::filesystem::create_directory_symlink(std::string(QOR_BUILD_DIR) + "/pkg", dir + "/p");
    env.emplace_back("QOR", dir + "/p");
  }
  return env;
}

// The program started from program_command in dir, on an 80 x 25 terminal,
// and waiting on its first screen; a failure carries the screen it shows.
::testing::AssertionResult start_on_its_first_screen(Tmux& t, const std::string& program, const std::string& dir) {
  if (!t.start_shell(program_command(program), 80, 25, program_env(program, dir), dir))
    return ::testing::AssertionFailure() << "tmux did not start " << program;
  if (!t.wait_for(first_screen_text(program))) return ::testing::AssertionFailure() << t.last_screen();
  return ::testing::AssertionSuccess();
}

class ProgramsOnATerminal : public ::testing::TestWithParam<const char*> {};

TEST_P(ProgramsOnATerminal, FirstScreenAndEsc) {
  if (!qor_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  qor_test::temp_dir dir;
  std::string program = GetParam();
  Tmux t;
  ASSERT_TRUE(start_on_its_first_screen(t, program, dir.path()));
  std::string screen = t.last_screen();
  EXPECT_NE(screen.find("╔═"), std::string::npos) << screen;  // qor_com: its pull-down covers the rest
  EXPECT_NE(screen.find("═══╝"), std::string::npos) << screen;
  EXPECT_NE(screen.find("║"), std::string::npos) << screen;
  EXPECT_TRUE(t.wait_query("#{alternate_on}", "1")) << t.last_query();

  ASSERT_TRUE(t.keys({leaving_key(program)}));
  if (program == "qor_adv") {  // Esc at the first question asks first
    ASSERT_TRUE(t.wait_for("Exit STATISTICAL ADVISOR")) << t.last_screen();
    ASSERT_TRUE(t.keys({"Escape"}));
  }
  ASSERT_TRUE(t.wait_for("AFTER-RUN")) << t.last_screen();
  EXPECT_NE(t.last_screen().find("AFTER-RUN status 211 modes same"), std::string::npos) << t.last_screen();
  EXPECT_NE(t.last_screen().find("BEFORE-RUN"), std::string::npos) << "the main screen is back";
  EXPECT_TRUE(t.wait_query("#{alternate_on}", "0")) << t.last_query();
  EXPECT_TRUE(t.wait_query("#{cursor_flag}", "1")) << t.last_query();
  EXPECT_TRUE(qor_test::file_present(dir.path() + "/conf_qor"));
}

// A terminal shrunk below 80 x 25 shows the request to enlarge it, and the
// keys typed meanwhile do nothing (Esc would leave unseen); grown again, the
// program is on its first screen, drawn whole, and its keys act again.
TEST_P(ProgramsOnATerminal, KeysTypedWhileTheTerminalIsTooSmallDoNothing) {
  if (!qor_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  qor_test::temp_dir dir;
  std::string program = GetParam();
  Tmux t;
  ASSERT_TRUE(start_on_its_first_screen(t, program, dir.path()));
  std::string first = t.last_screen();

  ASSERT_TRUE(t.resize(79, 24));
  ASSERT_TRUE(t.wait_for("80 x 25 needed (now 79 x 24): please enlarge the terminal. Keys are ignored."))
      << t.last_screen();
  ASSERT_TRUE(t.keys({"Escape"}));
  ASSERT_TRUE(t.keys({"Enter"}));
  ASSERT_TRUE(t.text("x"));
  ASSERT_TRUE(t.keys({"Down"}));
  ASSERT_TRUE(t.keys({"Escape"}));
  ASSERT_TRUE(t.keys({leaving_key(program)}));
  // Longer than the escape delay, so the last Esc has been read and dropped.
  usleep(300 * 1000);
  EXPECT_EQ(t.capture().find("AFTER-RUN"), std::string::npos) << t.last_screen();

  ASSERT_TRUE(t.resize(80, 25));
  ASSERT_TRUE(t.wait_for(first_screen_text(program))) << t.last_screen();
  ASSERT_TRUE(t.wait_for("needed (now", 5000, false)) << t.last_screen();
  EXPECT_EQ(t.last_screen(), first);
  EXPECT_EQ(t.query("#{pane_dead}"), "0");

  ASSERT_TRUE(t.keys({leaving_key(program)}));
  if (program == "qor_adv") {
    ASSERT_TRUE(t.wait_for("Exit STATISTICAL ADVISOR")) << t.last_screen();
    ASSERT_TRUE(t.keys({"Escape"}));
  }
  ASSERT_TRUE(t.wait_for("AFTER-RUN")) << t.last_screen();
  EXPECT_NE(t.last_screen().find("AFTER-RUN status 211 modes same"), std::string::npos) << t.last_screen();
}

TEST_P(ProgramsOnATerminal, SignalsThatEndItHandTheTerminalBack) {
  if (!qor_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  // A file-size limit's signal (XFSZ) is ignored: the write it stops comes
  // back short as on a full disk, so the program goes on until the TERM.
  struct {
    const char* signal;
    int status;
    const char* ignored_before = nullptr;
  } cases[] = {{"TERM", 143, "XFSZ"}, {"HUP", 129},    {"SEGV", 139}, {"USR1", 138}, {"USR2", 140},
               {"ALRM", 142},         {"VTALRM", 154}, {"PROF", 155}, {"XCPU", 152}};
  std::string program = GetParam();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signal);
    qor_test::temp_dir dir;
    Tmux t;
    ASSERT_TRUE(start_on_its_first_screen(t, program, dir.path()));
    std::string shell = t.query("#{pane_pid}");
    if (c.ignored_before) {
      ASSERT_EQ(std::system(("pkill -" + std::string(c.ignored_before) + " -P " + shell + " -x " + program).c_str()), 0);
      ASSERT_EQ(std::system(("sleep 0.2; pgrep -P " + shell + " -x " + program + " > /dev/null").c_str()), 0)
          << c.ignored_before << " ended it";
    }
    ASSERT_EQ(std::system(("pkill -" + std::string(c.signal) + " -P " + shell + " -x " + program).c_str()), 0);
    ASSERT_TRUE(t.wait_for("AFTER-RUN")) << t.last_screen();
    EXPECT_NE(t.last_screen().find("AFTER-RUN status " + std::to_string(c.status) + " modes same"),
              std::string::npos)
        << t.last_screen();
    EXPECT_TRUE(t.wait_query("#{alternate_on}", "0")) << t.last_query();
    EXPECT_TRUE(t.wait_query("#{cursor_flag}", "1")) << t.last_query();
    EXPECT_TRUE(t.wait_query("#{mouse_any_flag}#{mouse_sgr_flag}", "00")) << t.last_query();
  }
}

// The shell with job control that runs run.sh: tmux starts its panes with
// SIGTTIN and SIGTTOU ignored, and a shell passes what it was started with
// ignored on, so the two get back their default (a stop) first.
constexpr char kJobControlShell[] = "exec env --default-signal=TTIN,TTOU /bin/bash run.sh";
bool job_control_shell_available() {
  return access("/bin/bash", X_OK) == 0 && std::system("env --default-signal=TTIN true 2>/dev/null") == 0;
}

// A stop hands the terminal back and stops; the continue (the shell's fg)
// takes it again and draws the whole screen anew, and the keys work as
// before.  The stops: kill -TSTP (what a shell's Ctrl-Z sends), the Ctrl-Z
// key itself (in raw mode it arrives as a key), and the stops of the
// terminal's job control, SIGTTIN and SIGTTOU.  A shell with job control
// runs it, as a user's does: it reports the stop, and its fg continues the
// program once the test says so.
TEST(QorComOnATerminal, StopHandsTheTerminalBackAndContinueRepaints) {
  if (!qor_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  if (!job_control_shell_available()) GTEST_SKIP() << "bash or env --default-signal is missing";
  struct {
    const char* how;
    const char* signal;  // sent with kill; none: the key is typed
    const char* key;
  } cases[] = {{"kill -TSTP", "TSTP", nullptr},
               {"the Ctrl-Z key", nullptr, "C-z"},
               {"kill -TTIN", "TTIN", nullptr},
               {"kill -TTOU", "TTOU", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    qor_test::temp_dir dir;
    qor_test::write_file(dir.path() + "/run.sh",
                         "set -m\n"
                         "echo BEFORE-RUN; stty -g > modes.txt\n" +
                             Tmux::shell_quote(std::string(QOR_BUILD_DIR) + "/qor_com") +
                             "\n"
                             "stty -g > stopped.txt; echo STOPPED\n"
                             "while [ ! -e go ]; do sleep 0.05; done\n"
                             "fg > /dev/null\n"
                             "echo \"AFTER-RUN status $?\"\n"
                             "exec sleep 60\n");
    Tmux t;
    ASSERT_TRUE(t.start_shell(kJobControlShell, 80, 25, {}, dir.path()));
    ASSERT_TRUE(t.wait_for("l - Load")) << t.last_screen();
    if (c.signal) {
      std::string shell = t.query("#{pane_pid}");
      ASSERT_EQ(std::system(("pkill -" + std::string(c.signal) + " -P " + shell + " -x qor_com").c_str()), 0);
    } else {
      ASSERT_TRUE(t.keys({c.key}));
    }
    ASSERT_TRUE(t.wait_for("STOPPED")) << t.last_screen();
    EXPECT_NE(t.last_screen().find("BEFORE-RUN"), std::string::npos) << "the main screen is back";
    EXPECT_TRUE(t.wait_query("#{alternate_on}", "0")) << t.last_query();
    EXPECT_TRUE(t.wait_query("#{cursor_flag}", "1")) << t.last_query();
    EXPECT_EQ(qor_test::read_file(dir.path() + "/stopped.txt"), qor_test::read_file(dir.path() + "/modes.txt"))
        << "the shell's modes are back";

    qor_test::write_file(dir.path() + "/go", "");
    ASSERT_TRUE(t.wait_for("l - Load")) << t.last_screen();
    EXPECT_TRUE(t.wait_query("#{alternate_on}", "1")) << t.last_query();
    EXPECT_NE(t.last_screen().find("═══╝"), std::string::npos) << "the whole screen is drawn\n" << t.last_screen();
    // A key acts at once (raw mode): Create opens the editor.
    ASSERT_TRUE(t.text("c"));
    ASSERT_TRUE(t.wait_for("Noname")) << t.last_screen();
    ASSERT_TRUE(t.keys({"Escape"}));
    ASSERT_TRUE(t.wait_for("x - eXecute")) << t.last_screen();
    ASSERT_TRUE(t.keys({"Escape"}));
    ASSERT_TRUE(t.wait_for("AFTER-RUN status 211")) << t.last_screen();
    EXPECT_TRUE(t.wait_query("#{alternate_on}", "0")) << t.last_query();
  }
}

// Continued in the background (the shell's bg after Ctrl-Z) the program
// stops again as soon as it would take the terminal, and leaves alone the
// modes the shell has set meanwhile and its screen; fg then brings it back
// whole, and ended there (the SIGTERM and SIGCONT a shell's exec sends its
// stopped jobs) it ends without a byte to the shell's screen.
TEST(QorComOnATerminal, InTheBackgroundItLeavesTheTerminalAlone) {
  if (!qor_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  if (!job_control_shell_available()) GTEST_SKIP() << "bash or env --default-signal is missing";
  for (bool ended : {false, true}) {
    SCOPED_TRACE(ended ? "ended in the background" : "brought back by fg");
    qor_test::temp_dir dir;
    qor_test::write_file(dir.path() + "/run.sh",
                         "set -m\n" +
                             Tmux::shell_quote(std::string(QOR_BUILD_DIR) + "/qor_com") +
                             "\n"
                             "clear; echo STOPPED; stty -echo; stty -g > shell.txt\n"
                             "bg > /dev/null\n"
                             "until [ \"$(jobs -s)\" ]; do sleep 0.05; done\n"
                             "stty -g > background.txt; stty echo; echo STOPPED-AGAIN\n"
                             "while [ ! -e go ]; do sleep 0.05; done\n" +
                             (ended ? "kill -TERM %1; kill -CONT %1; wait %1; echo \"ENDED status $?\"\n"
                                    : "fg > /dev/null; echo \"AFTER-RUN status $?\"\n") +
                             "exec sleep 60\n");
    Tmux t;
    ASSERT_TRUE(t.start_shell(kJobControlShell, 80, 25, {}, dir.path()));
    ASSERT_TRUE(t.wait_for("l - Load")) << t.last_screen();
    ASSERT_TRUE(t.keys({"C-z"}));
    ASSERT_TRUE(t.wait_for("STOPPED-AGAIN")) << t.last_screen();
    EXPECT_EQ(qor_test::read_file(dir.path() + "/background.txt"), qor_test::read_file(dir.path() + "/shell.txt"))
        << "the modes the shell set are kept";
    EXPECT_NE(t.last_screen().find("STOPPED\n"), std::string::npos) << "the shell's screen is kept\n"
                                                                     << t.last_screen();
    qor_test::write_file(dir.path() + "/go", "");
    if (ended) {
      ASSERT_TRUE(t.wait_for("ENDED status 143")) << t.last_screen();
      EXPECT_NE(t.last_screen().find("STOPPED\nSTOPPED-AGAIN\n"), std::string::npos)
          << "the shell's screen is kept\n" << t.last_screen();
      EXPECT_EQ(t.query("#{alternate_on}"), "0");
      continue;
    }
    ASSERT_TRUE(t.wait_for("l - Load")) << t.last_screen();
    EXPECT_TRUE(t.wait_query("#{alternate_on}", "1")) << t.last_query();
    EXPECT_NE(t.last_screen().find("═══╝"), std::string::npos) << "the whole screen is drawn\n" << t.last_screen();
    ASSERT_TRUE(t.keys({"Escape"}));
    ASSERT_TRUE(t.wait_for("AFTER-RUN status 211")) << t.last_screen();
  }
}

// qor_com on a real terminal: a program typed in the editor, verified, and
// saved on the way out.
TEST(QorComOnATerminal, EditVerifyAndSaveAProgram) {
  if (!qor_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  qor_test::temp_dir dir;
  Tmux t;
  ASSERT_TRUE(t.start_shell(program_command("qor_com"), 80, 25, {}, dir.path()));
  ASSERT_TRUE(t.wait_for("l - Load")) << t.last_screen();
  ASSERT_TRUE(t.text("c"));
  ASSERT_TRUE(t.wait_for("Noname")) << t.last_screen();
  ASSERT_TRUE(t.text("DESC VARS ALL"));
  ASSERT_TRUE(t.wait_for("Column:14")) << t.last_screen();
  ASSERT_TRUE(qor_test::verify_cleanly_from_the_editor(t));
  // Esc in a pull-down leaves qor_com, which asks about the unsaved text.
  ASSERT_TRUE(t.wait_for("x - eXecute")) << t.last_screen();
  ASSERT_TRUE(t.keys({"Escape"}));
  ASSERT_TRUE(t.wait_for("Program not saved. Save?")) << t.last_screen();
  ASSERT_TRUE(t.text("y"));
  ASSERT_TRUE(t.text("T1"));
  ASSERT_TRUE(t.keys({"Enter"}));
  ASSERT_TRUE(t.wait_for("O.K. Program saved.")) << t.last_screen();
  ASSERT_TRUE(t.keys({"Enter"}));
  ASSERT_TRUE(t.wait_for("AFTER-RUN")) << t.last_screen();
  EXPECT_NE(t.last_screen().find("AFTER-RUN status 211 modes same"), std::string::npos) << t.last_screen();
  EXPECT_EQ(qor_test::read_file(dir.path() + "/T1.QPL"), "DESC VARS ALL\x1A");
}

// The mouse acts when it is used, not with the next key: a right click
// (Enter) on the Program pull-down opens the Load prompt once the double-
// click delay has passed, and a movement to the right (Right) opens the
// next pull-down, with no key typed.  Each report comes as tmux passes a
// terminal's bytes on; the press and the release of the click in one go.
TEST(QorComOnATerminal, TheMouseActsAtOnce) {
  if (!qor_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  qor_test::temp_dir dir;
  Tmux t;
  ASSERT_TRUE(t.start_shell(program_command("qor_com"), 80, 25, {}, dir.path()));
  ASSERT_TRUE(t.wait_for("l - Load")) << t.last_screen();
  ASSERT_TRUE(t.wait_query("#{mouse_any_flag}#{mouse_sgr_flag}", "11")) << t.last_query();
  ASSERT_TRUE(t.text("\x1b[<2;10;5M\x1b[<2;10;5m"));
  EXPECT_TRUE(t.wait_for("Enter program name")) << t.last_screen();
  ASSERT_TRUE(t.keys({"Escape"}));
  ASSERT_TRUE(t.wait_gone("Enter program name")) << t.last_screen();
  ASSERT_TRUE(t.text("\x1b[<35;30;5M"));
  EXPECT_TRUE(t.wait_for("v - Verify")) << t.last_screen();
  ASSERT_TRUE(t.keys({"Escape"}));
  ASSERT_TRUE(t.wait_for("AFTER-RUN status 211")) << t.last_screen();
}

// A double click (the two presses and releases in one go) is PgDn at once.
TEST(QorComOnATerminal, ADoubleClickActsAtOnce) {
  if (!qor_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  qor_test::temp_dir dir;
  std::string text;
  for (int i = 1; i <= 60; ++i) text += "{line " + std::to_string(i) + "}" + (i < 60 ? "\r\n" : "\x1A");
  qor_test::write_file(dir.path() + "/LONG.QPL", text);
  Tmux t;
  ASSERT_TRUE(t.start_shell(program_command("qor_com"), 80, 25, {}, dir.path()));
  ASSERT_TRUE(t.wait_for("l - Load")) << t.last_screen();
  ASSERT_TRUE(t.text("l"));
  ASSERT_TRUE(t.wait_for("Enter program name")) << t.last_screen();
  ASSERT_TRUE(t.text("LONG.QPL"));
  ASSERT_TRUE(t.keys({"Enter"}));
  ASSERT_TRUE(t.wait_for("{line 2}")) << t.last_screen();
  ASSERT_TRUE(t.text("\x1b[<0;10;5M\x1b[<0;10;5m\x1b[<0;10;5M\x1b[<0;10;5m"));
  EXPECT_TRUE(t.wait_gone("{line 2}")) << t.last_screen();
  EXPECT_NE(t.last_screen().find("{line 26}"), std::string::npos) << t.last_screen();
  EXPECT_EQ(t.last_screen().find("{line 2} "), std::string::npos) << "no Space was typed";
}

// While it waits for a key it sleeps in one wait without a time limit, with
// the mouse reported as well: an idle program never wakes up.
TEST(QorComOnATerminal, AnIdleProgramNeverWakesUp) {
  if (!qor_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  if (std::system("command -v strace > /dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  qor_test::temp_dir dir;
  Tmux t;
  ASSERT_TRUE(t.start_shell("exec " + Tmux::shell_quote(std::string(QOR_BUILD_DIR) + "/qor_com"), 80, 25, {},
                            dir.path()));
  ASSERT_TRUE(t.wait_for("l - Load")) << t.last_screen();
  ASSERT_TRUE(t.wait_query("#{mouse_any_flag}", "1")) << t.last_query() << "the terminal reports the mouse";
  std::string pid = t.query("#{pane_pid}");
  std::string out = dir.path() + "/trace.txt";
  std::system(("timeout -s INT 2 strace -p " + pid + " -o " + out + " 2> " + dir.path() + "/strace.err").c_str());
  std::string err = qor_test::read_file(dir.path() + "/strace.err");
  if (err.find("attached") == std::string::npos) GTEST_SKIP() << "strace cannot attach here: " << err;
  std::string trace = qor_test::read_file(out);
  // Only the wait it was in when strace came and left: no call finished.
  std::string finished;  // the first few
  int count = 0;
  size_t start = 0;
  while (start < trace.size()) {
    size_t end = trace.find('\n', start);
    if (end == std::string::npos) end = trace.size();
    std::string line = trace.substr(start, end - start);
    if (!line.empty() && line.find("<detached ...>") == std::string::npos &&
        line.find("<unfinished ...>") == std::string::npos && ++count <= 3)
      finished += line + "\n";
    start = end + 1;
  }
  EXPECT_EQ(count, 0) << "system calls that ended while idle, the first of them:\n" << finished;
  ASSERT_TRUE(t.keys({"Escape"}));
  EXPECT_TRUE(t.wait_exit());
}

INSTANTIATE_TEST_SUITE_P(Each, ProgramsOnATerminal, ::testing::Values("qor_com", "qor_mat", "qor_adv", "qor_cus"));

}  // namespace
