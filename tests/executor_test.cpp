#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "library/dos.h"
#include "library/keys.h"
#include "library/macros.h"
#include "library/startup.h"
#include "library/state.h"
#include "platform/platform.h"
#include "qpl/args.h"
#include "qpl/com_menus.h"
#include "qpl/executor.h"
#include "qpl/keywords.h"
#include "qpl/program_files.h"
#include "qpl/tasks.h"
#include "qpl/tokens.h"
#include "qpl/tasks/macro.h"
#include "qpl/verifier.h"
#include "support/program_text.h"
#include "support/keys.h"
#include "support/qorcom.h"

using namespace qor;
using qor_test::file_present;
using qor_test::read_file;
using qor_test::write_file;

namespace {

const std::string kEnter = "\r", kEsc = "\x1b";
using qor_test::ext;
const std::string F1 = ext(0x3B), F2 = ext(0x3C), F4 = ext(0x3E), F5 = ext(0x3F), F6 = ext(0x40), F8 = ext(0x42),
                  kLeft = ext(0x4B), kPanel = ext(0x23);
std::string times(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}
std::string header(int level, const std::string& text) {
  return std::string{'\xFF', static_cast<char>(text.size() + 2), static_cast<char>(level),
                     static_cast<char>(text.size())} +
         text;
}

// A non-zero result tells write_stream to stop. The position has to equal the number of bytes
// collected so far, so a gap, an overlap or a second stream into a string that was not cleared is
// refused.
int memory_sink(void* context, const uint8_t* bytes, int32_t position, int32_t count) {
  auto& out = *static_cast<std::string*>(context);
  if (out.size() != static_cast<size_t>(position)) return 1;  // the stream is written in order
  out.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
  return 0;
}

class ExecutorTest : public qor_test::com_test {
 protected:
  void SetUp() override {
    com_test::SetUp();
    // The saved macros, Macro.Sel and QOR.mac are looked for under this variable, so each test
    // works in its own directory and can name the full paths it expects.
    setenv("QOR", dir_.path().c_str(), 1);
    reset_tokens();
    reset_verifier();
    reset_executor();
    program_state.verifier_options = 0;
    shared_state.data_file_state = 1;
    // The expected keys are counted from these starting values: output off, no selection, report
    // style 1 and no weight. Another value here would change the number of F4, F8, F5 or F2
    // presses in the tests that do not set their own.
    shared_state.output_destination = 1;
    shared_state.selection_state = 1;
    shared_state.report_style = 1;
    weight_setting.weight_on = 0;
  }
  void TearDown() override {
    reset_verifier();
    reset_editor_text();
    unsetenv("QOR");
    com_test::TearDown();
  }

  // The program verified (the test stops when it does not).
  void verify(const std::vector<std::string>& lines) {
    qor_test::set_program_text(lines);
    ASSERT_EQ(verify_text(), 0) << lines.front() << ": " << verify_messages[last_verify.message];
  }
  // Does not reset the verifier itself, so a test that runs a second program calls reset_verifier
  // first. The result may hold zero bytes and has to be compared as a std::string, not as a C
  // string.
  std::string stream(const std::vector<std::string>& lines) {
    verify(lines);
    std::string out;
    EXPECT_EQ(write_stream(memory_sink, &out), 0);
    return out;
  }
  std::string home(const std::string& name) { return dir_.path() + "/" + name; }
};

// ---------------------------------------------------------------- whole streams

struct stream_case {
  const char* what;
  std::vector<std::string> program;
  std::string bytes;
};

// A stream opens with one Esc. Each task then gives its module letter, its global settings, its
// own keys and the Esc keys that leave it, and a final 4 closes the stream. DESC VARS ALL becomes
// Esc, b, d*, three Enters, two Esc and 4; STOP leaves out the last Esc keys and the 4.
TEST_F(ExecutorTest, ProgramsGiveTheirExactStreams) {
  // ALL is typed as a star and three Enters, whereas a written list such as 1-3 ends in a blank
  // and takes two.
  const std::string desc_all = "d*\r\r\r";
  // A condition given by INCLUDE or EXCLUDE is saved under this path, so the path itself is part
  // of the keys expected.
  const std::string sel = dir_.path() + "/Macro.Sel";
  // Each case counts from the state set up by the fixture, not from where the previous stream
  // ended: PRINTER ON takes two F4 again although the case before it had already switched the
  // printer on. Within one program the state does carry over. The number of closing Esc keys
  // belongs to the task: two for DESC and TTEST, three for CORR and TPAIRS, five for BREAKDOWN.
  const stream_case cases[] = {
      {"DESC with the output off", {"DESC VARS ALL"}, kEsc + "b" + desc_all + kEsc + kEsc + "4"},
      {"STOP drops the Esc keys and the 4", {"DESC VARS ALL STOP"}, kEsc + "b" + desc_all},
      {"OUTPUT without HEADER", {"OUTPUT LONG DESC VARS ALL"}, kEsc + "b" + header(4, "") + "d*\r\r\r" + kEsc + kEsc + "4"},
      {"HEADER without OUTPUT", {"HEADER 'AB' DESC VARS ALL"}, kEsc + "b" + header(0, "AB") + "d*\r\r\r" + kEsc + kEsc + "4"},
      {"HEADER and OUTPUT", {"HEADER 'Head' OUTPUT MEDIUM DESC VARS 1-3 STOP"}, kEsc + "b" + header(3, "Head") + "d1-3 \r\r"},
      {"FILE", {"FILE 'DATA' DESC VARS ALL"}, kEsc + "b" + F1 + "DATA.QOR\r" + "d*\r\r\r" + kEsc + kEsc + "4"},
      {"PRINTER ON from off: two F4, then the print request",
       {"PRINTER ON DESC VARS ALL"},
       kEsc + "b" + F4 + F4 + "d*\r\r\r" + "p\r" + kEsc + kEsc + "4"},
      {"PRINTER ON then OFF: the state follows",
       {"PRINTER ON DESC VARS 1; PRINTER OFF DESC VARS 2"},
       kEsc + "b" + F4 + F4 + "d1 \r\r" + "p\r" + kEsc + kEsc + "b" + F4 + "d2 \r\r" + kEsc + kEsc + "4"},
      {"PRINTER FILE from off: one F4 and the file name",
       {"PRINTER FILE 'OUT.LST' DESC VARS ALL"},
       kEsc + "b" + F4 + "d*\r\r\r" + "OUT.LST\r\r" + "p\r" + kEsc + kEsc + "4"},
      {"SELECT FILE",
       {"SELECT FILE 'S' DESC VARS ALL"},
       kEsc + "b" + F8 + "l" + times("\b", 40) + "S\r" + desc_all + kEsc + kEsc + "4"},
      {"INCLUDE then EXCLUDE: the second presses F8 twice",
       {"INCLUDE 'V1=2' DESC VARS ALL; EXCLUDE 'V2>1' DESC VARS ALL"},
       kEsc + "b" + F8 + "eV1=2\ryy" + sel + "\r\r " + desc_all + kEsc + kEsc + "b" + F8 + F8 + "eV2>1" + F8 +
           "\ryy" + sel + "\r\r " + desc_all + kEsc + kEsc + "4"},
      {"SELECT OFF with no selection on writes nothing", {"SELECT OFF DESC VARS ALL"}, kEsc + "b" + desc_all + kEsc + kEsc + "4"},
      {"SELECT OFF after SELECT FILE",
       {"SELECT FILE 'S' DESC VARS ALL; SELECT OFF DESC VARS ALL STOP"},
       kEsc + "b" + F8 + "l" + times("\b", 40) + "S\r" + desc_all + kEsc + kEsc + "b" + F8 + desc_all},
      {"WEIGHT then WEIGHT OFF",
       {"WEIGHT 3 DESC VARS ALL; WEIGHT OFF DESC VARS ALL"},
       kEsc + "b" + F2 + "3\r" + desc_all + kEsc + kEsc + "b" + F2 + desc_all + kEsc + kEsc + "4"},
      {"WEIGHT twice: the second switches the first off",
       {"WEIGHT 3 DESC VARS ALL; WEIGHT 4 DESC VARS ALL STOP"},
       kEsc + "b" + F2 + "3\r" + desc_all + kEsc + kEsc + "b" + F2 + F2 + "4\r" + desc_all},
      {"every global option, in the stream's order",
       {"FILE 'D' SELECT FILE 'S' PRINTER ON OUTPUT BRIEF", "HEADER 'H' WEIGHT 2 PLOT YES DESC VARS 1 STOP"},
       kEsc + "b" + header(1, "H") + F1 + "D.QOR\r" + F4 + F4 + F8 + "l" + times("\b", 40) + "S\r" + F2 + "2\r" +
           "d1 \r\r" + "p\r" + "g\r"},
      {"PLOT without the printer: no graph keys", {"PLOT YES DESC VARS ALL STOP"}, kEsc + "b" + desc_all},
      {"PLOT with the printer on a task without graphs",
       {"PLOT YES PRINTER ON TPAIRS VARS 1 2 STOP"},
       kEsc + "b" + F4 + F4 + "tq1 2 \r\r" + "p\r"},
      {"CORRELATION with BY, EXTENDED and PAIRWISE",
       {"CORR VARS 1-5 BY 6-8 / EXTENDED / PAIRWISE"},
       kEsc + "b" + "cc1-5 \r6-8 \rd\re\r" + times(kEsc, 3) + "4"},
      {"CORRELATION STANDARD", {"CORR VARS 1-5 / STANDARD STOP"}, kEsc + "b" + "cq1-5 \r\rc\r" + F8},
      {"CORRELATION SINGLE", {"CORR VARS 1 2 / SINGLE / COMPRESSED STOP"}, kEsc + "b" + "cq1 2 \rp\rc\r"},
      {"TPAIRS with BY, DOUBLE and STANDARD",
       {"TPAIRS VARS 1-4 BY 5-8 / DOUBLE / STANDARD"},
       kEsc + "b" + "tt1-4 \r5-8 \rp\r" + F8 + times(kEsc, 3) + "4"},
      {"TPAIRS COMPRESSED", {"TPAIRS VARS ALL / COMPRESSED STOP"}, kEsc + "b" + "tq*\r\r\r"},
      {"TTEST", {"TTEST GROUPS 3 (1 2) VARS ALL"}, kEsc + "b" + "ii3\ra1\rb2\rq*\r\r\r" + times(kEsc, 2) + "4"},
      {"TTEST PAIRWISE with the output on",
       {"PRINTER ON TTEST GROUPS = 3 (1, 2) VARS 4 / PAIRWISE STOP"},
       kEsc + "b" + F4 + F4 + "ii3\ra1\rb2\rq4 \rd\r" + "p\r"},
      {"BREAKDOWN: groups before the variables",
       {"BREAKDOWN GROUPS 1-2 VARS 9"},
       kEsc + "b" + "b1-2 \r9 \r\r" + times(kEsc, 5) + "4"},
      {"BREAKDOWN with the output on",
       {"PRINTER ON BREAKDOWN GROUPS 1 VARS ALL STOP"},
       kEsc + "b" + F4 + F4 + "b1 \r*\r\r\n\r"},
  };
  for (const stream_case& c : cases) {
    SCOPED_TRACE(c.what);
    reset_verifier();
    EXPECT_EQ(stream(c.program), c.bytes);
  }
}

TEST_F(ExecutorTest, TrackedSettingsStartFromTheSharedState) {
  // Output on disk, a selection and a weight on when the run starts.
  shared_state.output_destination = 2;
  // Any selection in force has to be switched off before a new one is opened, so INCLUDE is
  // expected to press F8 twice below. The weight behaves the same way with F2.
  shared_state.selection_state = 3;
  weight_setting.weight_on = 1;
  const std::string sel = dir_.path() + "/Macro.Sel";
  // Disk to file is three F4, a full turn of the output states. The name X has no extension and is
  // typed as X.D.
  EXPECT_EQ(stream({"PRINTER FILE 'X' INCLUDE 'A' WEIGHT 3 DESC VARS ALL STOP"}),
            kEsc + "b" + F4 + F4 + F4 + F8 + F8 + "eA\ryy" + sel + "\r\r " + F2 + F2 + "3\r" + "d*\r\r\r" +
                "X.D\r\r" + "p\r");
  reset_verifier();
  // SELECT OFF with the selection on; the output on from the start.
  EXPECT_EQ(stream({"SELECT OFF DESC VARS ALL STOP"}), kEsc + "b" + F8 + "d*\r\r\r" + "p\r");
  reset_verifier();
  // Starting from the printer, PRINTER OFF takes one F4. The second task then counts from off and
  // needs two to reach the printer again.
  shared_state.output_destination = 3;
  EXPECT_EQ(stream({"PRINTER OFF DESC VARS 1; PRINTER ON DESC VARS 2 STOP"}),
            kEsc + "b" + F4 + "d1 \r\r" + kEsc + kEsc + "b" + F4 + F4 + "d2 \r\r" + "p\r");
}

// F4 steps through off, disk, printer and back to off, and the table holds the steps from each
// state to the one wanted. Disk to file is 3 and not 0: the output goes once round and arrives at
// disk again, after which the file name is typed.
TEST_F(ExecutorTest, OutputKeysFollowTheTableOfStatesAndModes) {
  // tracked state (1 off, 2 disk, 3 printer) x mode (0 off, 1 printer, 2 file)
  const int presses[3][3] = {{0, 2, 1}, {2, 1, 3}, {1, 0, 2}};
  // Modes and states are numbered differently: mode 1 (printer) ends in state 3 and mode 2 (file)
  // in state 2.
  const int after[3] = {1, 3, 2};
  for (int state = 1; state <= 3; ++state) {
    for (int mode = 0; mode <= 2; ++mode) {
      SCOPED_TRACE(state * 10 + mode);
      task_record task{};
      task.printer_given = 1;
      task.printer_mode = static_cast<int16_t>(mode);
      executor_settings.output_state = static_cast<int16_t>(state);
      uint8_t bytes[64];
      // The fields are the bytes, the capacity, the position and the overflow flag. The growth
      // flag is left out and so is false, which keeps this buffer fixed; the longest case is three
      // F4, or six bytes.
      key_buffer keys{bytes, sizeof bytes, 0, false};
      keys_output_destination(task, keys);
      // The length comes from the position because every F4 starts with a zero byte.
      EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), static_cast<size_t>(keys.position)),
                times(F4, presses[state - 1][mode]));
      EXPECT_EQ(executor_settings.output_state, after[mode]);
    }
  }
}

TEST_F(ExecutorTest, AnExistingOutputFileIsConfirmed) {
  write_file("OUT.LST", "x");
  // The y after the two Enters answers the question about the existing file. Without the file the
  // same program gives the same keys without it.
  EXPECT_EQ(stream({"PRINTER FILE 'OUT.LST' DESC VARS ALL STOP"}), kEsc + "b" + F4 + "d*\r\r\r" + "OUT.LST\r\ry" + "p\r");
  reset_verifier();
  write_file(dir_.path() + "/Macro.Sel", "");
  const std::string sel = dir_.path() + "/Macro.Sel";
  // EXCLUDE differs from INCLUDE by the F8 pressed after the condition text. The y in front of the
  // last blank is there because Macro.Sel exists already.
  EXPECT_EQ(stream({"EXCLUDE 'A' DESC VARS ALL STOP"}), kEsc + "b" + F8 + "eA" + F8 + "\ryy" + sel + "\r\ry " + "d*\r\r\r");
}

TEST_F(ExecutorTest, ThePrinterFileIsTypedWithoutTheBlanksOfItsExtension) {
  // The record keeps ".D  "; the module is given the name without the
  // blanks, and it is that name whose file is looked for.
  EXPECT_EQ(stream({"PRINTER FILE 'OUT' DESC VARS ALL STOP"}), kEsc + "b" + F4 + "d*\r\r\r" + "OUT.D\r\r" + "p\r");
  EXPECT_STREQ(task_table.tasks[0]->printer_file_name, "OUT.D  ");
  write_file("OUT.D", "");
  reset_verifier();
  EXPECT_EQ(stream({"PRINTER FILE 'OUT' DESC VARS ALL STOP"}), kEsc + "b" + F4 + "d*\r\r\r" + "OUT.D\r\ry" + "p\r");
  reset_verifier();
  // A data-management task switches the output inside the options panel and types the file name
  // straight after it, before its own keys. The extended keys need the length argument, or their
  // leading zero would end the string.
  EXPECT_EQ(stream({"PRINTER FILE 'OUT' SUBSET VARS 1 STOP"}),
            kEsc + "d" + kPanel + F4 + "\r" + "OUT.D\r\ry" + std::string("\0\x19", 2) + "bv1 \r\r\r" +
                std::string("\0\x21", 2) + "s~");
  reset_verifier();
  EXPECT_EQ(stream({"PRINTER FILE 'OUT.LST' DESC VARS ALL STOP"}), kEsc + "b" + F4 + "d*\r\r\r" + "OUT.LST\r\r" + "p\r")
      << "a name of its own is typed as it stands";
}

// ---------------------------------------------------------------- data management

// The key block of a data-management task without its generator's keys:
// the letter, the data file and the panel keys, then the one Esc.
std::string dm_keys(const task_record& task) {
  // The last flag lets the buffer grow, so it may start with no memory at all. The generator
  // allocates it and the caller frees it.
  key_buffer keys{nullptr, 0, 0, false, true};
  keys_task_block(task, true, keys);
  std::string out(reinterpret_cast<char*>(keys.bytes), static_cast<size_t>(keys.position));
  key_buffer own{nullptr, 0, 0, false, true};
  keys_task(task, true, own);
  const std::string generated(reinterpret_cast<char*>(own.bytes), static_cast<size_t>(own.position));
  std::free(keys.bytes);
  std::free(own.bytes);
  // The whole block has to end in exactly the keys the generator gives alone; they are then cut
  // off so that the tests see just the settings. The Esc in the result is added here and is not
  // taken from the block.
  EXPECT_EQ(out.substr(out.size() - generated.size()), generated);
  return out.substr(0, out.size() - generated.size()) + kEsc;
}

TEST_F(ExecutorTest, DataManagementSettingsGoThroughTheOptionsPanel) {
  const std::string sel = dir_.path() + "/Macro.Sel";
  task_record t{};
  t.task_code = kw_sort;
  EXPECT_EQ(dm_keys(t), "d" + kEsc) << "nothing given: the letter and one Esc";

  t.file_given = 1;
  std::strcpy(t.data_file_name, "DATA.QOR");
  EXPECT_EQ(dm_keys(t), "dlDATA.QOR\r" + kEsc);

  // A fresh record clears every flag of the step before, so each step below tests one setting. The
  // tracked settings are set separately because they live outside the record.
  t = task_record{};
  t.task_code = kw_import;
  t.header_given = 1;
  std::strcpy(t.header_text, "H");
  t.output_level = 4;
  // The first value is the output state and the last the report style.
  executor_settings = {1, 0, 0, 2};
  EXPECT_EQ(dm_keys(t), "d" + kPanel + F6 + "H\r" + F5 + F5 + "\r" + kEsc) << "no header record; F5 from style 2 to 4";
  // Style 1 from style 2 takes (1 - 2) modulo 4 = 3 presses. The block before asked for style 4
  // but left the tracked style at 2; had it moved to 4, one press would do.
  t.output_level = 1;
  EXPECT_EQ(dm_keys(t), "d" + kPanel + F6 + "H\r" + F5 + F5 + F5 + "\r" + kEsc) << "counted modulo 4";

  t = task_record{};
  t.task_code = kw_export;
  t.printer_given = 1;
  t.printer_mode = printer_to_file;
  std::strcpy(t.printer_file_name, "X.D  ");
  executor_settings = {2, 0, 0, 1};
  // The three F4 are split over two visits to the panel: one takes disk to printer, then two take
  // printer through off to disk. The y is expected although this test creates no X.D, unlike a
  // statistics task, which sends it for an existing file.
  EXPECT_EQ(dm_keys(t), "d" + kPanel + F4 + "\r" + kPanel + F4 + F4 + "\r" + "X.D\r\ry" + kEsc) << "disk to file";
  EXPECT_EQ(executor_settings.output_state, 2);
  executor_settings.output_state = 1;
  EXPECT_EQ(dm_keys(t), "d" + kPanel + F4 + "\r" + "X.D\r\ry" + kEsc);

  t = task_record{};
  t.task_code = kw_merge;
  t.selection_kind = selection_off;
  executor_settings = {1, 0, 0, 1};
  EXPECT_EQ(dm_keys(t), "d" + F8 + "\r" + kEsc) << "SELECT OFF with nothing on";
  // With a selection on, SELECT OFF has something to drop and sends s; with none on, the menu is
  // left by Enter alone.
  executor_settings.selection = 1;
  EXPECT_EQ(dm_keys(t), "d" + F8 + "s\r" + kEsc);
  t.selection_kind = selection_file;
  std::strcpy(t.selection_text, "S");
  EXPECT_EQ(dm_keys(t), "d" + F8 + "lS\r\r" + kEsc);
  t.selection_kind = selection_condition;
  // A zero flag means EXCLUDE, which shows as the second F8 after the condition text.
  t.include_flag = 0;
  std::strcpy(t.selection_text, "V1>2");
  EXPECT_EQ(dm_keys(t), "d" + F8 + "eV1>2" + F8 + "\rya" + sel + "\r\ryy\r" + kEsc);
  EXPECT_EQ(executor_settings.selection, 1);

  t = task_record{};
  t.task_code = kw_subset;
  t.weight_kind = weight_variable;
  t.weight_variable = 12;
  executor_settings = {1, 0, 0, 1};
  EXPECT_EQ(dm_keys(t), "d" + F2 + "  " + kLeft + "12\r\r" + kEsc);
  // The next two calls depend on their order. The first finds the weight that variable 12 left on
  // and sends v; it also marks the weight as off, so the second sends the bare Enter.
  t.weight_kind = weight_off;
  EXPECT_EQ(dm_keys(t), "d" + F2 + "v\r" + kEsc);
  EXPECT_EQ(dm_keys(t), "d" + F2 + "\r" + kEsc) << "off already";
}

// The codes are picked mostly at the edges of the ranges that share a letter, such as 0x201 and
// 0x205 for b. 0x200 and 0x265 lie just outside and give a question mark, the same character as
// 0x24A inside.
TEST_F(ExecutorTest, ModuleLettersAndTaskKinds) {
  const struct {
    int code;
    char letter;
  } cases[] = {{0x201, 'b'}, {0x205, 'b'}, {0x206, 'd'}, {0x20D, 'd'}, {0x20E, 'n'}, {0x223, 'n'}, {0x224, 't'},
               {0x226, 'y'}, {0x22B, 'r'}, {0x22E, 'o'}, {0x22F, 'a'}, {0x230, 'h'}, {0x231, 'f'}, {0x232, 'c'},
               {0x233, 'e'}, {0x234, 'l'}, {0x23A, 's'}, {0x23C, 'k'}, {0x243, 'q'}, {0x246, 'v'}, {0x247, 'w'},
               {0x248, 'i'}, {0x249, 'm'}, {0x24A, '?'}, {0x24B, 'g'}, {0x264, 'g'}, {0x200, '?'}, {0x265, '?'}};
  for (const auto& c : cases) EXPECT_EQ(module_key_for_task(c.code), c.letter) << c.code;
  // The data-management codes run from 0x206 to 0x20D, and both ends are tested together with
  // their neighbours.
  EXPECT_EQ(is_dm_task(0x205), 0);
  EXPECT_EQ(is_dm_task(0x206), 1);
  EXPECT_EQ(is_dm_task(0x20D), 1);
  EXPECT_EQ(is_dm_task(0x20E), 0);
}

// ---------------------------------------------------------------- the key buffer

TEST_F(ExecutorTest, ALongBlockGrowsTheBufferAndIsNeverCut) {
  // Lists of single variables (every other one, so no range forms) fill
  // more than the starting buffer.
  std::string vars, by;
  for (int v = 1; v <= 100; v += 2) vars += std::to_string(v) + " ";
  for (int v = 102; v <= 200; v += 2) by += std::to_string(v) + " ";
  std::vector<std::string> program{"CORR VARS"};
  // Cutting at 60 characters splits no number. In the first list the one-digit entries take 10
  // characters and the rest are 3 wide, so the first cut falls just after 43; in the second list
  // each entry is 4 wide, 15 to a line.
  for (size_t at = 0; at < vars.size(); at += 60) program.push_back("  " + vars.substr(at, 60));
  program.push_back("BY");
  for (size_t at = 0; at < by.size(); at += 60) program.push_back("  " + by.substr(at, 60));
  program.push_back("/ PAIRWISE STOP");
  const std::string out = stream(program);
  const std::string expected = kEsc + "b" + "cc" + vars + "\r" + by + "\r" + "d\r" + "c\r";
  EXPECT_EQ(out, expected);

  // A block of many thousand keys through a buffer that starts small.
  task_record t{};
  t.task_code = kw_descriptives;
  int16_t items[300];
  // Negative entries come out as single variables, so the consecutive numbers 1 to 300 are typed
  // one by one and not as a range.
  for (int i = 0; i < 300; ++i) items[i] = static_cast<int16_t>(-(i + 1));
  // The list points at the local array, which both key blocks below still read.
  t.lists[0] = {list_items, items, 300};
  // Growing may move the memory, so it has to come from malloc, and what is freed later is
  // keys.bytes and not this pointer.
  uint8_t* small = static_cast<uint8_t*>(std::malloc(8));
  key_buffer keys{small, 8, 0, false, true};
  keys_task_block(t, true, keys);
  EXPECT_FALSE(keys.overflow);
  const std::string block(reinterpret_cast<char*>(keys.bytes), static_cast<size_t>(keys.position));
  std::free(keys.bytes);
  EXPECT_EQ(block.substr(0, 6), "bd1 2 ");
  EXPECT_EQ(block.substr(block.size() - 8), "300 \r\r" + kEsc + kEsc);
  // The list takes 9 x 2 + 90 x 3 + 201 x 4 = 1092 bytes. Two letters, two Enters and two Esc make
  // 1098.
  EXPECT_GT(block.size(), static_cast<size_t>(kTaskKeyBufferBytes));

  // A fixed buffer never takes a key past its end.
  uint8_t fixed[10];
  // The array is two bytes longer than the capacity given to the buffer. Those two keep the fill
  // value unless something writes past the end.
  std::memset(fixed, 0xAA, sizeof fixed);
  key_buffer bounded{fixed, 8, 0, false};
  keys_task_block(t, true, bounded);
  // Keys that do not fit are dropped and flagged, and the position stops at the capacity.
  EXPECT_TRUE(bounded.overflow);
  EXPECT_EQ(bounded.position, 8);
  EXPECT_EQ(fixed[8], 0xAA);
  EXPECT_EQ(fixed[9], 0xAA);
}

// ---------------------------------------------------------------- MACRO

class MacroTaskTest : public ExecutorTest {
 protected:
  // The name comes from the same function that the program uses to find the file, so n has to be
  // from 1 to 10.
  void put_macro(int n, const std::string& bytes) {
    char name[100];
    ASSERT_TRUE(macro_task_file_name(name, sizeof name, n));
    write_file(name, bytes);
  }
  // Gives the message number instead of asserting success, so that refused programs can be tested.
  // It resets the verifier first and can be called in a loop.
  int verify_code(const std::vector<std::string>& lines) {
    reset_verifier();
    qor_test::set_program_text(lines);
    return verify_text();
  }
};

TEST_F(MacroTaskTest, FileNamesAreThoseOfTheSavedMacros) {
  char name[100];
  ASSERT_TRUE(macro_task_file_name(name, sizeof name, 5));
  EXPECT_EQ(std::string(name), home("qorAlt05.mac"));
  ASSERT_TRUE(macro_task_file_name(name, sizeof name, 10));
  EXPECT_EQ(std::string(name), home("qorAlt10.mac"));
  EXPECT_FALSE(macro_task_file_name(name, sizeof name, 0));
  EXPECT_FALSE(macro_task_file_name(name, sizeof name, 11));
  unsetenv("QOR");
  ASSERT_TRUE(macro_task_file_name(name, sizeof name, 3));
  EXPECT_STREQ(name, "qorAlt03.mac") << "without QOR: the current directory";
}

TEST_F(MacroTaskTest, VerificationChecksTheNumberTheFileAndItsEnd) {
  put_macro(3, "abc");
  put_macro(10, "x");
  put_macro(4, "a{ comment never closed");
  // Six bytes: the pair 00 3B, the comment {c} and one more zero. The explicit length keeps both
  // zeros in the file.
  put_macro(6, std::string("a\0", 2));
  put_macro(7, std::string("\0\x3B{c}\0", 6));
  put_macro(8, std::string("\0{", 2));  // the brace is a scan code
  write_file(home("qorAlt09.mac"), std::string(static_cast<size_t>(kMacroTaskFileLimit) + 1, 'k'));
  // In these cases 73 answers something that is not a number, 62 a fraction or a number as large
  // as 40000, 125 a macro number out of range or an unusable file, 142 an unclosed comment, and
  // 124 a global option in force. PLOT carries over from the task before it, so PLOT YES there
  // still blocks MACRO until PLOT NO clears it.
  const struct {
    std::string program;
    int message;
  } cases[] = {
      {"MACRO 3", 0},
      {"MACRO 10", 0},
      {"MACRO 8", 0},
      {"MACRO 5", 125},   // no file
      {"MACRO 11", 125},
      {"MACRO 0", 125},
      {"MACRO 2.5", 62},
      {"MACRO 40000", 62},
      {"MACRO = 5", 73},
      {"MACRO X", 73},
      {"PRINTER ON MACRO 3", 124},
      {"FILE 'D' MACRO 3", 124},
      {"OUTPUT LONG MACRO 3", 124},
      {"SELECT OFF MACRO 3", 124},
      {"WEIGHT OFF MACRO 3", 124},
      {"HEADER 'H' MACRO 3", 124},
      {"PLOT YES DESC VARS ALL; MACRO 3", 124},
      {"PLOT YES DESC VARS ALL; PLOT NO MACRO 3", 0},
      {"MACRO 4", 142},   // ends inside a comment
      {"MACRO 6", 125},   // ends on a lone 0
      {"MACRO 7", 125},   // "{c}" is a comment, the last 0 is lone
      {"MACRO 9", 125},   // too long
  };
  for (const auto& c : cases) EXPECT_EQ(verify_code({c.program}), c.message) << c.program;
}

TEST_F(MacroTaskTest, TheMacroIsCopiedBehindAQuestionMark) {
  put_macro(3, std::string("b{go}\0\x3B" "x\r", 9));
  put_macro(2, "");
  // The file is copied byte for byte, comment included. No Esc keys follow it, so the letter of
  // the next module comes directly after its last byte.
  EXPECT_EQ(stream({"MACRO 3; DESC VARS ALL"}),
            kEsc + "?" + std::string("b{go}\0\x3B" "x\r", 9) + "bd*\r\r\r" + kEsc + kEsc + "4");
  reset_verifier();
  EXPECT_EQ(stream({"MACRO 2 STOP"}), kEsc + "?") << "an empty macro";
  reset_verifier();
  EXPECT_EQ(stream({"MACRO 2"}), kEsc + "?4") << "no Esc keys";

  // A file gone or spoilt since verification contributes nothing.
  reset_verifier();
  // Verification reads the files once and write_stream reads them again. Changing macro 3 in
  // between shows that the second reading checks it too: its question mark stays, but none of its
  // bytes are copied.
  verify({"MACRO 3; MACRO 2"});
  put_macro(3, "a{");
  std::string out;
  ASSERT_EQ(write_stream(memory_sink, &out), 0);
  EXPECT_EQ(out, kEsc + "??4");
  char name[100];
  ASSERT_TRUE(macro_task_file_name(name, sizeof name, 3));
  std::remove(name);
  // The sink compares positions with the length of this string, so it has to be empty before a
  // second stream is written.
  out.clear();
  ASSERT_EQ(write_stream(memory_sink, &out), 0);
  EXPECT_EQ(out, kEsc + "??4");
}

// ---------------------------------------------------------------- Execute

class ExecuteTest : public ExecutorTest {
 protected:
  void SetUp() override {
    ExecutorTest::SetUp();
    // The copy of the program takes its name from here, which is why the tests look for PROG.TMP.
    std::strcpy(program_state.program_name, "PROG.QPL");
    qor_test::set_text({"DESC VARS ALL"});
    ASSERT_EQ(verify_text(), 0);
    // Follows the successful check, so the text counts as verified by the time execute_program is
    // called.
    set_verified();
  }
  void TearDown() override {
    // A started run leaves the macro file open and the player on. Both are undone before the base
    // class cleans up, so that the next test reads its keys from the script again.
    unit_close(kMacroUnit);
    macro_state.playing = 0;
    ExecutorTest::TearDown();
  }
};

TEST_F(ExecuteTest, ExecuteWritesTheStreamTheStateAndTheCopyAndStartsPlaying) {
  execute_program();
  EXPECT_EQ(read_file(home("QOR.mac")), kEsc + "bd*\r\r\r" + kEsc + kEsc + "4");
  EXPECT_TRUE(file_present("QPL.cnf"));
  EXPECT_TRUE(file_present("PROG.TMP"));
  EXPECT_EQ(shared_state.qpl_run_state, 1);
  EXPECT_EQ(macro_state.playing, 1);
  // The player starts outside a comment and without a pending zero, so the first byte of the file
  // is read as a key of its own.
  EXPECT_EQ(macro_state.in_comment, 0);
  EXPECT_EQ(macro_state.previous_was_zero, 0);
  EXPECT_GT(unit_table.handle[kMacroUnit], 0);
  EXPECT_EQ(unit_table.position[kMacroUnit], 0);
  EXPECT_EQ(name_to_asciiz(macro_state.file_name), home("QOR.mac"));
  // The player hands out the stream's first key.
  uint8_t b = 0;
  ASSERT_EQ(macro_next_byte(b), 0);
  EXPECT_EQ(b, 27);
}

// Every file of an Execute has a name the program chose: a link planted at
// any of them is replaced, and the file it names keeps its bytes.
TEST_F(ExecuteTest, ALinkPlantedAtTheStreamStateOrCopyIsNeverFollowed) {
  const std::string victim = home("victim.txt");
  for (const std::string& planted : {home("QOR.mac"), std::string("QPL.cnf"), std::string("PROG.TMP")}) {
    SCOPED_TRACE(planted);
    std::remove(home("QOR.mac").c_str());
    std::remove("QPL.cnf");
    std::remove("PROG.TMP");
    write_file(victim, "my thesis");
    ASSERT_EQ(symlink(victim.c_str(), planted.c_str()), 0);
    unit_close(kMacroUnit);
    execute_program();
    EXPECT_EQ(read_file(victim), "my thesis");
    EXPECT_FALSE(std::filesystem::is_symlink(planted));
    EXPECT_EQ(shared_state.qpl_run_state, 1);
  }
}

TEST_F(ExecuteTest, AStreamThatCannotBeCreatedGivesMessage6AndNothingElse) {
  // A package directory that is not writable: a read-only directory, or (so
  // that the case holds for root too) a name that is a file.
  write_file("notadir", "");
  std::vector<std::string> places{dir_.path() + "/notadir"};
  // Root may write to a directory whatever its mode, so the read-only directory is a usable case
  // just for other users.
  if (geteuid() != 0) {
    const std::string ro = dir_.path() + "/ro";
    ASSERT_EQ(mkdir(ro.c_str(), 0555), 0);
    places.push_back(ro);
  }
  for (const std::string& pkg : places) {
    SCOPED_TRACE(pkg);
    setenv("QOR", pkg.c_str(), 1);
    // The message waits for a key, which this blank supplies.
    qor_test::script_keys(" ");
    execute_program();
    EXPECT_TRUE(qor_test::was_shown(" Cannot create file."));
    EXPECT_FALSE(file_present(pkg + "/QOR.mac"));
    EXPECT_FALSE(file_present("QPL.cnf"));
    EXPECT_FALSE(file_present("PROG.TMP"));
    EXPECT_EQ(shared_state.qpl_run_state, 0);
    EXPECT_EQ(macro_state.playing, 0);
    // The failed creation may not leave its error behind for the next file operation to find.
    EXPECT_EQ(last_dos_error, 0);
  }
}

TEST_F(ExecuteTest, AFailedWriteDeletesTheStreamAndStartsNothing) {
  // The handler is what puts the device error to the user as a question, which the scripted f
  // answers.
  install_error_handler();
  // The device fails the stream's first byte; the user answers Fail and
  // the notice of the failed write waits for its key.
  qor_test::script_keys("f\r\r\r");
  plat::inject_io_errors(1);
  execute_program();
  // Switched off before the checks, which use the file system themselves.
  plat::inject_io_errors(0);
  EXPECT_FALSE(file_present(home("QOR.mac")));
  EXPECT_FALSE(file_present("QPL.cnf"));
  EXPECT_FALSE(file_present("PROG.TMP"));
  EXPECT_EQ(shared_state.qpl_run_state, 0);
  EXPECT_EQ(macro_state.playing, 0);
}

TEST_F(ExecuteTest, WithoutTheStateFileNoRunStarts) {
  // "QPL.cnf" cannot be created (a directory of that name): the stream goes
  // again and the message is shown.
  ASSERT_EQ(mkdir("QPL.cnf", 0755), 0);
  qor_test::script_keys(" ");
  execute_program();
  EXPECT_TRUE(qor_test::was_shown(" Cannot create file."));
  // The stream is written before the state file, so a failure at the state file has to remove a
  // stream that already exists.
  EXPECT_FALSE(file_present(home("QOR.mac")));
  EXPECT_EQ(shared_state.qpl_run_state, 0);
  EXPECT_EQ(macro_state.playing, 0);
}

TEST_F(ExecutorTest, AFailingSinkEndsTheStream) {
  verify({"DESC VARS 1; DESC VARS 2; DESC VARS 3"});
  struct counting {
    int left;
    std::string out;
  } c{2, {}};
  // Two calls are accepted and the third is refused. The first brings the opening Esc and the
  // second the whole block of task 1, so the text ends with that task's two Esc keys. The refusing
  // value is also what write_stream returns.
  auto sink = [](void* context, const uint8_t* bytes, int32_t, int32_t count) {
    auto& k = *static_cast<counting*>(context);
    if (k.left-- == 0) return 1;
    k.out.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
    return 0;
  };
  EXPECT_EQ(write_stream(sink, &c), 1);
  EXPECT_EQ(c.out, kEsc + "bd1 \r\r" + kEsc + kEsc) << "nothing after the failed block";
}

TEST_F(ExecuteTest, CommandsExecuteRunsTheExecutorFromTheMainMenu) {
  shared_state.from_main_menu = 1;
  qor_test::script_keys("x");
  // After the run has started the menu asks for another key. The script has none left and throws,
  // which is the way out of the menu here; the checks below need the exception caught.
  try {
    commands_menu(true);
  } catch (const qor_test::keys_ran_out&) {
  }
  EXPECT_TRUE(file_present(home("QOR.mac")));
  EXPECT_EQ(shared_state.qpl_run_state, 1);
}

}  // namespace
