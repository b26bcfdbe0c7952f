// qor_mat run from its start with typed keys: matrices typed through the
// menus and saved, a raw matrix turned into the same file, a matrix file
// updated, the refusals, the way out, and the entry screens' small rules.
// Saved files are compared byte for byte with the fixture writer's.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "library/dos.h"
#include "library/keys.h"
#include "library/messages.h"
#include "library/numbers.h"
#include "library/screen.h"
#include "library/startup.h"
#include "library/state.h"
#include "library/windows.h"
#include "matrix/case_reader.h"
#include "matrix/datafile.h"
#include "matrix/datafile_open.h"
#include "matrix/mat_main.h"
#include "matrix/mat_matrix.h"
#include "matrix/mat_start.h"
#include "matrix/value_review.h"
#include "platform/platform.h"
#include "support/datafiles.h"
#include "support/fixture.h"
#include "support/isolation.h"
#include "support/open_data.h"

using namespace qor;
using namespace std::string_literals;
using qor_test::data_file_bytes;
using qor_test::fixture_text;
using qor_test::read_file;
using qor_test::screens_at_waits;
using qor_test::script_keys;
using qor_test::shown_at_a_wait;
using qor_test::write_data_file;
using qor_test::write_file;

namespace {

const std::string kEsc = "\x1b", kEnter = "\r";
const std::string kDown = "\0\x50"s, kUp = "\0\x48"s, kLeft = "\0\x4B"s, kRight = "\0\x4D"s;
const std::string kBreak = "\0\0"s;

// Keys that type a 3 x 3 correlation matrix on 50 cases with means 1, 2, 3,
// standard deviations 2, 3, 4 and the coefficients 0.5, 0.25, -0.125, then
// save it as name with header.
std::string typed_correlations(const std::string& standard, const std::string& name, const std::string& header) {
  return "c" + kEnter + "50\r" + "3\r" + "\r1\r2\r" + "\r2\r3\r" + "\r3\r4\r" + "0.5\r0.25\r-0.125\r" + "y" +
         standard + name + "\r" + header + "\r" + " ";
}

std::string correlations_file(int kind, const std::string& header) {
  return "kind matrix\nheader \"" + header + "\"\nmatrixkind " + std::to_string(kind) +
         "\ncases 50\nvar VAR001\nvar VAR002\nvar VAR003\nmean 1 2 3\nrow 2\nrow 0.5 3\nrow 0.25 -0.125 4\n";
}

class MatrixEditor : public qor_test::library_test {
 protected:
  void SetUp() override {
    library_test::SetUp();
    reset_data_file_layer();
    reset_case_reader();
    reset_value_review();
    reset_matrix_editor();
    reset_matrix_main();
  }

  // qor_mat from its start: 211 when it ended, -1 when the keys ran out.
  // before runs after the start routine, before the program.
  int run(const std::string& keys, void (*before)() = nullptr) {
    script_keys(keys);
    try {
      qor_mat_start();
      if (before) before();
      matrix_main();
    } catch (const qor_test::process_ended& e) {
      return e.code;
    } catch (const qor_test::keys_ran_out&) {
      return -1;
    }
    return -2;
  }

  // The text of screen row (1-based) at the last key wait.
  std::string last_row(int row) { return screens_at_waits().back().at(static_cast<size_t>(row - 1)); }
};

// Record k (1-based) of conf_qor.
std::string conf_record(int k) { return read_file("conf_qor").substr(static_cast<size_t>(81 * (k - 1)), 79); }

}  // namespace

// ---------------------------------------------------------------- typed matrices

TEST_F(MatrixEditor, ACorrelationMatrixTypedThroughTheMenusIsSavedByteForByte) {
  EXPECT_EQ(run(typed_correlations("y", "CORR.QOR", "Three variables") + kEsc), 211);
  EXPECT_EQ(read_file("CORR.QOR"), data_file_bytes(correlations_file(1, "Three variables")));
  EXPECT_TRUE(shown_at_a_wait(" save MATRIX? (Y/N)"));
  EXPECT_TRUE(shown_at_a_wait(" Is it a standard mode correlations matrix? [No = crossproduct]  (y/n) "));
  EXPECT_TRUE(shown_at_a_wait(" MATRIX saved"));
  EXPECT_TRUE(shown_at_a_wait("Correlation matrix:  3*  3"));
  EXPECT_TRUE(shown_at_a_wait("Enter  variable names, means and standard deviations"));
  EXPECT_TRUE(shown_at_a_wait("R (VAR003,VAR002) ="));
  EXPECT_FALSE(qor_test::new_file_left("CORR.QOR"));

  // No to the standard-mode question: a cross-product matrix.
  EXPECT_EQ(run(typed_correlations("n", "CROSS.QOR", "Cross") + kEsc), 211);
  EXPECT_EQ(read_file("CROSS.QOR"), data_file_bytes(correlations_file(2, "Cross")));
}

// The header of a new matrix starts blank: whatever way it is typed (over
// the offered text, after a move that keeps the text, or not at all) the
// file's header section holds it padded with blanks.
TEST_F(MatrixEditor, ANewMatrixsHeaderIsBlankPadded) {
  struct {
    const char* what;
    std::string typed, header;
  } cases[] = {{"typed over the field", "TEST HEADER", "TEST HEADER"},
               {"typed after a move", kRight + "TEST HEADER", "TEST HEADER"},
               {"none typed", "", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(run(typed_correlations("y", "H.QOR", c.typed) + kEsc), 211);
    EXPECT_EQ(read_file("H.QOR"), data_file_bytes(correlations_file(1, c.header)));
    std::remove("H.QOR");
  }
}

TEST_F(MatrixEditor, EachCreateStartsFromClearedArraysWithTheBoundsOfItsType) {
  // A correlation matrix first, then in the same run a similarity matrix:
  // it gets variable numbers 1..n, zero means and a case count of 0, never
  // what the first run left.  2E8 is beyond the bounds of similarities.
  std::string keys = typed_correlations("y", "CORR.QOR", "First") + "c" + " " + kEnter + "3\r" + "\r\r\r" +
                     "5\r" + "2e8\r" + "250\r" + "-1e7\r" + "y" + "SIM.QOR\r" + "Similar\r" + " " + kEsc;
  EXPECT_EQ(run(keys), 211);
  EXPECT_EQ(read_file("SIM.QOR"),
            data_file_bytes("kind matrix\nheader \"Similar\"\nmatrixkind 3\nvar CASE001\nvar CASE002\nvar CASE003\n"
                            "mean 0 0 0\nrow 0\nrow 5 0\nrow 250 -10000000 0\n"));
  EXPECT_TRUE(shown_at_a_wait(" TOO  LARGE "));
  EXPECT_TRUE(shown_at_a_wait("Similarity matrix:  3*  3"));
  EXPECT_TRUE(shown_at_a_wait("Enter  case names"));
  EXPECT_TRUE(shown_at_a_wait("S (CASE003,CASE001) ="));
}

TEST_F(MatrixEditor, DissimilaritiesAskNoCasesAndNoStandardMode) {
  std::string keys = "c"s + " " + " " + kEnter + "2\r" + "P\r" + "Q\r" + "7.5\r" + "y" + "DIS.QOR\r" + "D\r" + " " +
                     kEsc;
  EXPECT_EQ(run(keys), 211);
  EXPECT_EQ(read_file("DIS.QOR"),
            data_file_bytes("kind matrix\nheader \"D\"\nmatrixkind 4\nvar P\nvar Q\nmean 0 0\nrow 0\nrow 7.5 0\n"));
  EXPECT_FALSE(shown_at_a_wait("standard mode"));
  EXPECT_TRUE(shown_at_a_wait("D (Q,P) ="));
}

TEST_F(MatrixEditor, EntryBoundsAndEscapesOfTheScreens) {
  // A standard deviation of 0 is too small; a correlation of 1.0001 too
  // large and 1.0 is taken.  Then Esc walks back: the second coefficient to
  // the first, the first to the names, the first name to the size, the size
  // to the number of cases, and that to the main menu.
  std::string keys = "c" + kEnter + "10\r" + "3\r" + "\r0\r0\r1\r" + "\r\r\r" + "\r\r\r" + "1.0001\r" + "1\r" +
                     kEsc + kEsc + kEsc + kEsc + kEsc + kEsc + kEsc;
  EXPECT_EQ(run(keys), 211);
  EXPECT_TRUE(shown_at_a_wait(" TOO  SMALL "));
  EXPECT_TRUE(shown_at_a_wait(" TOO  LARGE "));
  EXPECT_FALSE(shown_at_a_wait(" save MATRIX"));
  // Every accepted value is kept by the way back.
  EXPECT_EQ(the_matrix.packed[packed_place(2, 1)], 1.0f);
  EXPECT_EQ(the_matrix.sds[1], 1.0f);
  EXPECT_EQ(the_matrix.cases, 10);
  // The screens the Escs passed through, in order: each step is a screen
  // whose entry rows (16 and 17) show what is being edited.
  struct step {
    const char* row16;
    const char* row17;  // null: row 17 holds no entry
  } path[] = {{"R (VAR002,VAR001) =", "R (VAR003,VAR001) ="}, {"R (VAR002,VAR001) =", nullptr},
              {"var. 1 - NAME: VAR001", nullptr}};
  size_t wait = 0;
  const auto& screens = screens_at_waits();
  for (const step& st : path) {
    bool found = false;
    for (; wait < screens.size() && !found; ++wait) {
      const std::string& r16 = screens[wait][15];
      const std::string& r17 = screens[wait][16];
      found = r16.find(st.row16) != std::string::npos &&
              (st.row17 ? r17.find(st.row17) != std::string::npos : r17.find(" = ") == std::string::npos &&
                                                                      r17.find("NAME") == std::string::npos);
    }
    EXPECT_TRUE(found) << st.row16;
  }
  const char* const later[] = {"Enter matrix size (n*n), n =", "Enter number of cases:", "c - Create"};
  for (const char* text : later) {
    bool found = false;
    for (; wait < screens.size() && !found; ++wait)
      for (const auto& row : screens[wait]) found = found || row.find(text) != std::string::npos;
    EXPECT_TRUE(found) << text;
  }
}

TEST_F(MatrixEditor, DefaultNamesFollowThePreviousName) {
  struct {
    const char* from;
    const char* next;
  } cases[] = {{"VAR000  ", "VAR001  "}, {"VAR007  ", "VAR008  "}, {"CASE009 ", "CASE010 "},
               {"AGE     ", "AGE     "}, {"X19Y2   ", "X20Y2   "}, {"Q9      ", "Q*      "}};
  for (const auto& c : cases) {
    char out[8];
    next_default_name(c.from, out);
    if (std::string(c.next) == "Q*      ") {
      EXPECT_NE(std::string(out, 8), "Q0      ") << "an overflowing run is the formatter's, not a wrap";
      EXPECT_EQ(std::string(out + 2, 6), "      ");
      continue;
    }
    EXPECT_EQ(std::string(out, 8), c.next) << c.from;
  }
  // A stored name comes into the field from its first non-blank character:
  // a right-aligned name keeps all its characters.
  char field[9];
  name_for_field("       A", field);
  EXPECT_EQ(std::string(field, 9), "A        ");
  name_for_field("LONGNAME", field);
  EXPECT_EQ(std::string(field, 9), "LONGNAME ");
  // A name of 8 characters typed into the field keeps all 8.
  EXPECT_EQ(run("c"s + " " + kEnter + "2\r" + "ABCDEFGH\r" + "IJKLMNOP\r" + "1\r" + "n" + kEsc + kEsc + kEsc), 211);
  EXPECT_EQ(std::string(the_matrix.names, 16), "ABCDEFGHIJKLMNOP");
}

// ---------------------------------------------------------------- menus

TEST_F(MatrixEditor, TheMenusAndTheCreateBoxOptionRows) {
  // Space on the first row: Similarities, Dissimilarities, Correlations in
  // turn; Left the other way.
  struct {
    int16_t from;
    int key;
    int16_t to;
  } cycles[] = {{3, ' ', 2}, {2, ' ', 1}, {1, ' ', 3}, {3, 0x4D00, 2}, {3, 0x4B00, 1}, {1, 0x4B00, 2},
                {2, 0x4B00, 3}, {2, 'x', 2}, {1, 0x4D00, 3}};
  for (const auto& c : cycles) {
    int16_t v = c.from;
    cycle_option(v, 3, c.key);
    EXPECT_EQ(v, c.to) << c.from << " " << c.key;
  }
  int16_t source = 2;
  cycle_option(source, 2, ' ');
  EXPECT_EQ(source, 1);
  cycle_option(source, 2, ' ');
  EXPECT_EQ(source, 2);

  // The main menu, then the Create box: with the keyboard the file row
  // cannot be reached; with a raw matrix and no file the box is not ready
  // and Enter on the first rows does nothing.
  EXPECT_EQ(run("C" + std::string("f") + kDown + " " + kEnter + "m" + kEnter + kEsc + kEsc), 211);
  const auto& first = screens_at_waits().front();
  EXPECT_NE(first[1].find("QOR/3:  MATRIX EDITOR"), std::string::npos);
  EXPECT_NE(first[6].find("c - Create"), std::string::npos);
  EXPECT_NE(first[8].find("u - Update"), std::string::npos);
  EXPECT_NE(first[10].find(" <cr>-execute "), std::string::npos);
  EXPECT_NE(first[12].find(" <esc> "), std::string::npos);
  const auto& box = screens_at_waits()[1];
  EXPECT_NE(box[4].find("m - matrix of:     Correlations  Similarities  Dissimilarities "), std::string::npos);
  EXPECT_NE(box[6].find("i - input from:    Keyboard  QOR RAW MATRIX file "), std::string::npos);
  EXPECT_NE(box[11].find("<cr> - execute"), std::string::npos);
  EXPECT_NE(box[21].find("F9 - help   <esc> "), std::string::npos);
  // After Down and Space: the raw matrix source, not ready.
  const auto& raw = screens_at_waits()[4];
  EXPECT_NE(raw[11].find("define DATA FILE"), std::string::npos);
  EXPECT_FALSE(shown_at_a_wait("Enter number of cases:"));
  EXPECT_FALSE(shown_at_a_wait("Enter RAW MATRIX file name"));
}

// ---------------------------------------------------------------- raw matrices

TEST_F(MatrixEditor, ARawMatrixBecomesTheSameMatrix) {
  // The same raw matrix with 4-byte and with 8-byte values, which narrow.
  for (const char* bytes : {"4", "8"}) {
    write_data_file("RAW.QOR", std::string("kind raw\nheader \"Raw three\"\nbytes ") + bytes +
                                   "\nvar VAR001\nvar VAR002\nvar VAR003\n"
                                   "case 0.5 0 0\ncase 0.25 -0.125 0\ncase 1 2 3\ncase 2 3 4\n");
    std::remove("FROMRAW.QOR");
    reset_matrix_editor();
    std::string keys = "c" + kDown + " " + "f" + "RAW.QOR\r" + kEnter + "50\r" + "y" + "y" + "FROMRAW.QOR\r" +
                       kEnter + " " + kEsc;
    EXPECT_EQ(run(keys), 211) << bytes;
    EXPECT_EQ(read_file("FROMRAW.QOR"), data_file_bytes(correlations_file(1, "Raw three"))) << bytes;
    EXPECT_TRUE(shown_at_a_wait("header of RAW MTRX file: RAW.QOR"));
    EXPECT_TRUE(shown_at_a_wait("Enter RAW MATRIX file name"));
  }
}

TEST_F(MatrixEditor, RawSimilaritiesAreSavedWithoutARangeCheck) {
  write_data_file("RAW.QOR", "kind raw\nheader \"Sim\"\nvar A\nvar B\ncase 1.5 0\ncase 7 8\ncase -2 0\n");
  std::string keys = "c"s + " " + kDown + " " + "f" + "RAW.QOR\r" + kEnter + "y" + "S.QOR\r" + kEnter + " " + kEsc;
  EXPECT_EQ(run(keys), 211);
  EXPECT_EQ(read_file("S.QOR"), data_file_bytes("kind matrix\nheader \"Sim\"\nmatrixkind 3\nvar A\nvar B\n"
                                                "mean 7 8\nrow -2\nrow 1.5 0\n"));
  EXPECT_FALSE(shown_at_a_wait("out of range"));
  EXPECT_FALSE(shown_at_a_wait("Enter number of cases:"));
}

TEST_F(MatrixEditor, TheVariableListOfAnAcceptedRawMatrixZoomsIntoTheReview) {
  write_data_file("RAW.QOR",
                  "kind raw\nheader \"Labels\"\nvar SEX \"Sex of the respondent\"\nvar AGE\n"
                  "label 1 1 \"male\"\nlabel 1 2 \"female\"\ncase 0.5 0\ncase 1 2\ncase 3 4\n");
  // F9 opens the options panel, F10 its variable list; Enter shows the long
  // labels, Enter again the values of the variable under the cursor.
  const std::string kF9 = "\0\x43"s, kF10 = "\0\x44"s;
  int status = run("c" + kDown + " " + "fRAW.QOR\r" + kF9 + kF10 + kEnter + kEnter + kDown + kEnter + kEsc + kEsc +
                   kEsc + kEsc + kEsc);
  EXPECT_TRUE(status == 211 || status == -1);
  EXPECT_TRUE(shown_at_a_wait("Variable number   1: SEX      = Sex of the respondent"));
  EXPECT_TRUE(shown_at_a_wait(" V  1: SEX      values "));
  EXPECT_TRUE(shown_at_a_wait("    1.000   male      "));
  EXPECT_TRUE(shown_at_a_wait("     .500             "));
}

TEST_F(MatrixEditor, RawRowsAreReadWhateverTheWeightAndSelection) {
  write_data_file("RAW.QOR",
                  "kind raw\nheader \"Raw\"\nvar A\nvar B\nvar C\n"
                  "case 0 0 0\ncase 0.25 -0.125 0\ncase 1 2 3\ncase 2 3 4\n");
  variant.build = side::module;
  program_code = 28;
  qor_test::screen_as_started();
  set_field(shared_state.data_file_name, 40, "RAW.QOR");
  script_keys("");
  ASSERT_TRUE(open_raw_matrix());
  // The weight variable A is 0 in the first row, and the selection would
  // skip every case: neither shifts the triangle.
  weight_setting.weight_on = 1;
  weight_setting.weight_variable = 1;
  case_reader.selection_active = 1;
  selection_program.include = 1;
  selection_program.code_count = 1;  // no codes: false, every case skipped
  EXPECT_EQ(raw_matrix_size_check(), 0);
  ASSERT_TRUE(read_raw_matrix(type_similarities));
  const float packed[] = {0, 1, 0, 2, 0.25f, -0.125f, 3};
  for (int p = 1; p <= 6; ++p) EXPECT_EQ(the_matrix.packed[p], packed[p]) << p;
  EXPECT_EQ(the_matrix.means[3], 3.0f);
  EXPECT_EQ(the_matrix.sds[2], 3.0f);
  EXPECT_EQ(weight_setting.weight_on, 1);
  EXPECT_EQ(case_reader.selection_active, 1);
}

TEST_F(MatrixEditor, RawMatrixRefusals) {
  std::string bad_size = "kind raw\nheader \"x\"\nvar A\nvar B\nvar C\ncase 1 2 3\ncase 1 2 3\ncase 1 2 3\n";
  std::string too_large = "kind raw\nheader \"x\"\nvars 100 V\nset cases 101\ncase 1\n";
  std::string out_of_range = "kind raw\nheader \"x\"\nvar A\nvar B\ncase 1.5 0\ncase 0 0\ncase 1 1\n";
  std::string zero_sd = "kind raw\nheader \"x\"\nvar A\nvar B\ncase -1 0\ncase 0 0\ncase 1 0\n";
  std::string many = "kind raw\nheader \"x\"\nvars 101 V\ncase 1\n";
  struct {
    const char* what;
    std::string description;
    std::string keys;  // after the name
    const char* shown;
  } cases[] = {
      {"rows and columns", bad_size, " " + kEsc, " Unequal number of rows+1 and columns"},
      {"too large", too_large, " " + kEsc, " Matrix too large; max. 100 rows and columns"},
      {"correlation out of range", out_of_range, " \r50\r ", " Correlation(s) out of range (-1.0, 1.0)"},
      {"zero standard deviation", zero_sd, " \r50\r ", " Negative standard deviation(s)"},
      {"too many variables", many, " " + kEsc, " has too many variables; max. for matrices is 100. "},
      {"not a data file", "kind raw\nheader \"x\"\nvar A\ncase 1\nset magic \"XQR \"\n", " " + kEsc,
       "is not a RAW data file; it is not a standard QOR  file."},
      {"a matrix file", fixture_text("matrix"), " " + kEsc, "is not a RAW data file; it is a   M A T R I X   file."},
      {"missing", "", " " + kEsc, "was not found on specified disk."},
  };
  for (const auto& c : cases) {
    if (!c.description.empty()) write_data_file("R.QOR", c.description);
    else std::remove("R.QOR");
    reset_matrix_editor();
    reset_matrix_main();
    int status = run("c" + kDown + " " + "f" + "R.QOR\r" + c.keys + kEsc + kEsc + kEsc);
    EXPECT_TRUE(status == 211 || status == -1) << c.what;
    EXPECT_TRUE(shown_at_a_wait(c.shown)) << c.what;
    EXPECT_FALSE(qor_test::new_file_left("R.QOR")) << c.what;
  }
}

// ---------------------------------------------------------------- update

TEST_F(MatrixEditor, AnExistingMatrixFileIsUpdatedAndSaved) {
  write_data_file("M.QOR", fixture_text("matrix"));
  // Every field keeps its value (Enter), but the coefficient (3, 1) becomes
  // 0.375; the file's kind and header stay; the overwrite is confirmed.
  std::string keys = "u" + std::string("M.QOR\r") + "\r\r\r" + "\r\r\r" + "\r\r\r" + "\r" + "0.375\r" + "\r" + "y" +
                     kEnter + kEnter + "y" + " " + kEsc;
  EXPECT_EQ(run(keys), 211);
  std::string expected = fixture_text("matrix");
  expected.replace(expected.find("row -0.25 0.75 3.5"), 18, "row 0.375 0.75 3.5");
  EXPECT_EQ(read_file("M.QOR"), data_file_bytes(expected));
  EXPECT_TRUE(shown_at_a_wait(" Enter QOR MATRIX file name: "));
  EXPECT_TRUE(shown_at_a_wait("header of  MATRIX  file: M.QOR"));
  EXPECT_TRUE(shown_at_a_wait("Update variable names, means and standard deviations"));
  EXPECT_TRUE(shown_at_a_wait("Update correlation coefficients"));
  EXPECT_TRUE(shown_at_a_wait("Matrix file name: M.QOR"));
  EXPECT_FALSE(shown_at_a_wait("standard mode"));
  EXPECT_FALSE(qor_test::new_file_left("M.QOR"));
}

TEST_F(MatrixEditor, UpdateKeepsAKindTwoAndRightAlignedNames) {
  write_data_file("M.QOR",
                  "kind matrix\nheader \"Cross\"\nmatrixkind 2\ncases 9\nvar \"       A\"\nvar \"  BB\"\n"
                  "mean 1 2\nrow 3\nrow 0.5 4\n");
  std::string keys = "u" + std::string("M.QOR\r") + "\r\r\r" + "\r\r\r" + "\r" + "y" + kEnter + kEnter + "y" + " " +
                     kEsc;
  EXPECT_EQ(run(keys), 211);
  EXPECT_EQ(read_file("M.QOR"), data_file_bytes("kind matrix\nheader \"Cross\"\nmatrixkind 2\ncases 9\nvar A\nvar BB\n"
                                                "mean 1 2\nrow 3\nrow 0.5 4\n"));
}

// "Update" takes the place of "Enter" in every prompt, one blank before the
// words that follow, whatever the blanks of the Create prompt.
TEST_F(MatrixEditor, UpdatePromptsOfSimilaritiesAndDissimilaritiesKeepTheirBlank) {
  for (auto [kind, words] : {std::pair<int, const char*>{3, "Update similarity coefficients"},
                             {4, "Update dissimilarity coefficients"}}) {
    write_data_file("M.QOR", "kind matrix\nheader \"S\"\nmatrixkind " + std::to_string(kind) +
                                 "\ncases 0\nvar A\nvar B\nmean 0 0\nrow 1\nrow 2.5 1\n");
    EXPECT_EQ(run("u" + std::string("M.QOR\r") + "\r\r" + "\r" + "n" + kEsc), 211) << words;
    EXPECT_TRUE(shown_at_a_wait("Update case names")) << words;
    EXPECT_TRUE(shown_at_a_wait(words));
    TearDown();
    SetUp();
  }
}

TEST_F(MatrixEditor, UpdateRefusesFilesItCannotTake) {
  const std::string m = fixture_text("matrix");
  const char* not_standard = "is not a M A T R I X  file; it is not a standard QOR  file.";
  struct {
    const char* what;
    std::string description;
    const char* shown;
  } cases[] = {
      {"raw data", fixture_text("raw_plain"), "is not a M A T R I X  file; it is a   RAW data  file."},
      {"wrong magic", m + "set magic \"ROQ \"\n", not_standard},
      {"seven sections", m + "set sections 7\n", not_standard},
      {"a section size", m + "set size 5 4\n", not_standard},
      {"kind 0", "kind matrix\nheader \"k\"\nmatrixkind 0\nvar A\nvar B\nrow 1\nrow 0 1\n", not_standard},
      {"kind 5", "kind matrix\nheader \"k\"\nmatrixkind 5\nvar A\nvar B\nrow 1\nrow 0 1\n", not_standard},
      {"8-byte values", m + "set bytes 8\n", not_standard},
      {"huge n", m + "set variables 30000\n", " has too many variables; max. for matrices is 100. "},
      {"no variables", m + "set variables 0\n", " Empty file "},
      {"short body", m + "cut -8\n", " Internal read error "},
      {"short header", m + "cut 30\n", " Internal read error "},
  };
  for (const auto& c : cases) {
    write_data_file("M.QOR", c.description);
    std::string before = read_file("M.QOR");
    reset_matrix_editor();
    int status = run("u" + std::string("M.QOR\r") + "  " + kEsc + kEsc + kEsc + kEsc);
    EXPECT_TRUE(status == 211 || status == -1) << c.what;
    EXPECT_TRUE(shown_at_a_wait(c.shown)) << c.what;
    EXPECT_EQ(read_file("M.QOR"), before) << c.what;
  }
}

// ---------------------------------------------------------------- saving and the way out

// A save over an existing file keeps its permission bits, saves through a
// symbolic link the user made (the link stays), and never follows a link
// planted at a name of the save's own.
TEST_F(MatrixEditor, ASaveKeepsTheModeAndTheUsersLinkAndNeverFollowsAPlantedOne) {
  std::string keys = typed_correlations("y", "CORR.QOR", "H");
  const std::string overwrite = keys.substr(0, keys.size() - 1) + "y " + kEsc;  // Yes to OVERWRITE?
  const std::string expected = data_file_bytes(correlations_file(1, "H"));
  std::filesystem::create_directory("docs");
  struct {
    const char* what;
    std::function<void()> plant;
    bool exists;
    std::function<void()> check;
  } cases[] = {
      {"mode 0600", [] { write_file("CORR.QOR", "old"); chmod("CORR.QOR", 0600); }, true,
       [] {
         struct stat st;
         ASSERT_EQ(stat("CORR.QOR", &st), 0);
         EXPECT_EQ(st.st_mode & 07777, 0600u);
       }},
      {"the user's link",
       [] {
         write_file("docs/REAL.QOR", "old");
         std::filesystem::create_symlink("docs/REAL.QOR", "CORR.QOR");
       },
       true,
       [&] {
         EXPECT_TRUE(std::filesystem::is_symlink("CORR.QOR"));
         EXPECT_EQ(read_file("docs/REAL.QOR"), expected);
         EXPECT_FALSE(qor_test::new_file_left("docs/REAL.QOR"));
       }},
      {"a link planted at the old new file's name",
       [] {
         write_file("victim.txt", "my thesis");
         std::filesystem::create_symlink("victim.txt", "CORR.QOR~new");
       },
       false, [] { EXPECT_EQ(read_file("victim.txt"), "my thesis"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"CORR.QOR", "CORR.QOR~new", "docs/REAL.QOR", "victim.txt"}) std::remove(name);
    c.plant();
    reset_matrix_editor();
    reset_matrix_main();
    EXPECT_EQ(run(c.exists ? overwrite : keys + kEsc), 211);
    EXPECT_EQ(read_file("CORR.QOR"), expected);
    EXPECT_TRUE(shown_at_a_wait(" MATRIX saved"));
    c.check();
  }
}

// A matrix file the user may not write is not replaced: the write error,
// and the save question again.  Root may write anything, so another user
// saves.
TEST_F(MatrixEditor, AReadOnlyMatrixFileIsNotReplaced) {
  if (!qor_test::can_act_as_other_user()) GTEST_SKIP() << "needs root to act as another user";
  ASSERT_EQ(chmod(".", 0777), 0);
  write_file("CORR.QOR", "old");
  ASSERT_EQ(chmod("CORR.QOR", 0444), 0);
  std::string keys = typed_correlations("y", "CORR.QOR", "H");
  keys = keys.substr(0, keys.size() - 1) + "y" + " " + "n" + kEsc;
  int failed = qor_test::in_child([&] {
    if (!qor_test::become_other_user()) return 90;
    if (run(keys) != 211) return 1;
    if (!shown_at_a_wait(" Internal write error ")) return 2;
    if (shown_at_a_wait(" MATRIX saved")) return 3;
    if (read_file("CORR.QOR") != "old") return 4;
    return qor_test::new_file_left("CORR.QOR") ? 5 : 0;
  });
  EXPECT_EQ(failed, 0);
}

TEST_F(MatrixEditor, AFullDiskDuringASaveLeavesTheOldFile) {
  write_data_file("OLD.QOR", fixture_text("matrix"));
  const std::string before = read_file("OLD.QOR");
  // Files may not grow beyond 1,500 bytes: the header of a 30 x 30 matrix
  // fits, its body does not.
  struct rlimit kept {};
  getrlimit(RLIMIT_FSIZE, &kept);
  auto kept_signal = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = kept;
  small.rlim_cur = 1500;
  std::string keys = "c"s + " " + kEnter + "30\r";
  for (int k = 0; k < 30; ++k) keys += "\r";
  for (int e = 0; e < 435; ++e) keys += "\r";
  keys += "y" + std::string("OLD.QOR\r") + "Big\r" + "y" + " " + kEsc;
  script_keys(keys);
  int status = -2;
  setrlimit(RLIMIT_FSIZE, &small);
  try {
    qor_mat_start();
    matrix_main();
  } catch (const qor_test::process_ended& e) {
    status = e.code;
  } catch (const qor_test::keys_ran_out&) {
    status = -1;
  }
  setrlimit(RLIMIT_FSIZE, &kept);
  std::signal(SIGXFSZ, kept_signal);  // the programs later tests start inherit it
  EXPECT_EQ(status, 211);
  EXPECT_EQ(read_file("OLD.QOR"), before);
  EXPECT_FALSE(qor_test::new_file_left("OLD.QOR"));
  EXPECT_TRUE(shown_at_a_wait(" Internal write error "));
  EXPECT_FALSE(shown_at_a_wait(" MATRIX saved"));
}

TEST_F(MatrixEditor, EveryWayOutRestoresTheDataFileNameAndJobHeader) {
  auto package = [] {
    shared_state.data_file_state = 2;
    set_field(shared_state.data_file_name, 40, "PACKAGE.QOR");
    set_field(shared_state.job_header, 79, "The package's own header");
  };
  const std::string saved = typed_correlations("y", "OTHER.QOR", "Other header");
  struct {
    const char* what;
    std::string keys;
    int exit_value;
  } ways[] = {
      {"Esc after a save", saved + kEsc, 28},
      {"interrupt at the main menu", saved + kBreak + "y", 0},
      {"interrupt in the names screen", "c\r50\r3\r" + kBreak + "y", 0},
      {"Esc with a raw matrix accepted", "c" + kDown + " " + "fRAW.QOR\r" + kEsc + kEsc, 28},
  };
  write_data_file("RAW.QOR", fixture_text("raw_matrix"));
  for (const auto& w : ways) {
    EXPECT_EQ(run(w.keys, package), 211) << w.what;
    EXPECT_EQ(conf_record(1).substr(0, 24), "The package's own header") << w.what;
    EXPECT_EQ(conf_record(3).substr(0, 12), "PACKAGE.QOR ") << w.what;
    EXPECT_EQ(std::stoi(conf_record(5).substr(60, 5)), w.exit_value) << w.what;
    EXPECT_EQ(conf_record(5).substr(10, 5), "    2") << w.what << ": the data-file state";
  }
  // A system error ends the program the same way: the editor runs until its
  // keys run out, with another name in the field, and then the error stops it.
  EXPECT_EQ(run("u" + std::string("ELSEWHERE.QOR"), package), -1);
  try {
    system_error(26);
  } catch (const qor_test::process_ended&) {
  } catch (const qor_test::keys_ran_out&) {
  }
  EXPECT_EQ(conf_record(3).substr(0, 12), "PACKAGE.QOR ");
}
