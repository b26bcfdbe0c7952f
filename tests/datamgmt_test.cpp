// The data-management tasks: program text to the keystroke stream, their
// refusals with the cursor on the token, the records they leave and their
// extension blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "qpl/keywords.h"
#include "qpl/tasks/datamgmt.h"
#include "support/translators.h"

using namespace qor;
using namespace qor_test;

namespace {

// Fixture for the tests of program text against keystrokes, records and refusal codes. It puts two
// files on disk that the sample programs name; tests that need a file to be missing use NONE or
// NONE.TXT, which are not created.
class DataManagementTest : public translator_test {
 protected:
  // B.QOR serves as MERGE's second file, whether the program writes 'B' or 'B.QOR', and P.TXT as
  // QUICKVEX's program. B.QOR holds plain text and the MERGE programs are still accepted, so their
  // check depends on the file being there and not on its being a real data file.
  void SetUp() override {
    translator_test::SetUp();
    write_file("B.QOR", "second file");
    write_file("P.TXT", "program");
  }
};

// The save keys expected near the end of a stream when a data-changing task has no SAVEAS. With
// SAVEAS the same Alt-F is followed by "a", the name and a return instead.
const std::string kSaveNew = kAltF + "s~";

// Each row gives a title, the program's lines and the complete keystroke string. A program that
// ends without STOP gets a closing Esc and "4"; one that ends with STOP does not, so the two
// endings must not be mixed up when a row is added.
TEST_F(DataManagementTest, ProgramsGiveTheirExactStreams) {
  // The streams carry state from one sort key to the next. Keys 1 DESCEN, 2 DESCEN, 3 ASCEN give
  // "o" at key 1 and again at key 3, because "o" flips the direction, which starts as ascending.
  // The type does not carry over: "m" is sent for the ALPHA key 2, and the NUMERIC key 3 needs
  // nothing to undo it. MERGE KEYS 3, 4 become "13" and "24", the leading digit telling first key
  // from second. QUICKVEX options come out in a fixed order whatever the order in the program,
  // MEMORY as "e" before ERRLEVEL as "m".
  expect_streams({
      {"MERGE by keys",
       {"MERGE SECFILE 'B' MODE VARIABLES / RELATIONAL KEYS 1, 2"},
       kEsc + "d" + kAltP + "mB.QOR\r" + "vm" + "11\r" + "22\r" + "\r\r" + kSaveNew + kEsc + "4"},
      {"MERGE keeps SAVEAS for the task, with .QOR added",
       {"MERGE SECFILE 'B' MODE VARIABLES SAVEAS 'C'"},
       kEsc + "d" + kAltP + "mB.QOR\r" + "v" + "\r\r" + kAltF + "aC.QOR\r~" + kEsc + "4"},
      {"MERGE HIERARCHICAL with COMP ALPHA",
       {"MERGE SECFILE = 'B.QOR' MODE = VARIABLES", "  / HIERARCHICAL KEYS = 3, 4 COMP = ALPHA STOP"},
       kEsc + "d" + kAltP + "mB.QOR\r" + "vmc" + "13\r" + "24\r" + "\r\r" + kSaveNew},
      {"MERGE NONRELATIONAL", {"MERGE SECFILE 'B' MODE VARS / NONRELATIONAL STOP"},
       kEsc + "d" + kAltP + "mB.QOR\r" + "v\r\r" + kSaveNew},
      {"MERGE ALPHA REPLACE", {"MERGE SECFILE 'B' MODE ALPHA / REPLACE STOP"},
       kEsc + "d" + kAltP + "mB.QOR\r" + "am\r\r" + kSaveNew},
      {"MERGE ALPHA CONCATENATE", {"MERGE SECFILE 'B' MODE ALPHA / CONCATENATE STOP"},
       kEsc + "d" + kAltP + "mB.QOR\r" + "a\r\r" + kSaveNew},
      {"MERGE CASES", {"MERGE SECFILE 'B' MODE CASES STOP"}, kEsc + "d" + kAltP + "mB.QOR\r" + "c\r\r" + kSaveNew},
      {"SORT turns the direction only where it changes",
       {"SORT KEYS (1, DESCEN, NUMERIC) (2, DESCEN, ALPHA) (3, ASCEN, NUMERIC) STOP"},
       kEsc + "d" + kAltP + "s" + "k1\ro\r" + "k2\rm\r" + "k3\ro\r" + "\r\r" + kSaveNew},
      {"SORT with an ascending first key", {"SORT KEYS = (4, ASCEN, ALPHA) STOP"},
       kEsc + "d" + kAltP + "s" + "k4\rm\r" + "\r\r" + kSaveNew},
      {"SORT without a key", {"SORT KEYS STOP"}, kEsc + "d" + kAltP + "s\r\r" + kSaveNew},
      {"EXPORT LOTUS3 keeps the name as written", {"EXPORT LOTUS3 SAVEAS 'OUT.WK3' STOP"},
       kEsc + "d" + "e" + repeat_keys(kDown, 3) + "  \r" + "\r\r" + "OUT.WK3" + "\ry"},
      {"EXPORT = QPX without SAVEAS", {"EXPORT = QPX STOP"}, kEsc + "d" + "ec" + "\r\r" + "\ry"},
      {"EXPORT LOTUS1", {"EXPORT LOTUS1 STOP"}, kEsc + "d" + "e" + repeat_keys(kDown, 3) + "   \r" + "\r\r\ry"},
      {"EXPORT DBASEIV", {"EXPORT DBASEIV STOP"}, kEsc + "d" + "e" + repeat_keys(kDown, 4) + " \r" + "\r\r\ry"},
      {"EXPORT LOTUS2", {"EXPORT LOTUS2 STOP"}, kEsc + "d" + "e" + repeat_keys(kDown, 3) + "\r" + "\r\r\ry"},
      {"EXPORT SPSS", {"EXPORT SPSS STOP"}, kEsc + "d" + "es\r\r\ry"},
      {"IMPORT with a format and SAVEAS",
       {"IMPORT FILE 'RAW.TXT' / ASCIIFREE 10 200 'format' SAVEAS 'NEW'"},
       kEsc + "d" + "if" + "RAW.TXT\r" + "v10\r" + "c200\r" + "\r" + "fformat" + "\r\r\r" + "NEW.QOR" + "\ry" + kEsc +
           "4"},
      {"IMPORT ASCIIFIX takes the numbers as whole numbers",
       {"IMPORT FILE = 'raw.dat' / ASCIIFIX 3.9 32767.5 'F' STOP"},
       kEsc + "d" + "ia" + "raw.dat\r" + "v3\r" + "c32767\r" + "\r" + "fF" + "\r\r\r" + "\ry"},
      {"IMPORT without a format", {"IMPORT FILE 'RAW.TXT' STOP"}, kEsc + "d" + "lRAW.TXT" + "\r\r\r" + "\ry"},
      {"SUBSET with SAVEAS that has an extension", {"SUBSET VARS 1-3 SAVEAS 'S.DAT' STOP"},
       kEsc + "d" + kAltP + "bv" + "1-3 \r" + "\r\r" + kAltF + "aS.DAT\r~"},
      {"STAND ALPHA NO", {"STAND VARS ALL / ALPHA = NO STOP"},
       kEsc + "d" + kAltP + "dv" + "*\r\r" + "a" + "\r\rxx" + kSaveNew},
      {"STANDARDIZE ALPHA YES", {"STANDARDIZE VARS 2 / ALPHA YES STOP"},
       kEsc + "d" + kAltP + "dv" + "2 \r" + "\r\rxx" + kSaveNew},
      {"REPLACE_MD", {"REPLACEMD VARS 2 4 STOP"}, kEsc + "d" + kAltP + "rv" + "2 4 \r" + "\r\r" + kSaveNew},
      {"QUICKVEX with every option",
       {"QVEX PROGRAM 'P.TXT' / ERRLEVEL = 5 / MATHERR STOP / MEMORY 0 STOP"},
       kEsc + "d" + kAltP + "qo" + "e0\r" + "m5\r" + "o" + "\r" + "lP.TXT\r" + kEsc + "x" + kEsc + kSaveNew},
      {"QUICKVEX MATHERR SETMD", {"QUICKVEX PROGRAM = 'P.TXT' / MATHERR = SETMD STOP"},
       kEsc + "d" + kAltP + "qo" + "\r" + "lP.TXT\r" + kEsc + "x" + kEsc + kSaveNew},
      {"a data file and a printer file through the options panel",
       {"FILE 'D' PRINTER FILE 'OUT' SORT KEYS (1, ASCEN, NUMERIC) STOP"},
       kEsc + "d" + "lD.QOR\r" + kPanel + kF4 + "\r" + "OUT.D\r\ry" + kAltP + "s" + "k1\r\r" + "\r\r" + kSaveNew},
  });
}

TEST_F(DataManagementTest, AnExistingOutputFileIsConfirmed) {
  // An empty file is enough, as what counts is that the output name is already taken.
  write_file("OLD.QOR", "");
  // The confirming "y" belongs between the return that ends the name and the "~". A new name, as
  // in the MERGE SAVEAS 'C' row, gives "aC.QOR\r~" without it.
  EXPECT_EQ(stream({"SUBSET VARS 1 SAVEAS 'OLD' STOP"}),
            kEsc + "d" + kAltP + "bv1 \r\r\r" + kAltF + "aOLD.QOR\ry~");
  // This name already has its extension, so nothing is added and its lower case is kept.
  EXPECT_EQ(stream({"SORT KEYS SAVEAS 'old.qor' STOP"}), kEsc + "d" + kAltP + "s\r\r" + kAltF + "aold.qor\ry~")
      << "the name as written, found whatever its case";
}

// Each row gives a title, the program, the refusal code, then the line and column of the cursor.
// The column is one more than the position of the token's first character: in "IMPORT FILE = 5"
// the 5 is the 15th character and the row says 16. When the program ends where a token is needed,
// the cursor goes to column 1 of the line after the last, as in "EXPORT" with 2, 1.
TEST_F(DataManagementTest, RefusalsPutTheCursorOnTheToken) {
  // 41 characters between the quotes. FILE and SAVEAS both refuse this length with code 15, the
  // quotes themselves not counting.
  const std::string long_name = "'" + std::string(41, 'N') + "'";
  // Several rows sit just beside a limit. KEYS refuses 0, 301 and the fraction 1.5; IMPORT refuses
  // 32768, one more than a signed 16-bit word holds; MEMORY already refuses 32767, because the
  // record stores the number plus one. In a list such as 3-1 the cursor stands on the upper bound,
  // the token that makes the range run backwards.
  expect_refusals({
      // IMPORT
      {"IMPORT without FILE", {"IMPORT 'R'"}, 60, 1, 9},
      {"IMPORT FILE without a name", {"IMPORT FILE = 5"}, 13, 1, 16},
      {"IMPORT FILE of 41 characters", {"IMPORT FILE " + long_name}, 15, 1, 14},
      {"IMPORT with another format", {"IMPORT FILE 'R' / FIXED"}, 12, 1, 20},
      {"IMPORT without its second number", {"IMPORT FILE 'R' / ASCIIFIX 10 'f'"}, 73, 1, 32},
      {"IMPORT without a format text", {"IMPORT FILE 'R' / ASCIIFIX 10 20"}, 96, 2, 1},
      // A line holds 80 characters: a longer format cannot even be closed.
      {"IMPORT format cut by the line's end", {"IMPORT FILE 'R' / ASCIIFIX 1 2", "'" + std::string(79, 'f') + "'"}, 6, 2, 2},
      {"IMPORT number beyond the int16 words", {"IMPORT FILE 'R' / ASCIIFREE 40000 2 'f'"}, 62, 1, 30},
      {"IMPORT number just beyond", {"IMPORT FILE 'R' / ASCIIFREE 1 32768 'f'"}, 62, 1, 32},
      // EXPORT
      {"EXPORT PRINTER", {"EXPORT PRINTER"}, 59, 1, 9},
      {"EXPORT alone", {"EXPORT"}, 59, 2, 1},
      // SORT
      {"SORT without KEYS", {"SORT (1, ASCEN, NUMERIC)"}, 63, 1, 7},
      {"SORT without a variable", {"SORT KEYS (, ASCEN, NUMERIC)"}, 46, 1, 13},
      {"SORT variable 0", {"SORT KEYS (0, ASCEN, NUMERIC)"}, 27, 1, 13},
      {"SORT variable by name without a dictionary", {"SORT KEYS (AGE, ASCEN, NUMERIC)"}, 41, 1, 13},
      {"SORT without the first comma", {"SORT KEYS (1 ASCEN, NUMERIC)"}, 48, 1, 15},
      {"SORT without the second comma", {"SORT KEYS (1, ASCEN NUMERIC)"}, 48, 1, 22},
      {"SORT with another direction", {"SORT KEYS (1, UP, NUMERIC)"}, 38, 1, 16},
      {"SORT with another type", {"SORT KEYS (1, ASCEN, TEXT)"}, 38, 1, 23},
      {"SORT without )", {"SORT KEYS (1, ASCEN, NUMERIC"}, 49, 2, 1},
      // MERGE
      {"MERGE without SECFILE", {"MERGE 'B'"}, 60, 1, 8},
      {"MERGE of a file not there", {"MERGE SECFILE 'NONE' MODE CASES"}, 39, 1, 16},
      {"MERGE without MODE", {"MERGE SECFILE 'B' VARIABLES"}, 65, 1, 20},
      {"MERGE with another mode", {"MERGE SECFILE 'B' MODE FOO"}, 38, 1, 25},
      {"MERGE VARIABLES with another option", {"MERGE SECFILE 'B' MODE VARS / FOO"}, 38, 1, 32},
      {"MERGE without KEYS", {"MERGE SECFILE 'B' MODE VARS / RELATIONAL 1, 2"}, 63, 1, 43},
      {"MERGE KEYS 0", {"MERGE SECFILE 'B' MODE VARS / RELATIONAL KEYS 0, 2"}, 62, 1, 48},
      {"MERGE KEYS 301", {"MERGE SECFILE 'B' MODE VARS / RELATIONAL KEYS 1, 301"}, 62, 1, 51},
      {"MERGE KEYS 1.5", {"MERGE SECFILE 'B' MODE VARS / RELATIONAL KEYS 1.5, 2"}, 62, 1, 48},
      {"MERGE KEYS without the comma", {"MERGE SECFILE 'B' MODE VARS / RELATIONAL KEYS 1 2"}, 48, 1, 50},
      {"MERGE KEYS without the second", {"MERGE SECFILE 'B' MODE VARS / RELATIONAL KEYS 1,"}, 62, 2, 1},
      {"MERGE COMP with another type", {"MERGE SECFILE 'B' MODE VARS / RELATIONAL KEYS 1, 2 COMP TEXT"}, 38, 1, 58},
      {"MERGE ALPHA with a keyed option", {"MERGE SECFILE 'B' MODE ALPHA / RELATIONAL"}, 38, 1, 33},
      // SUBSET, STAND, REPLACE_MD
      {"SUBSET without VARS", {"SUBSET ALL"}, 58, 1, 9},
      {"SUBSET with a slash before VARS", {"SUBSET / VARS ALL"}, 58, 1, 9},
      {"REPLACE_MD without VARS", {"REPLACE_MD 1-3"}, 58, 1, 13},
      {"STAND with another option", {"STAND VARS ALL / BETA"}, 38, 1, 19},
      {"STAND ALPHA with another value", {"STAND VARS ALL / ALPHA MAYBE"}, 38, 1, 25},
      {"STAND list error", {"STAND VARS 3-1"}, 35, 1, 15},
      // QUICKVEX
      {"QUICKVEX without PROGRAM", {"QUICKVEX 'P.TXT'"}, 61, 1, 11},
      {"QUICKVEX program not there", {"QUICKVEX PROGRAM 'NONE'"}, 39, 1, 19},
      {"QUICKVEX MEMORY 32767", {"QUICKVEX PROGRAM 'P.TXT' / MEMORY 32767"}, 62, 1, 36},
      {"QUICKVEX MEMORY -1", {"QUICKVEX PROGRAM 'P.TXT' / MEMORY -1"}, 62, 1, 36},
      {"QUICKVEX ERRLEVEL without a number", {"QUICKVEX PROGRAM 'P.TXT' / ERRLEVEL"}, 62, 2, 1},
      {"QUICKVEX MATHERR with another value", {"QUICKVEX PROGRAM 'P.TXT' / MATHERR GO"}, 38, 1, 37},
      {"QUICKVEX another option", {"QUICKVEX PROGRAM 'P.TXT' / SPEED 3"}, 38, 1, 29},
      // SAVEAS
      {"SAVEAS without a text", {"SUBSET VARS 1 SAVEAS 5"}, 13, 1, 23},
      {"SAVEAS of 41 characters", {"SUBSET VARS 1 SAVEAS = " + long_name}, 15, 1, 25},
  });
}

TEST_F(DataManagementTest, FilesAreCheckedWhereTheTaskNeedsThem) {
  // MERGE's second file and QUICKVEX's program whatever the check options;
  // IMPORT's source only with check Files on.
  EXPECT_EQ(verify({"MERGE SECFILE 'NONE' MODE CASES"}), 39);
  // A task checks the name in its own way: MERGE completes 'B' to B.QOR, while QUICKVEX and IMPORT
  // take the name with the extension the program wrote.
  EXPECT_EQ(verify({"QVEX PROGRAM 'NONE.TXT'"}), 39);
  // The missing source passes here, and the same program is refused once the option is set below.
  EXPECT_EQ(verify({"IMPORT FILE 'NONE'"}), 0);
  // This replaces the whole options word, leaving check Files as the one option on.
  program_state.verifier_options = check_files;
  EXPECT_EQ(verify({"IMPORT FILE 'NONE'"}), 39);
  EXPECT_EQ(verify({"IMPORT FILE 'P.TXT'"}), 0);
  EXPECT_EQ(verify({"MERGE SECFILE 'B' MODE CASES"}), 0) << "B.QOR";
}

TEST_F(DataManagementTest, RecordsAndExtensionBlocks) {
  // A full IMPORT fills the file name, three words, the extension block and SAVEAS at once, so a
  // value stored in the wrong place shows up in one of the checks below.
  ASSERT_EQ(verify({"IMPORT FILE 'raw.txt' / ASCIIFIX 12 34 'Some format' SAVEAS 'n'"}), 0);
  // The reference is used up before the next verify, which builds the task table anew; from there
  // on task(0) is fetched again.
  const task_record& import = task(0);
  EXPECT_EQ(import.task_file.given, 1);
  EXPECT_STREQ(import.task_file.text, "raw.txt") << "as written";
  EXPECT_EQ(import.task_words[0], kw_asciifix);
  EXPECT_EQ(import.task_words[1], 12);
  EXPECT_EQ(import.task_words[2], 34);
  // The extension is an untyped pointer whose contents depend on the task: a NUL-ended string for
  // IMPORT, a sort_keys_block for SORT. The cast must match the task that was verified.
  ASSERT_NE(import.extension, nullptr);
  EXPECT_STREQ(static_cast<const char*>(import.extension), "Some format");
  EXPECT_EQ(import.saveas.given, 1);
  // The record keeps SAVEAS without .QOR; the extension appears in the keystrokes, where 'NEW'
  // becomes NEW.QOR. MERGE's second file differs, since its record already holds "B.QOR".
  EXPECT_STREQ(import.saveas.text, "n");

  // 78 characters and two quotes fill the 80 columns exactly. One more would push the closing
  // quote off the line, which the refusal table answers with code 6.
  ASSERT_EQ(verify({"IMPORT FILE 'R' / ASCIIFIX 1 2", "'" + std::string(78, 'f') + "'"}), 0) << "a line's longest text";
  EXPECT_EQ(std::strlen(static_cast<const char*>(task(0).extension)), 78u);

  ASSERT_EQ(verify({"SORT KEYS (3, DESCEN, ALPHA) (1, ASCEN, NUMERIC)"}), 0);
  // The keys are kept in program order, not sorted by variable: 3 comes before 1, as it is the
  // first key to sort by.
  const auto* keys = static_cast<const sort_keys_block*>(task(0).extension);
  ASSERT_NE(keys, nullptr);
  EXPECT_EQ(keys->count, 2);
  EXPECT_EQ(keys->keys[0].variable, 3);
  EXPECT_EQ(keys->keys[0].direction, kw_descen);
  EXPECT_EQ(keys->keys[0].type, kw_alpha);
  EXPECT_EQ(keys->keys[1].variable, 1);
  EXPECT_EQ(keys->keys[1].direction, kw_ascen);
  EXPECT_EQ(keys->keys[1].type, kw_numeric);
  // Two bytes for the count and seven keys of three two-byte words: 2 + 7 * 6 = 44. A change of
  // size here means that the layout or the number of keys has changed.
  EXPECT_EQ(sizeof(sort_keys_block), 44u);

  ASSERT_EQ(verify({"MERGE SECFILE 'B' MODE VARIABLES / RELATIONAL KEYS 7, 9 COMP NUMERIC"}), 0);
  EXPECT_STREQ(task(0).task_file.text, "B.QOR");
  // The five words in order are the mode, the way of joining, the two key variables and the
  // comparison type. Comparing them as one vector also catches two words that changed places.
  EXPECT_EQ(std::vector<int>(task(0).task_words, task(0).task_words + 5),
            (std::vector<int>{kw_variables, kw_relational, 7, 9, kw_numeric}));

  // 32766 is the largest number accepted: stored plus one it is 32767, the top of a signed 16-bit
  // word. MATHERR is left out, so its word stays 0.
  ASSERT_EQ(verify({"QUICKVEX PROGRAM 'P.TXT' / MEMORY 0 / ERRLEVEL 32766"}), 0);
  EXPECT_EQ(task(0).task_words[0], 1) << "MEMORY 0 is stored plus one";
  EXPECT_EQ(task(0).task_words[1], 32767);
  EXPECT_EQ(task(0).task_words[2], 0);
}

TEST_F(DataManagementTest, SortTakesSevenKeysAndRefusesTheEighthBeforeStoringIt) {
  std::vector<std::string> lines{"SORT KEYS"};
  for (int v = 1; v <= 7; ++v) lines.push_back("  (" + std::to_string(v) + ", ASCEN, NUMERIC)");
  ASSERT_EQ(verify(lines), 0);
  EXPECT_EQ(static_cast<const sort_keys_block*>(task(0).extension)->count, 7);
  // A ninth group follows on the same line to show that verification stops at the eighth and goes
  // no further.
  lines.push_back("  (8, ASCEN, NUMERIC) (9, DESCEN, NUMERIC)");
  EXPECT_EQ(verify(lines), 64);
  EXPECT_EQ(last_verify.line, 9);
  EXPECT_EQ(last_verify.column, 4) << "at the eighth group's (";
}

TEST_F(DataManagementTest, ImportNumbersSaturateAtTheWordsLimits) {
  // The refused program leaves nothing behind; what the conversion keeps
  // is the limit, never a wrapped value.
  EXPECT_EQ(verify({"IMPORT FILE 'R' / ASCIIFIX 1e 2 'f'"}), 73) << "1 followed by the name E";
  // Twenty nines exceed even a 64-bit integer, so a conversion that wrapped could land on a number
  // in range and be accepted. Code 62 shows that it does not.
  EXPECT_EQ(verify({"IMPORT FILE 'R' / ASCIIFIX 99999999999999999999 2 'f'"}), 62);
  // The highest number accepted and the lowest, in one program.
  EXPECT_EQ(verify({"IMPORT FILE 'R' / ASCIIFIX 32767 0 'f'"}), 0);
  EXPECT_EQ(task(0).task_words[1], 32767);
  EXPECT_EQ(task(0).task_words[2], 0);
}

// Runs each program twice, first with too few memory blocks and then with no limit. The first run
// must refuse with code 1 and leave the table empty, and the second must succeed.
TEST_F(DataManagementTest, MemoryThatRunsOutRefusesTheTaskAndGivesItsBlocksBack) {
  struct memory_case {
    const char* program;
    // A budget of 1 pays for the task's record and nothing more, so the block that hangs on it, a
    // format text, sort keys or variable list, is the one that fails.
    int budget;  // blocks that can still be taken: the record first
  } cases[] = {
      {"IMPORT FILE 'R' / ASCIIFIX 1 2 'f'", 1},
      {"SORT KEYS (1, ASCEN, NUMERIC)", 1},
      {"DESC VARS 1; SORT KEYS (1, ASCEN, NUMERIC)", 4},
      {"SUBSET VARS 1 2", 1},
  };
  for (const memory_case& c : cases) {
    SCOPED_TRACE(c.program);
    set_program_text({c.program});
    reset_verifier();
    // Set last, after the text and the reset, so that the budget covers verify_text alone.
    task_memory_budget = c.budget;
    EXPECT_EQ(verify_text(), 1);
    // This also holds for the program of two tasks: a failure empties the whole table and does not
    // keep the tasks that came before.
    EXPECT_EQ(task_table.task_count, 0) << "no half-filled record stays";
    // -1 lifts the limit. The verifier is not reset in between, so the second run also shows that
    // the failed one left nothing in its way.
    task_memory_budget = -1;
    EXPECT_EQ(verify_text(), 0);
  }
}

}  // namespace
