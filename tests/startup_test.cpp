/*
 * Checks how the programs start and end, and what they leave for the main menu in the file
 * conf_qor. Ending is turned into a thrown process_ended by the test support, so a test can call
 * terminate_program, catch the status and then read the stored record. Other tests cover the break
 * key, the critical error box, the check of a data file's kind and the memory limits at start. The
 * tests share the program's global state, so those that start a program twice reset the window
 * stack and the memory in between.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <cstring>
#include <string>

#include "customise/cus_start.h"
#include "library/conf.h"
#include "library/dos.h"
#include "library/keys.h"
#include "library/screen.h"
#include "library/startup.h"
#include "library/state.h"
#include "library/windows.h"
#include "matrix/mat_start.h"
#include "platform/platform.h"
#include "qpl/com_start.h"
#include "support/fixture.h"

using namespace qor;
using qor_test::process_ended;

namespace {

// Runs f, which must end the program; gives the exit status.
template <typename F>
int exit_status_of(F f) {
  // The call has to leave by the exception; coming back normally is recorded as a failure, and -1
  // then matches no expected status.
  try {
    f();
  } catch (const process_ended& e) {
    return e.code;
  }
  ADD_FAILURE() << "the program did not end";
  return -1;
}

// Gives record n, counted from 1. Records are 81 bytes apart and the last two bytes are left out,
// so record 5 starts at byte 324. A file too short to hold the record gives an empty string.
std::string record(int n) {
  std::string file = qor_test::read_file("conf_qor");
  if (file.size() < static_cast<size_t>(n) * 81) return {};
  return file.substr(static_cast<size_t>(n - 1) * 81, 79);
}

// The exit value is in the five characters from offset 60 of record 5, and the menu flag in the
// five from offset 45. If the record is missing, substr throws and the test fails.
int last_exit_in_file() { return std::stoi(record(5).substr(60, 5)); }
int from_menu_in_file() { return std::stoi(record(5).substr(45, 5)); }

}  // namespace

class Startup : public qor_test::library_test {};

TEST_F(Startup, TerminationWritesTheExitValueAndClearsAScreenNotStartedByTheMenu) {
  qor_com_start();
  put_text_at(5, 5, 5, "hello");
  // The process status is 211 whatever the value passed; the 27 reaches the menu through the file.
  EXPECT_EQ(exit_status_of([] { terminate_program(27); }), 211);
  EXPECT_EQ(last_exit_in_file(), 27);
  EXPECT_EQ(from_menu_in_file(), 0);
  EXPECT_EQ(qor_test::screen_row(5), std::string(80, ' '));
  EXPECT_EQ(qor_test::cell_attr(5, 5), 0x07);
  // Termination must also close the units, which a handle of -1 shows.
  for (int u = 1; u <= 9; ++u) EXPECT_EQ(unit_table.handle[u], -1);
}

TEST_F(Startup, AProgramStartedByTheMenuLeavesTheScreenAndStoresZero) {
  qor_test::write_file("conf_qor", "");
  qor_test::script_keys("\r");  // the empty file's read error
  qor_com_start();
  shared_state.from_main_menu = 1;
  put_text_at(5, 5, 5, "hello");
  EXPECT_EQ(exit_status_of([] { terminate_program(0); }), 211);
  EXPECT_EQ(qor_test::screen_row(5).substr(4, 5), "hello");
  // The flag was 1 in memory, yet 0 is stored, so the next start does not take itself for one made
  // by the menu.
  EXPECT_EQ(from_menu_in_file(), 0);
  EXPECT_EQ(last_exit_in_file(), 0);
}

TEST_F(Startup, CtrlBreakUnderTheTrapIsAKeyNotAnEnd) {
  qor_com_start();
  // Empties the buffer first, so the key seen below can only have come from the break. Without the
  // trap that qor_com_start sets, the signal would end the test program.
  plat::key_clear();
  raise(SIGINT);
  EXPECT_EQ(break_flag_word, 1);
  EXPECT_EQ(plat::key_peek(), 0x0000);
}

namespace {
std::string g_seen_rows[4];
const char* g_answer_keys = "";
// Runs when the box waits for a key and none is left, the moment at which it is on the screen. It
// copies rows 11 to 14, columns 24 to 49, and then supplies the answer once.
void capture_box_and_answer() {
  for (int r = 0; r < 4; ++r) g_seen_rows[r] = qor_test::screen_row(11 + r).substr(23, 26);
  qor_test::push_keys(g_answer_keys);
  g_answer_keys = "";
}
}  // namespace

TEST_F(Startup, TheCriticalErrorBoxAsksRetryOrFailAndRestoresTheScreen) {
  put_text_at(12, 24, 26, "underneath the box........");
  std::string before = qor_test::screen_row(12);
  plat::set_out_of_keys_hook(capture_box_and_answer);

  // The 'x' is not an answer and is passed over; the 'r' then means retry, in either case of
  // letter. Retry gives 1 and fail gives 3.
  g_answer_keys = "xr";
  EXPECT_EQ(critical_error_handler(true, 1, "", 2), 1);
  EXPECT_EQ(g_seen_rows[1], "\xBA Disc B:  I/O error (2) \xBA");
  EXPECT_EQ(g_seen_rows[2], "\xBA Answer:   Retry   Fail \xBA");
  EXPECT_EQ(g_seen_rows[0], "\xC9" + std::string(24, '\xCD') + "\xBB");
  EXPECT_EQ(qor_test::screen_row(12), before);

  g_answer_keys = "F";
  // Error 12 has a message of its own, while other codes are shown in hexadecimal: 10 appears as
  // A. Disks are numbered from 0, so 1 is B.
  EXPECT_EQ(critical_error_handler(false, 0, "PRN     ", 12), 3);
  EXPECT_EQ(g_seen_rows[1], "\xBA" "Access denied-try again?" "\xBA");
  g_answer_keys = "R";
  EXPECT_EQ(critical_error_handler(false, 0, "LPT1    ", 10), 1);
  EXPECT_EQ(g_seen_rows[1], "\xBA LPT1     I/O error (A) \xBA");
}

TEST_F(Startup, ADataFileIsCheckedForItsKind) {
  // Builds a 16-byte header with the file type at offset 4, the field that tells the two kinds
  // apart here.
  auto header = [](int32_t type) {
    std::string h(16, '\0');
    std::memcpy(&h[4], &type, 4);
    return h;
  };
  qor_test::write_file("raw.QOR", header(-9876));
  qor_test::write_file("mat.QOR", header(-9875));
  // State 2 means that the file suits the module, and 1 that it does not or is not there. The
  // matrix type is accepted by both "matrix" and "multidim".
  struct {
    const char* name;
    const char* module;
    int state;
  } cases[] = {{"raw.QOR", "data    ", 2}, {"mat.QOR", "data    ", 1}, {"mat.QOR", "matrix  ", 2},
               {"mat.QOR", "multidim", 2}, {"none.QOR", "data    ", 1}};
  for (const auto& c : cases) {
    set_field(shared_state.data_file_name, 40, c.name);
    std::memcpy(shared_state.module_title_lower + 8, c.module, 8);
    // Set again for each case, because the check replaces the 3 with its result.
    shared_state.data_file_state = 3;
    check_data_file_kind();
    EXPECT_EQ(shared_state.data_file_state, c.state) << c.name << " " << c.module;
  }
  shared_state.data_file_state = 2;  // only state 3 is checked
  set_field(shared_state.data_file_name, 40, "none.QOR");
  check_data_file_kind();
  EXPECT_EQ(shared_state.data_file_state, 2);
}

TEST_F(Startup, TheMatrixEditorNeedsThirteenHundredParagraphs) {
  // A paragraph is 16 bytes, so 1300 of them are the 20800 bytes of the save area and nothing is
  // left over. One paragraph fewer ends the program with exit value 28.
  plat::mem_reset(1300);
  qor_mat_start();
  EXPECT_EQ(window_stack.save_area_word, 20800);
  EXPECT_EQ(largest_free_block(), 0u);

  reset_window_stack();
  plat::mem_reset(1299);
  qor_test::script_keys("x");
  EXPECT_EQ(exit_status_of([] { qor_mat_start(); }), 211);
  EXPECT_EQ(last_exit_in_file(), 28);
}

TEST_F(Startup, TheCustomiserLeavesTwoThousandParagraphsFree) {
  // The save area takes 24960 bytes, or 1560 paragraphs, and 3608 - 1560 leaves exactly 2048 free.
  // With 3607 the start fails with exit value 29.
  plat::mem_reset(3608);
  qor_cus_start();
  EXPECT_EQ(window_stack.save_area_word, 24960);
  EXPECT_EQ(largest_free_block(), 2048u);

  reset_window_stack();
  plat::mem_reset(3607);
  qor_test::script_keys("x");
  EXPECT_EQ(exit_status_of([] { qor_cus_start(); }), 211);
  EXPECT_EQ(last_exit_in_file(), 29);
}
