// A program on a real terminal: tmux runs it in a detached session of a
// given size, the test types keys into it and reads the screen back.  Every
// session has a server of its own (tmux -L), so tests run in parallel.
//
//   qor_test::Tmux t;
//   ASSERT_TRUE(t.start({"/path/to/prog", "arg"}, 80, 25));
//   ASSERT_TRUE(t.wait_for("Main menu"));
//   t.keys({"F1"});             // tmux key names: Escape, Enter, F1, C-c, Up
//   t.text("hello");            // literal text
//   std::string screen = t.capture();
//
// The pane stays after the program ends (remain-on-exit), so a crash's last
// screen can be read; but tmux writes over a dead pane's screen, so a test
// of what a program leaves behind runs it from a shell that stays (see
// terminal_tmux_test.cpp).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qor_test {

bool tmux_available();

class Tmux {
 public:
  Tmux();
  ~Tmux();  // kills the session's server
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  // Starts argv (run by /bin/sh -c with every word quoted) in a session of
  // cols x rows; env is added to its environment, cwd is its directory
  // (empty: the current one).
  bool start(const std::vector<std::string>& argv, int cols, int rows,
             const std::vector<std::pair<std::string, std::string>>& env = {},
             const std::string& cwd = "");
  // Starts a shell command line as it stands.
  bool start_shell(const std::string& command, int cols, int rows,
                   const std::vector<std::pair<std::string, std::string>>& env = {},
                   const std::string& cwd = "");

  bool keys(const std::vector<std::string>& names);
  // Changes the terminal's size (the program gets SIGWINCH).
  bool resize(int cols, int rows);
  bool text(const std::string& literal);
  // The pane's text, one line per row; with_attributes adds the escape
  // sequences of colours and attributes (capture-pane -e).
  std::string capture(bool with_attributes = false);
  // A tmux format about the pane (#{alternate_on}, #{cursor_x},
  // #{pane_dead}, ...).
  std::string query(const std::string& format);
  // Polls the pane until text shows (or, with present false, is gone),
  // then a little longer until the screen stops changing, so that what is
  // read next is the whole of the program's drawing, not half of it; false
  // after timeout_ms.  The last capture is kept in last_screen().  The
  // deadlines are generous: on a loaded machine a program may take seconds
  // to draw, and a wait that succeeds costs no more than the drawing.
  static constexpr int kDeadlineMs = 20000;
  bool wait_for(const std::string& text, int timeout_ms = kDeadlineMs, bool present = true);
  bool wait_gone(const std::string& text, int timeout_ms = kDeadlineMs) { return wait_for(text, timeout_ms, false); }
  // Polls a format (see query) until it gives expected; false after
  // timeout_ms, with the last answer in last_query().
  bool wait_query(const std::string& format, const std::string& expected, int timeout_ms = kDeadlineMs);
  // Waits until the program has ended; false after timeout_ms.
  bool wait_exit(int timeout_ms = kDeadlineMs);
  const std::string& last_screen() const { return last_; }
  const std::string& last_query() const { return last_query_; }
  void kill();

  // The words quoted for /bin/sh.
  static std::string shell_quote(const std::string& word);

 private:
  bool run(const std::vector<std::string>& args, std::string* out = nullptr);
  std::string socket_;
  std::string dir_;  // the server's configuration
  bool started_ = false;
  std::string last_;
  std::string last_query_;
};

}  // namespace qor_test
