// The command language's data dictionary (names, label counts and
// alphanumeric codes of the data file a program runs on) and the editor's
// F10 review of the current data file's names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "library/dos.h"
#include "library/state.h"
#include "platform/platform.h"
#include "qpl/com_start.h"
#include "qpl/data_review.h"
#include "qpl/dictionary.h"
#include "qpl/file_services.h"
#include "qpl/program_files.h"
#include "qpl/tokens.h"
#include "qpl/verify_api.h"
#include "support/datafiles.h"
#include "support/qorcom.h"

using namespace qor;
using qor_test::data_file_bytes;
using qor_test::fixture_text;
using qor_test::script_keys;
using qor_test::screens_at_waits;
using qor_test::was_shown;
using qor_test::write_data_file;
using qor_test::write_file;

namespace {

constexpr char kFile[] = "dict.QOR";

class Dictionary : public qor_test::com_test {
 protected:
  void SetUp() override {
    com_test::SetUp();
    init_dictionary();
    install_qor_com_hooks();
    program_state.verifier_options = kDefaultVerifierOptions;
  }
  void TearDown() override {
    free_dictionary();
    init_dictionary();
    find_variable_hook = no_variable_known;
    com_test::TearDown();
  }
  // The fixture file with extra description lines, loaded: open's result.
  int load(const std::string& extra = "", int16_t options = kDefaultVerifierOptions) {
    write_data_file(kFile, fixture_text("dictionary") + extra);
    program_state.verifier_options = options;
    return open_dictionary(kFile);
  }
};

// The bytes of the fixture file and where its sections lie.
struct laid_out {
  std::string bytes;
  // The start positions are indexed by section number, so start[7] is the section of label offsets
  // that "set size 7" resizes.
  raw_file_sections sections;
};
// Builds the file's bytes in memory and lets the dictionary's own header decoder find the
// sections, so that tests can damage one exact word without fixed positions of their own.
laid_out fixture_layout(const std::string& extra = "") {
  laid_out l{data_file_bytes(fixture_text("dictionary") + extra), {}};
  std::vector<uint8_t> head(l.bytes.begin(), l.bytes.begin() + kDictHeaderBytes);
  // EXPECT and not ASSERT, because Google Test's fatal assertions can be used only in functions
  // that return void. The full length is passed along because the decoder is given the header
  // bytes alone and cannot see where the file ends.
  EXPECT_EQ(decode_raw_header(head.data(), static_cast<int64_t>(l.bytes.size()), l.sections), 0);
  return l;
}
// Overwrites two bytes, low byte first, without changing the string's length; at + 1 must lie
// inside it. 30000 is 0x7530 and is written as 30 75, and -5 as FB FF.
void put16(std::string& bytes, int64_t at, int16_t v) {
  bytes[static_cast<size_t>(at)] = static_cast<char>(v & 0xFF);
  bytes[static_cast<size_t>(at) + 1] = static_cast<char>((v >> 8) & 0xFF);
}
// The same for four bytes: byte i takes bits 8 * i and up. -100000 is 0xFFFE7960 and is written as
// 60 79 FE FF.
void put32(std::string& bytes, int64_t at, int32_t v) {
  for (int i = 0; i < 4; ++i) bytes[static_cast<size_t>(at + i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

// ---------------------------------------------------------------- lookups

TEST_F(Dictionary, NamesAreFoundRightAlignedFirstMatchFirst) {
  ASSERT_EQ(load(), 0);
  EXPECT_EQ(find_variable_hook, &find_variable);
  struct name_case {
    const char* name;
    int result;
    int16_t number;
  };
  const name_case cases[] = {
      {"SEX", 0, 1},      {"AGE", 0, 2},  // two AGEs: the first
      {"REGION", 0, 3},   {"INCOME", msg_unknown_variable, 0},  // stored left-aligned
      {"sex", msg_unknown_variable, 0},  // case counts
      {"SE", msg_unknown_variable, 0},      {"EX", msg_unknown_variable, 0},
      {"ABCDEFGHI", msg_variable_name_too_long, 0}, {"ABCDEFGHIJKLMNOPQRSTU", msg_variable_name_too_long, 0},
  };
  for (const name_case& c : cases) {
    int16_t number = 0;
    EXPECT_EQ(find_variable(c.name, number), c.result) << c.name;
    if (c.result == 0) {
      EXPECT_EQ(number, c.number) << c.name;
    }
  }
  EXPECT_EQ(dictionary_variable_count(), 5);
  EXPECT_EQ(variable_number_valid(5), 0);
  EXPECT_EQ(variable_number_valid(6), 1);
  EXPECT_EQ(variable_number_valid(-3), 0);
}

TEST_F(Dictionary, TheTokeniserAsksTheDictionary) {
  // A variable named like a task keyword stays a name where a variable
  // is expected, and only there.
  write_data_file(kFile, "kind raw\nvar \"    DESC\"\ncase 1\n");
  ASSERT_EQ(open_dictionary(kFile), 0);
  // The text is typed in lower case. The tokeniser turns it into DESC before asking, which is why
  // it matches although the dictionary itself minds case.
  qor_test::set_text({"desc desc"});
  init_token_source();
  // Reads the first character ahead, which next_token then starts from.
  ASSERT_EQ(next_char(), 0);
  // The flag decides how the same word is read: with it set the dictionary is asked and DESC is a
  // name, and with it cleared the second DESC is something else.
  tokens.expect_variable = 1;
  ASSERT_EQ(next_token(), 0);
  EXPECT_EQ(tokens.token_code, tok_name);
  EXPECT_STREQ(tokens.token_text, "DESC");
  tokens.expect_variable = 0;
  ASSERT_EQ(next_token(), 0);
  EXPECT_NE(tokens.token_code, tok_name);
}

// 1 is a match and 0 none, but a name that is too long returns 43. A caller must therefore compare
// with 1 and not test for nonzero.
TEST_F(Dictionary, MatchOfOneStoredName) {
  struct match_case {
    const char* stored;
    const char* typed;
    int result;
  };
  const match_case cases[] = {
      {"      AB", "AB", 1},       {"AB      ", "AB", 0},        {"    AB  ", "AB", 0},
      {"ABCDEFGH", "ABCDEFGH", 1}, {"ABCDEFGH", "ABCDEFGHI", 43}, {"      ab", "AB", 0},
      {"       A", "A", 1},
  };
  for (const match_case& c : cases) EXPECT_EQ(match_variable_name(c.stored, c.typed), c.result) << c.typed;
}

// The lookup returns 0 and sets the code, or returns 1 when the variable has no such label. Unlike
// variable names, labels match in either case. They match as a whole, so EAS does not find EAST,
// and codes are doubles, as 7.5 shows.
TEST_F(Dictionary, AlphanumericCodesAreTheLabelsValues) {
  ASSERT_EQ(load(), 0);
  struct alpha_case {
    int variable;
    const char* text;
    int result;
    double code;
  };
  const alpha_case cases[] = {
      {1, "MALE", 0, 1},      {1, "male", 0, 1},  {1, "female", 0, 2}, {3, "NORTH", 0, 1},
      {3, "SOUTH", 0, 2},     {3, "east", 0, 7.5}, {3, "WEST", 1, 0},  {3, "EAS", 1, 0},
      {1, "NORTH", 1, 0},     // another variable's label
      {2, "MALE", 1, 0},      // no labels
      {0, "MALE", 1, 0},      {6, "MALE", 1, 0}, {-1, "MALE", 1, 0},  // no such variable
      {1, "", 1, 0},          {1, "MALEMALEX", 1, 0},
  };
  for (const alpha_case& c : cases) {
    // A value that no label has, so a lookup that reports success without setting the code fails
    // the comparison below.
    double code = -99;
    EXPECT_EQ(find_alpha_value(c.variable, c.text, code), c.result) << c.variable << " " << c.text;
    if (c.result == 0) {
      EXPECT_EQ(code, c.code) << c.text;
    }
  }
}

TEST_F(Dictionary, LabelsAreFoundPastLongTextsAndLongLabels) {
  // Long value texts add section 8 (and area C) in front of nothing the
  // lookup reads, but section 8 lies before area B.
  ASSERT_EQ(load("label 2 9 \"old\" \"Ninety and over\"\n"), 0);
  // Makes sure that the case above really has the eighth section. The long text is shorter here,
  // which does not change the number of sections.
  EXPECT_EQ(fixture_layout("label 2 9 \"old\" \"x\"\n").sections.count, 8);
  double code = 0;
  EXPECT_EQ(find_alpha_value(2, "OLD", code), 0);
  EXPECT_EQ(code, 9);
  EXPECT_EQ(find_alpha_value(3, "South", code), 0);
  EXPECT_EQ(code, 2);
}

TEST_F(Dictionary, ComparisonOfLabels) {
  struct compare_case {
    const char* a;
    const char* b;
    bool equal;
  };
  const compare_case cases[] = {
      {"male    ", "MALE    ", true},
      {"Male\0xyz", "MALE\0abc", true},  // a NUL in both ends it
      {"MALE\0   ", "MALE    ", false},
      {"\x82t\xe9     ", "\x90T\xe9     ", false},  // only A..Z are folded
      {"ABCDEFGH", "abcdefgh", true},
      {"ABCDEFGH", "ABCDEFGI", false},
  };
  for (const compare_case& c : cases) {
    uint8_t a[kTextValueEntryBytes] = {}, b[kTextValueEntryBytes] = {};
    std::memcpy(a + kLabelAt, c.a, 8);
    std::memcpy(b + kLabelAt, c.b, 8);
    a[0] = 1;  // the values play no part
    EXPECT_EQ(compare_alpha_value(a, b) == 0, c.equal) << c.a;
  }
  uint8_t a[kTextValueEntryBytes] = {}, b[kTextValueEntryBytes] = {};
  std::memcpy(a + kLabelAt, "A       ", 8);
  std::memcpy(b + kLabelAt, "B       ", 8);
  EXPECT_LT(compare_alpha_value(a, b), 0);
  EXPECT_GT(compare_alpha_value(b, a), 0);
}

TEST_F(Dictionary, AFileWithoutValueLabelsHasNoCodes) {
  write_data_file(kFile, "kind raw\nvar \"     SEX\"\nvar \"     AGE\"\ncase 1 2\n");
  ASSERT_EQ(open_dictionary(kFile), 0);
  int16_t number = 0;
  EXPECT_EQ(find_variable("AGE", number), 0);
  EXPECT_EQ(number, 2);
  double code = 0;
  for (int v : {1, 2}) EXPECT_EQ(find_alpha_value(v, "MALE", code), 1);

  // No variables at all: a dictionary that knows nothing.
  write_data_file(kFile, "kind raw\n");
  ASSERT_EQ(open_dictionary(kFile), 0);
  EXPECT_EQ(dictionary_variable_count(), 0);
  EXPECT_EQ(find_variable("AGE", number), msg_unknown_variable);
  EXPECT_EQ(variable_number_valid(1), 1);
  EXPECT_EQ(find_alpha_value(1, "MALE", code), 1);
}

// ---------------------------------------------------------------- the options word

TEST_F(Dictionary, TheOptionsWordDecidesWhatIsChecked) {
  // Files off: nothing is touched, not even a file that does not exist.
  program_state.verifier_options = check_vars | check_alpha;
  EXPECT_EQ(open_dictionary("ANY.QOR"), 0);
  EXPECT_EQ(data_dictionary.state, 0);
  EXPECT_EQ(data_dictionary.file_handle, -1);
  int16_t number = 0;
  double code = 0;
  EXPECT_EQ(find_variable("SEX", number), msg_unexpected_name);
  EXPECT_EQ(variable_number_valid(9999), 0);
  EXPECT_EQ(dictionary_variable_count(), -1);
  EXPECT_EQ(find_alpha_value(1, "MALE", code), msg_unexpected_alpha_value);

  // Vars off: names are refused, numbers still bounded.
  ASSERT_EQ(load("", check_files | check_alpha), 0);
  EXPECT_EQ(find_variable("SEX", number), msg_unexpected_name);
  EXPECT_EQ(variable_number_valid(6), 1);
  EXPECT_EQ(find_alpha_value(1, "MALE", code), 0);

  // Alpha off: codes are refused.
  ASSERT_EQ(load("", check_files | check_vars), 0);
  EXPECT_EQ(find_alpha_value(1, "MALE", code), msg_unexpected_alpha_value);
  EXPECT_EQ(find_variable("SEX", number), 0);

  // The state is the word at the load: a later change does not count.
  ASSERT_EQ(load("", kDefaultVerifierOptions), 0);
  program_state.verifier_options = check_files;
  EXPECT_EQ(find_variable("SEX", number), 0);
  EXPECT_EQ(find_alpha_value(1, "MALE", code), 0);
}

TEST_F(Dictionary, ResetForgetsAndFreeReleases) {
  const uint32_t free_before = largest_free_block();
  ASSERT_EQ(load(), 0);
  EXPECT_LT(largest_free_block(), free_before);
  free_dictionary();
  reset_dictionary();
  EXPECT_EQ(largest_free_block(), free_before);
  EXPECT_EQ(dictionary_variable_count(), -1);
  EXPECT_EQ(variable_number_valid(99), 0);
  int16_t number = 0;
  EXPECT_EQ(find_variable("SEX", number), msg_unexpected_name);
  // Blocks freed but the state kept: lookups find nothing and do not fail.
  ASSERT_EQ(load(), 0);
  free_dictionary();
  double code = 0;
  EXPECT_EQ(find_variable("SEX", number), msg_unknown_variable);
  EXPECT_EQ(find_alpha_value(1, "MALE", code), 1);
}

// ---------------------------------------------------------------- FILE: another data file

TEST_F(Dictionary, AnotherFileReplacesTheDictionary) {
  const uint32_t free_before = largest_free_block();
  ASSERT_EQ(load(), 0);
  write_data_file("other.QOR", "kind raw\nvar \"   PRICE\"\nvar \"  VOLUME\"\nlabel 2 4 \"HIGH\"\ncase 1 4\n");
  ASSERT_EQ(open_dictionary("other.QOR"), 0);
  int16_t number = 0;
  double code = 0;
  EXPECT_EQ(find_variable("SEX", number), msg_unknown_variable);
  EXPECT_EQ(find_variable("VOLUME", number), 0);
  EXPECT_EQ(number, 2);
  EXPECT_EQ(dictionary_variable_count(), 2);
  EXPECT_EQ(variable_number_valid(3), 1);
  EXPECT_EQ(find_alpha_value(2, "high", code), 0);
  EXPECT_EQ(code, 4);
  // Loading again and again keeps one dictionary's memory and one handle
  // (there are 40 handles).
  for (int i = 0; i < 50; ++i) ASSERT_EQ(open_dictionary(i % 2 ? kFile : "other.QOR"), 0);
  free_dictionary();
  EXPECT_EQ(largest_free_block(), free_before);
}

// ---------------------------------------------------------------- refusals

TEST_F(Dictionary, EveryRefusal) {
  struct refusal_case {
    const char* what;
    bool present;
    std::string bytes;
    int result;
  };
  const std::string good = data_file_bytes(fixture_text("dictionary"));
  std::string bad_magic = good;
  bad_magic[3] = 'X';
  auto damaged = [](const std::string& lines) { return data_file_bytes(fixture_text("dictionary") + lines); };
  const refusal_case cases[] = {
      {"no file", false, "", msg_file_does_not_exist},
      {"matrix", true, data_file_bytes(fixture_text("matrix")), msg_non_qor_file},
      {"selection conditions", true, data_file_bytes(fixture_text("select")), msg_non_qor_file},
      {"transformations", true, data_file_bytes("kind trans\n"), msg_non_qor_file},
      {"text", true, "DESC VARS ALL\r\nSTOP\x1a", msg_non_qor_file},
      {"empty", true, "", msg_non_qor_file},
      {"39 bytes", true, good.substr(0, 39), msg_non_qor_file},
      {"magic", true, bad_magic, msg_non_qor_file},
      {"lower-case magic", true, damaged("set magic \"qor \"\n"), msg_non_qor_file},
      {"type in 16 bits", true, damaged("set type 55660\n"), msg_non_qor_file},
      {"names past the end", true, damaged("set size 3 30000\n"), msg_non_qor_file},
      {"offsets past the end", true, damaged("set size 7 32000\n"), msg_non_qor_file},
      {"cut in the names", true, damaged("cut 80\n"), msg_non_qor_file},
      {"cut in section 1", true, damaged("cut 45\n"), msg_non_qor_file},
      {"no sections", true, damaged("set sections 0\n"), msg_non_qor_file},
      {"nine sections", true, damaged("set sections 9\n"), msg_non_qor_file},
      {"negative sections", true, damaged("set sections -7\n"), msg_non_qor_file},
      {"negative count", true, damaged("set variables 65535\n"), msg_non_qor_file},
  };
  for (const refusal_case& c : cases) {
    std::remove(kFile);
    if (c.present) write_file(kFile, c.bytes);
    EXPECT_EQ(open_dictionary(kFile), c.result) << c.what;
    EXPECT_EQ(data_dictionary.state, 0) << c.what;
    EXPECT_EQ(data_dictionary.file_handle, -1) << c.what;
    EXPECT_EQ(last_dos_error, 0) << c.what;
  }
  // Damage is told by the layout, never by a read that runs short.
  EXPECT_FALSE(was_shown(" Internal read error."));
}

TEST_F(Dictionary, ARefusedFileLeavesTheDictionaryAsItWas) {
  ASSERT_EQ(load(), 0);
  write_data_file("matrix.QOR", fixture_text("matrix"));
  EXPECT_EQ(open_dictionary("matrix.QOR"), msg_non_qor_file);
  EXPECT_EQ(open_dictionary("none.QOR"), msg_file_does_not_exist);
  int16_t number = 0;
  EXPECT_EQ(find_variable("REGION", number), 0);
  EXPECT_EQ(number, 3);
  EXPECT_EQ(dictionary_variable_count(), 5);
  // Its file was closed by the try: its labels cannot be read now.
  double code = 0;
  EXPECT_EQ(find_alpha_value(1, "MALE", code), 1);
}

TEST_F(Dictionary, TooManyOpenFiles) {
  std::vector<int16_t> held;
  write_data_file(kFile, fixture_text("dictionary"));
  for (;;) {
    int16_t h = file_open(kFile);
    if (h == -1 || last_dos_error != 0) break;
    held.push_back(h);
  }
  last_dos_error = 0;
  ASSERT_FALSE(held.empty());
  EXPECT_EQ(open_dictionary(kFile), msg_cannot_open_file);
  EXPECT_EQ(last_dos_error, 0);
  for (int16_t h : held) file_close(h);
  EXPECT_EQ(open_dictionary(kFile), 0);
}

TEST_F(Dictionary, NoMemoryForTheBlocks) {
  // 14 bytes a variable: the names' block fits, the next one does not.
  write_data_file(kFile, "kind raw\nvars 4000 V\n");
  plat::mem_reset(0x800);  // 32 KB
  const uint32_t free_before = largest_free_block();
  EXPECT_EQ(open_dictionary(kFile), msg_memory_overflow);
  EXPECT_EQ(data_dictionary.state, 0);
  EXPECT_EQ(data_dictionary.file_handle, -1);
  EXPECT_EQ(largest_free_block(), free_before);
}

TEST_F(Dictionary, NoMemoryForTheLabelsOfOneVariable) {
  ASSERT_EQ(load(), 0);
  std::vector<far_pointer> taken;
  // Takes blocks of one size until none is left, then halves the size, down to single bytes.
  // Stopping at a larger size would leave gaps that the small label block could use.
  for (int32_t size = 65536; size >= 1; size /= 2) {
    far_pointer p;
    while (far_alloc(p, size) == 0) taken.push_back(p);
  }
  // A key is queued for the message that the failed allocation puts on the screen.
  script_keys(" ");
  double code = 0;
  EXPECT_EQ(find_alpha_value(1, "MALE", code), 1);
  EXPECT_TRUE(was_shown(" Memory allocation problem."));
  for (far_pointer p : taken) far_free(p);
  // Memory is back and the same lookup succeeds without a new load, so the failure did not harm
  // the dictionary.
  EXPECT_EQ(find_alpha_value(1, "MALE", code), 0);
}

TEST_F(Dictionary, DamagedLabelSectionsAreNotFollowed) {
  laid_out l = fixture_layout();
  // Section 6 has a 16-bit label count for each variable and section 7 a 32-bit offset. The start
  // of each is therefore variable 1's entry, which the cases below overwrite.
  const int64_t counts = l.sections.start[6], offsets = l.sections.start[7];
  struct damage_case {
    const char* what;
    int64_t at;
    bool count_word;  // else an offset word
    int32_t value;
  };
  // The values are chosen to break simple bounds checks: 0x7FFFFFF0 overflows 32 bits when a start
  // position is added, and the most negative number cannot be negated in 32 bits.
  const damage_case cases[] = {
      {"count past the file", counts, true, 30000},
      {"negative count", counts, true, -5},
      {"offset past the file", offsets, false, 0x7FFFFFF0},
      {"offset before the file", offsets, false, -100000},
      {"offset most negative", offsets, false, INT32_MIN},
  };
  for (const damage_case& c : cases) {
    // A fresh copy for each case, so that the damage does not add up.
    std::string bytes = l.bytes;
    if (c.count_word)
      put16(bytes, c.at, static_cast<int16_t>(c.value));
    else
      put32(bytes, c.at, c.value);
    write_file(kFile, bytes);
    // The open succeeds because it checks where the sections lie, not the counts and offsets
    // inside them. The lookup has to check those itself.
    ASSERT_EQ(open_dictionary(kFile), 0) << c.what;
    double code = 0;
    EXPECT_EQ(find_alpha_value(1, "MALE", code), 1) << c.what;
    EXPECT_EQ(find_alpha_value(3, "NORTH", code), 0) << c.what;  // the other variable is intact
  }
  // A huge area A moves area B past the file.
  write_data_file(kFile, fixture_text("dictionary") + "set info 1 2000000000\n");
  ASSERT_EQ(open_dictionary(kFile), 0);
  double code = 0;
  EXPECT_EQ(find_alpha_value(1, "MALE", code), 1);
}

TEST_F(Dictionary, AFailedLabelReadIsNotFound) {
  ASSERT_EQ(load(), 0);
  script_keys("\r\r\r");
  // Errors begin after the load, so the names are in memory and the read of the labels is what
  // fails.
  plat::inject_io_errors(1);
  double code = 0;
  EXPECT_EQ(find_alpha_value(3, "EAST", code), 1);
  plat::inject_io_errors(0);
  // The same handle works again once the errors stop; a failed read does not close the file or
  // drop the dictionary.
  EXPECT_EQ(find_alpha_value(3, "EAST", code), 0);
}

TEST_F(Dictionary, SectionsPastTheCountAreNotSizes) {
  // Six sections: the two words after the size table are section 1's
  // first field, a large area A here.  Taken as the sizes of sections 7
  // and 8 they would reach past the file.
  std::string bytes = data_file_bytes("kind raw\nvar \"       X\"\nvar \"       Y\"\ncase 1 2\n");
  // Raises the section count at byte 20 to six. The size table starts at byte 24 with two bytes a
  // section, so the sixth size belongs at 24 + 5 * 2 = 34, where the next line inserts it.
  put32(bytes, 20, 6);
  // The length is given because the second byte is a NUL. Inserting moves everything behind it by
  // two, so section 1 now starts at byte 36.
  bytes.insert(34, std::string("\x04\x00", 2));  // size 6
  // As two words these bytes read 30000 and 0, which is what a reader of eight sizes would take
  // for sections 7 and 8.
  put32(bytes, 36, 30000);
  write_file(kFile, bytes);
  ASSERT_EQ(open_dictionary(kFile), 0);
  int16_t number = 0;
  EXPECT_EQ(find_variable("Y", number), 0);
  EXPECT_EQ(number, 2);
  double code = 0;
  EXPECT_EQ(find_alpha_value(1, "A", code), 1);
}

// ---------------------------------------------------------------- the current data file's names

namespace {

// Makes a file the current one without loading it: state 2, and the name padded with blanks to 40
// characters and ended by a NUL. The name must not be longer than 40.
void name_data_file(const char* name) {
  shared_state.data_file_state = 2;
  std::memset(shared_state.data_file_name, ' ', 40);
  std::memcpy(shared_state.data_file_name, name, std::strlen(name));
  shared_state.data_file_name[40] = 0;
}

}  // namespace

TEST_F(Dictionary, TheCurrentDataFilesNamesAreRead) {
  write_data_file(kFile, fixture_text("dictionary"));
  name_data_file(kFile);
  read_specs_header();
  EXPECT_EQ(program_state.specs_read, 1);
  EXPECT_EQ(shared_state.variable_count, 5);
  EXPECT_EQ(shared_state.case_count, 2);
  // The names lie end to end, eight bytes each and aligned as in the file; five of them fill 40
  // bytes, and blanks follow.
  EXPECT_EQ(std::string(program_state.variable_names, 40), "     SEX     AGE  REGIONINCOME       AGE");
  EXPECT_EQ(program_state.variable_names[40], ' ');

  struct refused_case {
    const char* what;
    std::string extra;  // description lines; "-" no file
    int16_t state;
  };
  const refused_case cases[] = {
      {"no data file", "", 1},
      {"missing", "-", 2},
      {"names past the end", "set size 3 30000\n", 2},
      {"matrix", "set type -9875\n", 2},
      {"short", "cut 30\n", 2},
  };
  for (const refused_case& c : cases) {
    std::remove(kFile);
    if (c.extra != "-") write_data_file(kFile, fixture_text("dictionary") + c.extra);
    // State 1 means that there is no current data file. In that row a good file is on disk and
    // must still not be read.
    shared_state.data_file_state = c.state;
    // Set to 1 beforehand, so that the 0 expected below can only come from the call.
    program_state.specs_read = 1;
    read_specs_header();
    EXPECT_EQ(program_state.specs_read, 0) << c.what;
    EXPECT_EQ(last_dos_error, 0) << c.what;
  }
}

TEST_F(Dictionary, TheNamesAreaHoldsThreeHundredNames) {
  write_data_file(kFile, "kind raw\nvars 350 V\n");
  name_data_file(kFile);
  read_specs_header();
  EXPECT_EQ(program_state.specs_read, 1);
  // The count stays at the file's 350 although the names area ends at 300. Code that walks the
  // names must use the smaller limit.
  EXPECT_EQ(shared_state.variable_count, 350);
  // Names count from 0 here, so the 300th starts at 299 * 8 = 2392.
  EXPECT_EQ(std::string(program_state.variable_names + 299 * 8, 8), "V300    ");
  // End shows the last row of the list: the 300th name, nothing after it.
  script_keys(std::string("\0\x4f\x1b", 3));
  // The keys are End, a NUL followed by its scan code, and Esc. Six names to a row make 50 rows,
  // the last one 295 to 300.
  review_specs();
  EXPECT_TRUE(was_shown("300-V300"));
  EXPECT_FALSE(was_shown("301-"));
}

// ---------------------------------------------------------------- F10: the review

TEST_F(Dictionary, ReviewWithoutNamesIsNotAvailable) {
  // Without names read there is nothing to list, so a message is shown and the queued key answers
  // it.
  program_state.specs_read = 0;
  script_keys(" ");
  review_specs();
  EXPECT_TRUE(was_shown(" This option is not available now."));
}

TEST_F(Dictionary, ReviewShowsTheNamesAndGivesTheScreenBack) {
  write_data_file(kFile, fixture_text("dictionary"));
  name_data_file(kFile);
  read_specs_header();
  ASSERT_EQ(program_state.specs_read, 1);
  // Marks twelve rows, more than the window's ten, so the test can see both what the window leaves
  // alone and what it puts back.
  for (int r = 1; r <= 12; ++r) put_text_at(r, 1, 5, "under");

  script_keys(std::string("\r\x1b\x1b", 3));
  // Enter, Esc and Esc are three waits, and the screen is recorded at each. screens[n] is what the
  // user sees before key n, counted from 0.
  review_specs();
  const auto& screens = screens_at_waits();
  ASSERT_EQ(screens.size(), 3u);
  // The grid: six to a row, number and name trimmed, in a frame of ten rows.
  const std::vector<std::string>& grid = screens[0];
  // An entry is 13 columns wide, so six fill the 78 between the frame's sides. The fifth name ends
  // after 59 columns, which leaves the 19 blanks. Rows are counted from 0 here but from 1 in
  // put_text_at.
  EXPECT_EQ(grid[1], "\xb3  1-SEX        2-AGE        3-REGION     4-INCOME     5-AGE" + std::string(19, ' ') + "\xb3");
  EXPECT_EQ(grid[0][0], '\xda');
  EXPECT_EQ(grid[9][0], '\xc0');
  EXPECT_EQ(grid[9].substr(61, 18), " <cr>-Zoom  <esc> ");
  EXPECT_EQ(grid[10].substr(0, 5), "under");
  // Enter: one a row, the names as stored.
  const std::vector<std::string>& list = screens[1];
  // This view keeps the stored blanks, so a left-aligned name such as INCOME can be told from the
  // right-aligned ones, which the grid hides.
  EXPECT_EQ(list[1].substr(2, 30), " Variable number   1:      SEX");
  EXPECT_EQ(list[3].substr(2, 30), " Variable number   3:   REGION");
  EXPECT_EQ(list[6].substr(2, 10), "          ");
  // Esc: the grid again; Esc: the screen as it was.
  EXPECT_EQ(screens[2][1].substr(0, 12), "\xb3  1-SEX    ");
  for (int r = 1; r <= 12; ++r) EXPECT_EQ(qor_test::screen_row(r).substr(0, 5), "under") << r;
}

TEST_F(Dictionary, ReviewScrollsThroughALongList) {
  write_data_file(kFile, "kind raw\nvars 100 X\n");
  name_data_file(kFile);
  read_specs_header();
  // 17 rows of six, eight shown: Down scrolls by one, End to the last.
  script_keys(std::string("\0\x50\0\x4f\x1b", 5));
  // Five bytes are three keys, Down, End and Esc, since the first two are each a NUL and a scan
  // code.
  review_specs();
  const auto& screens = screens_at_waits();
  ASSERT_EQ(screens.size(), 3u);
  EXPECT_EQ(screens[0][1].substr(1, 7), "  1-X1 ");
  // The eighth row starts with 7 * 6 + 1 = 43. After Down the top row starts with 7, and after End
  // the bottom row, the 17th, starts with 16 * 6 + 1 = 97.
  EXPECT_EQ(screens[0][8].substr(1, 7), " 43-X43");
  EXPECT_EQ(screens[1][1].substr(1, 7), "  7-X7 ");
  EXPECT_EQ(screens[2][8].substr(1, 8), " 97-X97 ");
  // Column 40 is where the fourth entry starts, after the frame and three entries of 13. The last
  // row holds just 97 to 100, so blanks follow up to the frame.
  EXPECT_EQ(screens[2][8].substr(40, 40), "100-X100" + std::string(31, ' ') + "\xb3");
}
