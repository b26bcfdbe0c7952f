#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "library/conf.h"
#include "library/dos.h"
#include "library/keys.h"
#include "library/macros.h"
#include "library/messages.h"
#include "library/runlink.h"
#include "library/screen.h"
#include "library/startup.h"
#include "library/state.h"
#include "library/windows.h"
#include "matrix/mat_start.h"
#include "platform/platform.h"
#include "support/fixture.h"

using namespace qor;
using qor_test::file_present;
using qor_test::process_ended;
using qor_test::read_file;
using qor_test::screen_row;
using qor_test::bytes;
using qor_test::write_file;

namespace {

// Text longer than width is cut, since resize works both ways. The result matches fields that are
// filled with blanks and have no closing NUL.
std::string padded(const std::string& text, size_t width) {
  std::string s = text;
  s.resize(width, ' ');
  return s;
}

const std::string kOldHeader = padded("OLD HEADER", 80);

// Runs f, which must end the program; gives the exit status.
template <typename F>
int exit_status_of(F f) {
  // Under test the end of the program arrives as an exception, so the test goes on and can look at
  // the files left behind.
  try {
    f();
  } catch (const process_ended& e) {
    return e.code;
  }
  ADD_FAILURE() << "the program did not end";
  return -1;
}

}  // namespace

// A module in the middle of a QPL run: the package directory pkg/ beside
// the working directory, the stream "QOR.mac" in it open on unit 9.
class RunLink : public qor_test::library_test {
 protected:
  // The base class comes first because dir_ supplies the path for the package directory. Style 2
  // and a header that is not blank let the tests tell a value that was kept from one that was
  // cleared.
  void SetUp() override {
    library_test::SetUp();
    set_default_colours(false);
    variant.build = side::module;
    mkdir("pkg", 0755);
    package_ = dir_.path() + "/pkg";
    setenv("QOR", package_.c_str(), 1);
    stream_ = package_ + "/QOR.mac";
    shared_state.report_style = 2;
    std::memcpy(shared_state.job_header, kOldHeader.data(), 80);
  }
  // The variable belongs to the whole process and would otherwise still name this test's directory
  // in later tests.
  void TearDown() override {
    unsetenv("QOR");
    library_test::TearDown();
  }

  // Plays the file at path from position, with the run state given.
  void play(const std::string& path, const std::string& content, int32_t position, int16_t run_state = 1) {
    // The file must exist before unit_open, and the position is set after it, so that reading goes
    // on from the place the test asks for. In run_state, bit 1 means a run is under way and bit 2
    // that it has failed.
    write_file(path, content);
    set_field(macro_state.file_name, 41, path.c_str());
    unit_open(kMacroUnit, macro_state.file_name);
    // A failed assertion here returns from play() only; the calling test carries on.
    ASSERT_GT(unit_table.handle[kMacroUnit], 0);
    unit_table.position[kMacroUnit] = position;
    macro_state.playing = 1;
    macro_state.ready = 1;
    shared_state.qpl_run_state = run_state;
  }

  // The text alone is not enough: the first cell must also have the inverse colour that the
  // failure line is drawn in.
  bool failure_line_shown() {
    return screen_row(1) == kRunFailureLine &&
           qor_test::cell_attr(1, 1) == inverse_attr(colour_table[slot_active_keys]);
  }

  std::string package_, stream_;
};

TEST_F(RunLink, TheHeaderRecordIsTakenOnlyWhenItIsWhole) {
  struct header_case {
    const char* what;
    std::string stream;
    int32_t start;
    bool taken;      // position moved past the record
    bool failed;     // playback stopped, failure line shown
    int style;       // report_style afterwards
    std::string header;  // job_header afterwards
    int moved;       // position change
  };
  const std::string forty(40, 'H');
  // A record is 0xFF, n, the style, m, then n - 2 bytes of which the first m are the header, so it
  // takes n + 2 bytes. {0xFF, 5, 0, 1} with "ABC" moves the position by 7 and gives the header
  // "A". A style of 0 or an m of 0 keeps the old value. Accepted are n from 2 to 42, m up to n - 2
  // and styles up to 4.
  const std::vector<header_case> cases = {
      {"style 3, header ABC", bytes({0xFF, 5, 3, 3}) + "ABCx", 0, true, false, 3, padded("ABC", 80), 7},
      {"style and header kept", bytes({0xFF, 2, 0, 0}) + "x", 0, true, false, 2, kOldHeader, 4},
      {"after the module letter", "\x1b" "b" + bytes({0xFF, 4, 4, 2}) + "XYz", 2, true, false, 4, padded("XY", 80), 6},
      {"the longest record", bytes({0xFF, 42, 1, 40}) + forty + "x", 0, true, false, 1, padded(forty, 80), 44},
      {"a body longer than its header", bytes({0xFF, 5, 0, 1}) + "ABCx", 0, true, false, 2, padded("A", 80), 7},
      {"no record here", "bFF", 0, false, false, 2, kOldHeader, 0},
      {"the mark is the last byte", bytes({0xFF}), 0, false, false, 2, kOldHeader, 0},
      {"the stream at its end", "b", 1, false, false, 2, kOldHeader, 0},
      {"the body cut short", bytes({0xFF, 5, 3, 3}) + "AB", 0, false, true, 2, kOldHeader, 0},
      {"n above 42", bytes({0xFF, 43, 1, 41}) + std::string(41, 'H') + "x", 0, false, true, 2, kOldHeader, 0},
      {"n of 1", bytes({0xFF, 1, 3}) + "x", 0, false, true, 2, kOldHeader, 0},
      {"n of 0", bytes({0xFF, 0}) + "xx", 0, false, true, 2, kOldHeader, 0},
      {"m above n - 2", bytes({0xFF, 4, 1, 3}) + "ABC", 0, false, true, 2, kOldHeader, 0},
      {"a style above LONG", bytes({0xFF, 2, 5, 0}) + "x", 0, false, true, 2, kOldHeader, 0},
  };
  for (const header_case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case before may have changed the style, the header and the screen. An old failure line
    // left in video memory would make a later check pass wrongly.
    shared_state.report_style = 2;
    std::memcpy(shared_state.job_header, kOldHeader.data(), 80);
    std::memset(plat::video(), 0, plat::kVideoBytes);
    play(stream_, c.stream, c.start);
    read_task_header_record();
    EXPECT_EQ(shared_state.report_style, c.style);
    EXPECT_EQ(std::string(shared_state.job_header, 80), c.header);
    // A refused record is not stepped over: the position stays where it was, even if part of the
    // record was read.
    EXPECT_EQ(unit_table.position[kMacroUnit], c.start + c.moved);
    EXPECT_EQ(macro_state.playing != 0, !c.failed);
    EXPECT_EQ(failure_line_shown(), c.failed);
    // A bad record stops the playback but does not set the failure bit, unlike
    // report_module_error.
    EXPECT_EQ(shared_state.qpl_run_state, 1);
    // The position could be right while the reader still holds old bytes, so one key is read to
    // prove that playback goes on just behind the record.
    if (c.taken) {
      uint8_t next = 0;
      key_reader(next);
      EXPECT_EQ(next, c.stream[static_cast<size_t>(c.start + c.moved)]) << "the key after the record";
    }
    unit_close(kMacroUnit);
  }
}

TEST_F(RunLink, NeitherRoutineActsOutsideARunOfTheStream) {
  struct idle_case {
    const char* what;
    bool playing;
    int16_t run_state;
    std::string file;  // relative to the working directory
  };
  const std::vector<idle_case> cases = {
      {"no playing macro", false, 1, "pkg/QOR.mac"},
      {"no run under way", true, 0, "pkg/QOR.mac"},
      {"only the failure bit", true, 2, "pkg/QOR.mac"},
      {"a saved macro after an interrupted run", true, 1, "qorAlt01.mac"},
      {"a stream of that name outside the package", true, 1, "QOR.mac"},
  };
  // The record is well formed, so if it is left alone, that is due to the run state or the file
  // and not to its contents.
  const std::string record = bytes({0xFF, 5, 3, 3}) + "ABC";
  for (const idle_case& c : cases) {
    SCOPED_TRACE(c.what);
    std::memset(plat::video(), 0, plat::kVideoBytes);
    play(c.file, record, 0, c.run_state);
    // play() always switches playback on, so the case's own value has to be set after it.
    macro_state.playing = c.playing ? 1 : 0;
    read_task_header_record();
    EXPECT_EQ(unit_table.position[kMacroUnit], 0);
    EXPECT_EQ(shared_state.report_style, 2);
    report_module_error();  // returns: nothing to report
    // Nothing may be touched outside a run: the stream keeps its bytes, no screen file appears and
    // the run state is unchanged.
    EXPECT_EQ(read_file(c.file), record);
    EXPECT_FALSE(file_present("~qor.scr"));
    EXPECT_EQ(shared_state.qpl_run_state, c.run_state);
    EXPECT_FALSE(failure_line_shown());
    unit_close(kMacroUnit);
  }
}

TEST_F(RunLink, TheStreamIsKnownWhateverTheCaseOfItsName) {
  play(package_ + "/qor.MAC", bytes({0xFF, 3, 0, 1}) + "Z", 0);
  EXPECT_TRUE(qpl_run_link_active());
  read_task_header_record();
  EXPECT_EQ(shared_state.job_header[0], 'Z');
  // The same name reached through a relative path.
  unit_close(kMacroUnit);
  // QOR holds an absolute path and this name is relative with a "." in it, so comparing the two as
  // plain text would not match them.
  play("pkg/./QOR.mac", "x", 0);
  EXPECT_TRUE(qpl_run_link_active());
}

TEST_F(RunLink, AFailureOnA43RowScreenSavesItAndCutsTheStreamToFour) {
  // 43 rows show that the size of the saved screen follows the display and is not fixed at 25
  // rows.
  plat::init_headless(43);
  plat::set_display_rows(43);
  ASSERT_EQ(screen_rows(), 43);
  put_text_at(1, 1, 6, "module");
  put_text_at(43, 75, 6, "bottom");
  // A row is 80 cells of two bytes, so 43 rows make 6880 bytes. The copy is taken before the
  // report, and the saved file must equal it, with no failure line drawn over the first row.
  std::string cells(reinterpret_cast<const char*>(plat::video()), 43 * 160);
  // Playback stands in the middle of a long stream, so the report has to shorten the file and also
  // send the position back to 0.
  play(stream_, "\x1b" "b" + std::string(3000, 'k') + "\x1b\x1b" "4", 1500);

  EXPECT_EQ(exit_status_of([] { report_module_error(); }), 211);
  std::string screen = read_file("~qor.scr");
  EXPECT_EQ(screen.size(), 6880u);
  EXPECT_EQ(screen, cells);
  EXPECT_EQ(read_file(stream_), "4");

  // conf_qor hands the failure and the stream at position 0 to the main menu.
  std::string conf = read_file("conf_qor");
  // Each record takes 81 bytes, of which the first 79 are compared here. The fifth therefore
  // starts at 4 * 81 = 324.
  ASSERT_GE(conf.size(), 7u * 81);
  std::string record5 = conf.substr(4 * 81, 79);
  EXPECT_EQ(std::stoi(record5.substr(35, 5)), 3) << "run state: under way and failed";
  EXPECT_EQ(std::stoi(record5.substr(60, 5)), 1) << "last exit value";
  EXPECT_EQ(std::stoi(record5.substr(65, 5)), 1) << "macro mode: playing";
  // This record is found from the end of the file, so it must stay the last one written.
  std::string record8 = conf.substr(conf.size() - 81, 79);
  EXPECT_EQ(record8.substr(0, 40), padded(stream_, 40));
  EXPECT_EQ(std::stoi(record8.substr(40, 10)), 0);
  // The row count is a platform setting, so it is put back for the tests that follow.
  plat::set_display_rows(25);
}

TEST_F(RunLink, AnErrorBeepReachesTheReportAtTheNextKeyOrMessageWait) {
  for (bool through_message : {false, true}) {
    SCOPED_TRACE(through_message ? "message wait" : "key reader");
    // Without this the second round could pass on the screen file of the first.
    std::remove("~qor.scr");
    play(stream_, "abc", 1);
    // The beep itself returns. The program ends only when it next waits for a key, in either of
    // the two ways tried here.
    beep_times(1);
    int status = exit_status_of([&] {
      if (through_message) {
        press_any_key_at(25, 1, true);
      } else {
        uint8_t b = 0;
        key_reader(b);
      }
    });
    EXPECT_EQ(status, 211);
    EXPECT_EQ(read_file(stream_), "4");
    EXPECT_EQ(read_file("~qor.scr").size(), 25u * 160);
    EXPECT_EQ(shared_state.last_exit_value, 1);
    // The report has changed the library's state, so the second round starts from a fresh one. The
    // colours and the module build set in SetUp are lost with it and are set again.
    qor::reset_library();
    set_default_colours(false);
    variant.build = side::module;
  }
}

// The screen file's name is the program's own: a link planted there is
// replaced, and the file it names keeps its bytes.
TEST_F(RunLink, ALinkPlantedAtTheScreenFileIsNeverFollowed) {
  write_file("victim.txt", "my thesis");
  ASSERT_EQ(symlink("victim.txt", "~qor.scr"), 0);
  play(stream_, "abc", 1);
  beep_times(1);
  EXPECT_EQ(exit_status_of([] { press_any_key_at(25, 1, true); }), 211);
  EXPECT_EQ(read_file("victim.txt"), "my thesis");
  EXPECT_FALSE(std::filesystem::is_symlink("~qor.scr"));
  EXPECT_EQ(read_file("~qor.scr").size(), 25u * 160);
}

TEST_F(RunLink, AReportThatCannotBeMadeStopsThePlaybackAndLeavesTheModuleRunning) {
  // The screen file cannot be created: the stream stays whole.
  mkdir("~qor.scr", 0755);
  play(stream_, "abc", 1);
  // This call returns instead of ending the program, because the main menu could not be given a
  // complete report.
  report_module_error();
  EXPECT_EQ(read_file(stream_), "abc");
  EXPECT_EQ(macro_state.playing, 0);
  EXPECT_TRUE(failure_line_shown());
  // The failure bit 2 is added to the running bit 1, which gives 3.
  EXPECT_EQ(shared_state.qpl_run_state, 3) << "the failure stays marked";
  EXPECT_EQ(last_dos_error, 0);
  unit_close(kMacroUnit);
  // The directory has to go, or the second half would fail at the screen file again and never
  // reach the stream.
  rmdir("~qor.scr");

  // The stream cannot be written: the screen is saved, the report abandoned.
  std::memset(plat::video(), 0, plat::kVideoBytes);
  play(stream_, "abc", 1);
  int error = 0;
  // The file is closed behind the unit table's back: the unit still looks open, but writing to its
  // handle fails.
  plat::file_close(unit_table.handle[kMacroUnit], error);
  report_module_error();
  EXPECT_EQ(read_file(stream_), "abc");
  // The screen is saved before the stream is touched, so it is there even though the report was
  // given up.
  EXPECT_EQ(read_file("~qor.scr").size(), 25u * 160);
  EXPECT_EQ(macro_state.playing, 0);
  EXPECT_TRUE(failure_line_shown());
  EXPECT_EQ(last_dos_error, 0);
  // The handle is already closed. Marking the unit as closed keeps that number from being closed a
  // second time.
  unit_table.handle[kMacroUnit] = -1;
}

TEST_F(RunLink, ModuleStartUpTakesTheRecordAtThePositionConfQorNames) {
  write_file(stream_, "\x1b" "b" + bytes({0xFF, 6, 4, 4}) + "Jobsq");
  // The configuration as the main menu leaves it before it starts the module.
  set_field(macro_state.file_name, 41, stream_.c_str());
  unit_open(kMacroUnit, macro_state.file_name);
  // Playback is to go on after the Esc and the module letter. The record there has n = 6 and so
  // takes 8 bytes, which puts the next key, "q", at position 10.
  unit_table.position[kMacroUnit] = 2;
  macro_state.playing = 1;
  shared_state.qpl_run_state = 1;
  shared_state.from_main_menu = 1;
  apply_conf_defaults();
  shared_state.screen_lines[0] = shared_state.screen_lines[1] = 25;
  write_conf();
  // Memory is cleared after write_conf, so all that qor_mat_start knows about the stream and its
  // position must come from conf_qor.
  qor::reset_library();

  qor_mat_start();
  EXPECT_EQ(shared_state.report_style, 4);
  EXPECT_EQ(std::string(shared_state.job_header, 80), padded("Jobs", 80));
  EXPECT_EQ(unit_table.position[kMacroUnit], 10);
  uint8_t b = 0;
  key_reader(b);
  EXPECT_EQ(b, 'q');
}

TEST_F(RunLink, BlocksAreWrittenInPiecesAndAnEmptyWriteSetsTheEnd) {
  int16_t h = file_create("block.bin");
  ASSERT_GT(h, 0);
  std::vector<uint8_t> data(40000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
  EXPECT_EQ(write_far_block(h, data.data(), 0, 40000), 0);
  EXPECT_EQ(read_file("block.bin"), std::string(data.begin(), data.end()));
  // A count of 0 cuts the file at the given position, here from 40000 bytes to 10. The buffer may
  // be null because nothing is read from it.
  EXPECT_EQ(write_far_block(h, nullptr, 10, 0), 0);
  EXPECT_EQ(read_file("block.bin").size(), 10u);

  uint8_t back[10] = {};
  EXPECT_EQ(seek_and_read(h, back, 0, 10), 0);
  EXPECT_EQ(std::memcmp(back, data.data(), 10), 0);
  // Position 5 plus 6 bytes reaches one byte past the end of the 10-byte file, and a short read
  // counts as a failure.
  EXPECT_EQ(seek_and_read(h, back, 5, 6), 1) << "fewer bytes came";
  EXPECT_EQ(seek_and_read(h, back, -1, 1), 1) << "a position before the start";
  EXPECT_EQ(seek_and_read(h, back, 0, 0), 0);
  file_close(h);

  // A handle that is not open: a count of 0 still reads nothing, a write
  // fails and leaves no error behind.
  EXPECT_EQ(seek_and_read(h, back, 0, 0), 0);
  EXPECT_EQ(seek_and_read(h, back, 0, 1), 1);
  EXPECT_EQ(write_far_block(h, data.data(), 0, 1), 1);
  // An empty write has work to do on the file, since it sets the end, so it fails on a closed
  // handle where an empty read succeeds.
  EXPECT_EQ(write_far_block(h, nullptr, 0, 0), 1);
  EXPECT_EQ(last_dos_error, 0);
}
