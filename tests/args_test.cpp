#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qpl/args.h"
#include "qpl/editor_text.h"
#include "qpl/keywords.h"
#include "qpl/tasks.h"
#include "qpl/tokens.h"
#include "qpl/verifier.h"
#include "qpl/verify_api.h"
#include "support/fake_dictionary.h"
#include "support/fixture.h"
#include "support/program_text.h"

using namespace qor;
using qor_test::fake_dictionary;

namespace {

// Owns the one task record that the reader tests fill. Setup starts from the base fixture and then
// overrides its globals; teardown runs the other way round, releasing the blocks before the base
// class cleans up.
class ArgsTest : public qor_test::library_test {
 protected:
  void SetUp() override {
    library_test::SetUp();
    reset_tokens();
    fake_dictionary::remove();
    program_state.verifier_options = kDefaultVerifierOptions;
    // With -1 the readers get their blocks; the memory test sets 0 to make them fail.
    task_memory_budget = -1;
    record = {};
  }
  void TearDown() override {
    release_blocks();
    fake_dictionary::remove();
    task_memory_budget = -1;
    reset_editor_text();
    library_test::TearDown();
  }

  // The token source on one line of text, its first token current.
  void prime(const std::string& text) {
    qor_test::set_program_text({text});
    init_token_source();
    // The order matters: the source is initialised, one character is fetched, and only then can a
    // token be formed from it. A failed ASSERT leaves only this helper, so the calling test would
    // still go on.
    ASSERT_EQ(next_char(), 0);
    ASSERT_EQ(next_token(), 0);
  }
  // Walks every list and group plus both extensions, filled or not. Resetting the record
  // afterwards drops the old pointers, so the further call in TearDown does not release the same
  // blocks twice.
  void release_blocks() {
    for (list_descriptor& l : record.lists) release_task_block(l.items);
    for (group_entry& g : record.groups) release_task_block(g.codes);
    release_task_block(record.extension);
    release_task_block(record.extension2);
    record = {};
  }

  task_record record;
};

// Copies the stored items, not the variables they stand for; a null block gives an empty vector.
std::vector<int16_t> items_of(const list_descriptor& l) {
  return l.items ? std::vector<int16_t>(l.items, l.items + l.count) : std::vector<int16_t>{};
}

// Keys appended to a buffer of `capacity` bytes.
struct keys_out {
  // The buffer points into bytes, so the struct has to stay where it was built: a copy would go on
  // writing to the first one's storage.
  explicit keys_out(int capacity = 4096) : bytes(static_cast<size_t>(capacity)) {
    buffer = {bytes.data(), capacity, 0, false};
  }
  std::string text() const { return std::string(bytes.begin(), bytes.begin() + buffer.position); }
  std::vector<uint8_t> bytes;
  key_buffer buffer;
};

// ---------------------------------------------------------------- variable lists

TEST_F(ArgsTest, ListsOfThreeHundredItemsFillTheBlock) {
  std::string singles = "VARS";
  for (int v = 1; v <= 300; ++v) singles += " " + std::to_string(v);
  std::string ranges = "VARS";
  // Each range takes two items, so the 150 pairs 1-2, 3-4 up to 299-300 fill the same 300 places
  // as the single numbers.
  for (int v = 1; v <= 300; v += 2) ranges += " " + std::to_string(v) + "-" + std::to_string(v + 1);

  // The lines of a program hold 80 characters: the lists go through the
  // editor's store a line at a time.
  auto as_lines = [](const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find(' ', start);
      if (end == std::string::npos) end = text.size();
      std::string word = text.substr(start, end - start);
      // Counting the blank after each word, a line reaches at most 79 characters, which leaves the
      // 80th free for the semicolon added to the last line.
      if (line.size() + word.size() + 1 > 79) {
        lines.push_back(line);
        line.clear();
      }
      line += word + " ";
      start = end + 1;
    }
    lines.push_back(line + ";");
    return lines;
  };
  struct list_case {
    std::string text;
    int message;
    int count;
  } cases[] = {
      {singles, 0, 300},
      {ranges, 0, 300},
      {ranges + " 5", 127, 0},  // 150 ranges fill the list
  };
  for (const list_case& c : cases) {
    qor_test::set_program_text(as_lines(c.text));
    init_token_source();
    ASSERT_EQ(next_char(), 0);
    ASSERT_EQ(next_token(), 0);
    // Without this the list of the previous case would still be there and the reader would answer
    // 29 instead of reading.
    release_blocks();
    EXPECT_EQ(parse_variable_list(record, 0), c.message);
    EXPECT_EQ(record.lists[0].count, c.count);
    if (c.message == 0) {
      EXPECT_EQ(list_length(record.lists[0]), 300);
    }
  }
  // The 301st variable cannot be a new one: it is refused as too many.
  qor_test::set_program_text(as_lines(singles + " 7"));
  init_token_source();
  ASSERT_EQ(next_char(), 0);
  ASSERT_EQ(next_token(), 0);
  release_blocks();
  EXPECT_EQ(parse_variable_list(record, 0), 127);
}

TEST_F(ArgsTest, VariableListKindsReadTheirSecondList) {
  // In these rows kind 0 reads one list, kind 1 takes a second list after BY if there is one, kind
  // 2 gives 66 when it is missing, and kind 3 takes it after AND or BY. Kind 1 leaves AND unread.
  // A failure in the second list keeps the first one, as in "VARS 1 2".
  struct kind_case {
    const char* text;
    int kind;
    int message;
    int first_kind, second_kind;
    int after;  // the token left current
  } cases[] = {
      {"/ VARS = 1-3 BY 4", 1, 0, list_items, list_items, tok_end},
      {"VARS 1-3", 1, 0, list_items, list_none, tok_end},
      {"VARS ALL BY *", 2, 0, list_all, list_all, tok_end},
      {"VARS 1 2", 2, 66, list_items, list_none, tok_end},
      {"VARS 1 AND 2", 3, 0, list_items, list_items, tok_end},
      {"VARS 1 BY 2", 3, 0, list_items, list_items, tok_end},
      {"VARS 1 AND 2", 1, 0, list_items, list_none, kw_and},
      {"VARS 1 BY 2", 0, 0, list_items, list_none, kw_by},  // left for the task's parser
      {"VARS 1", -1, 56, list_none, list_none, kw_variables},
      {"ALL", 0, 58, list_none, list_none, kw_all},
      {"VARS BY", 0, 30, list_none, list_none, kw_by},
  };
  for (const kind_case& c : cases) {
    SCOPED_TRACE(c.text);
    release_blocks();
    prime(c.text);
    EXPECT_EQ(parse_variable_list(record, c.kind), c.message);
    EXPECT_EQ(record.lists[0].kind, c.first_kind);
    EXPECT_EQ(record.lists[1].kind, c.second_kind);
    EXPECT_EQ(tokens.token_code, c.after);
    if (c.message == 0) {
      // Success has to leave this flag cleared for whatever is read next; after a failure it is
      // not checked here.
      EXPECT_EQ(tokens.expect_variable, 0);
    }
  }
  // A list already read.
  release_blocks();
  // The first call stops at the second VARS, so the next call starts on a valid keyword and fails
  // only because list 1 is filled.
  prime("VARS 1 VARS 2");
  ASSERT_EQ(parse_variable_list(record, 0), 0);
  EXPECT_EQ(parse_variable_list(record, 0), 29);
  // ALL refused.
  release_blocks();
  // ALL stands in the second list here, so the refusal covers the list after BY too.
  prime("VARS 1 BY ALL");
  EXPECT_EQ(parse_variable_list_no_all(record, 1), 131);
}

TEST_F(ArgsTest, ListHelpersWalkTheItems) {
  prime("1 3-5 9");
  int16_t* items = nullptr;
  int16_t count = 0;
  ASSERT_EQ(read_list_items(items, count), 0);
  // Handing the block to the record lets TearDown release it.
  record.lists[0] = {list_items, items, count};
  // A single variable is stored negated and a range as its two positive ends: 1 becomes -1, 3-5
  // becomes 3 and 5, and 9 becomes -9. Four items thus stand for five variables.
  EXPECT_EQ(items_of(record.lists[0]), (std::vector<int16_t>{-1, 3, 5, -9}));
  EXPECT_EQ(list_length(record.lists[0]), 5);
  std::vector<int> walk;
  // The walk starts from 0 and passes each result back in until -1 comes. It yields 4, which is
  // inside the range but not among the items.
  for (int v = next_list_variable(record.lists[0], 0); v != -1; v = next_list_variable(record.lists[0], v))
    walk.push_back(v);
  EXPECT_EQ(walk, (std::vector<int>{1, 3, 4, 5, 9}));
  EXPECT_EQ(next_list_variable(record.lists[0], 2), -1) << "not in the list";
  const list_descriptor all{list_all, nullptr, 0}, none{list_none, nullptr, 0};
  // ALL stores no items, so its length is -1 and a walk ends at once; a caller has to treat it
  // apart from an empty list, whose length is 0.
  EXPECT_EQ(list_length(all), -1);
  EXPECT_EQ(list_length(none), 0);
  EXPECT_EQ(next_list_variable(all, 0), -1);

  const int maximums[kTaskLists] = {4, 0, 0, 0, 0, 0, 0, 0};
  // Five variables exceed the maximum of 4. The next call passes with the same long list, so the
  // second argument selects what is measured.
  EXPECT_EQ(check_list_lengths(record, 1, maximums), 127);
  EXPECT_EQ(check_list_lengths(record, 2, maximums), 0) << "list 2 is not measured";
  EXPECT_EQ(check_list_length(record.lists[0], 5), 0);
  // ALL counts the dictionary's variables only while check Files is on.
  EXPECT_EQ(check_list_length(all, 1), 0);
  fake_dictionary::install();
  // With the fake dictionary ALL counts as 20 variables: a maximum of 19 is exceeded and 20 is
  // just enough.
  EXPECT_EQ(check_list_length(all, 19), 127);
  EXPECT_EQ(check_list_length(all, 20), 0);
  program_state.verifier_options = 0;
  EXPECT_EQ(check_list_length(all, 19), 0);
}

// ---------------------------------------------------------------- codes

TEST_F(ArgsTest, CodeListsReadCodesAndRanges) {
  // Unlike variable lists, code ranges are expanded, so 1-3 is stored as three codes and 1-40
  // breaks a maximum of 30 with 84. A range has to rise: 3-3 and 5-2 both give 35. The highest
  // code accepted is 32766. Too few codes give 47, and a label such as MALE gives 51 while no
  // dictionary is installed.
  struct code_case {
    const char* text;
    int minimum, maximum, flags;
    int message;
    std::vector<int16_t> codes;
    int kind;
  } cases[] = {
      {"(1-3)", 1, 30, 0, 0, {1, 2, 3}, group_code_list},
      {"(1, 5-7 , 9)", 1, 30, 0, 0, {1, 5, 6, 7, 9}, group_code_list},
      {"(3-3)", 1, 30, 0, 35, {}, 0},
      {"(5-2)", 1, 30, 0, 35, {}, 0},
      {"(1-40)", 1, 30, 0, 84, {}, 0},
      {"(1 2 3)", 1, 2, 0, 84, {}, 0},
      {"(1)", 2, 30, 0, 47, {}, 0},
      {"(*)", 1, 30, 0, 67, {}, 0},
      {"(ALL)", 1, 30, kCodesAllowAll, 0, {}, group_all_codes},
      {"(* 1)", 1, 30, kCodesAllowAll, 49, {}, 0},
      {"1 2", 1, 30, 0, 45, {}, 0},
      {"(1 2", 1, 30, 0, 50, {}, 0},
      {"(32767)", 1, 30, 0, 62, {}, 0},
      {"(0 32766)", 1, 30, 0, 0, {0, 32766}, group_code_list},
      {"(MALE)", 1, 30, 0, 51, {}, 0},
  };
  for (const code_case& c : cases) {
    SCOPED_TRACE(c.text);
    release_blocks();
    prime(c.text);
    group_entry& g = record.groups[0];
    g.variable = 2;
    EXPECT_EQ(parse_code_list(g, c.minimum, c.maximum, c.flags), c.message);
    EXPECT_EQ(g.kind, c.kind);
    EXPECT_EQ(code_count(g), static_cast<int>(c.codes.size()));
    if (!c.codes.empty()) {
      EXPECT_EQ(std::vector<int16_t>(g.codes, g.codes + g.code_count), c.codes);
    }
    if (c.message != 0) {
      // A pointer left behind here would be released again at the start of the next case.
      EXPECT_EQ(g.codes, nullptr) << "the block was released";
    }
  }
  // Labels through the dictionary.
  fake_dictionary::install();
  release_blocks();
  prime("GENDER (Male female)");
  ASSERT_EQ(parse_grouping_variable(record.groups[0], 1, 10, 0), 0);
  EXPECT_EQ(record.groups[0].variable, 2);
  EXPECT_EQ(std::vector<int16_t>(record.groups[0].codes, record.groups[0].codes + 2), (std::vector<int16_t>{1, 2}));
  release_blocks();
  prime("(1 2)");
  EXPECT_EQ(parse_grouping_variable(record.groups[0], 1, 10, 0), 46);
}

// ---------------------------------------------------------------- numbers

TEST_F(ArgsTest, NumberReadersTakeTheirSigns) {
  double a = 0, b = 0;
  prime("P = (1, -2.5) END");
  // The reader steps over the current word and an optional equals sign, takes the pair with or
  // without a comma, and stops on the token after the parenthesis.
  ASSERT_EQ(parse_number_pair(false, a, b), 0);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, -2.5);
  EXPECT_EQ(tokens.token_code, kw_end);

  int16_t i = 0, j = 0;
  prime("P (-3 4)");
  ASSERT_EQ(parse_number_pair(i, j), 0);
  EXPECT_EQ(i, -3);
  EXPECT_EQ(j, 4);

  // The integer flag turns a fraction or 32767 into message 62. A sign with no number after it
  // gives 73, the same as a word.
  struct fail_case {
    const char* text;
    bool integer;
    int message;
  } fails[] = {
      {"P 1 2", false, 45},       {"P (1 2", false, 49},     {"P (1 X)", false, 73},
      {"P (1.5 2)", true, 62},    {"P (1 32767)", true, 62}, {"P = (- )", false, 73},
  };
  for (const fail_case& c : fails) {
    SCOPED_TRACE(c.text);
    prime(c.text);
    EXPECT_EQ(parse_number_pair(c.integer, a, b), c.message);
  }

  prime("X = -5 END");
  ASSERT_EQ(parse_signed_number(i), 0);
  EXPECT_EQ(i, -5);
  EXPECT_EQ(tokens.token_code, kw_end);
  prime("X 2.25");
  ASSERT_EQ(parse_signed_number(false, a), 0);
  EXPECT_EQ(a, 2.25);
  prime("X = A");
  EXPECT_EQ(parse_signed_number(false, a), 73);
  prime("X 0.5");
  EXPECT_EQ(parse_signed_number(i), 62);
  // parse_real starts at the number itself, with no word to step over, and accepts a blank between
  // the sign and the digits.
  prime("- .5 END");
  ASSERT_EQ(parse_real(a), 0);
  EXPECT_EQ(a, -0.5);
  EXPECT_EQ(tokens.token_code, kw_end);
}

TEST_F(ArgsTest, RealListsTakeOneValueForAllOrExactlyN) {
  // One value is repeated for all n, so ( 1 ) with n = 3 gives 1, 1, 1; otherwise the count has to
  // match exactly and two values for three give 95. With n = 0 only empty parentheses pass, and
  // they still yield a block that is not null.
  struct real_case {
    const char* text;
    int n;
    int message;
    std::vector<double> values;
  } cases[] = {
      {"START = ( 1 )", 3, 0, {1, 1, 1}},
      {"START (1, -2 3.5)", 3, 0, {1, -2, 3.5}},
      {"START ( 1 2 )", 3, 95, {}},
      {"START (1 2 3 4)", 3, 95, {}},
      {"START 1", 3, 45, {}},
      {"START (1 X)", 3, 73, {}},
      {"START ()", 0, 0, {}},
      {"START (1)", 0, 95, {}},
  };
  for (const real_case& c : cases) {
    SCOPED_TRACE(c.text);
    release_blocks();
    prime(c.text);
    EXPECT_EQ(parse_real_list(record.extension, c.n), c.message);
    if (c.message != 0) {
      EXPECT_EQ(record.extension, nullptr);
      continue;
    }
    ASSERT_NE(record.extension, nullptr);
    const auto* v = static_cast<const double*>(record.extension);
    EXPECT_EQ(std::vector<double>(v, v + c.n), c.values);
    EXPECT_EQ(tokens.token_code, tok_end);
  }
}

// A list after an "=" or after BY, read while a variable is expected: the
// flag is left as the list reader leaves it, still set only after a refused
// list, which the grammar's list option then clears.
TEST_F(ArgsTest, ListValueLeavesTheExpectFlagAsTheListReaderDoes) {
  struct row {
    const char* text;
    int result;
    int16_t flag_after;
  };
  const row rows[] = {
      {"X = 4-6 7 ;", 0, 0},
      {"X ALL ;", 0, 0},
      {"X = * ;", 0, 0},
      {"X = 301", 27, 0},
      {"X = ;", 30, 1},
      {"X ;", 30, 1},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.text);
    prime(c.text);
    EXPECT_EQ(parse_list_value(record.lists[0]), c.result);
    EXPECT_EQ(tokens.expect_variable, c.flag_after);
    release_blocks();
  }
  // The list after BY or AND: no "=" there.
  const row after_keyword[] = {
      {"BY 4-6 7 ;", 0, 0},
      {"AND ALL ;", 0, 0},
      {"BY = 4 ;", 30, 1},
      {"BY ;", 30, 1},
  };
  for (const row& c : after_keyword) {
    SCOPED_TRACE(c.text);
    prime(c.text);
    EXPECT_EQ(parse_list_after_keyword(record.lists[0]), c.result);
    EXPECT_EQ(tokens.expect_variable, c.flag_after);
    release_blocks();
  }
}

TEST_F(ArgsTest, SingleVariableReaders) {
  int16_t v = 0;
  prime("/ VAR = 5 END");
  ASSERT_EQ(parse_var_variable(v), 0);
  EXPECT_EQ(v, 5);
  EXPECT_EQ(tokens.token_code, kw_end);
  EXPECT_EQ(tokens.expect_variable, 0);
  prime("VAR 0");
  EXPECT_EQ(parse_var_variable(v), 27);
  prime("FOO 1");
  EXPECT_EQ(parse_var_variable(v), 58);
  prime("X = 7 END");
  ASSERT_EQ(parse_variable_value(v), 0);
  EXPECT_EQ(v, 7);
  prime("X = (");
  EXPECT_EQ(parse_variable_value(v), 46);
  // The flag is cleared on this failure as well, not only after a successful read.
  EXPECT_EQ(tokens.expect_variable, 0);

  fake_dictionary::install();
  prime("X = BY END");  // a variable named BY
  ASSERT_EQ(parse_variable_value(v), 0);
  EXPECT_EQ(v, 3);
  prime("2 (1, 2)");
  ASSERT_EQ(parse_variable_two_codes(record.groups[0]), 0);
  EXPECT_EQ(record.groups[0].variable, 2);
  // The codes block exists although the count is 0, so a caller cannot use the count to tell
  // whether there are codes to release.
  EXPECT_EQ(record.groups[0].code_count, 0) << "kind and count are left alone";
  EXPECT_EQ(record.groups[0].codes[1], 2);
}

TEST_F(ArgsTest, ReadersReportMemoryThatRunsOut) {
  prime("1 2 3");
  int16_t* items = nullptr;
  int16_t count = 0;
  // A budget of 0 leaves no room for a block. Each of the four readers reports this as message 1,
  // and the list reader leaves items null.
  task_memory_budget = 0;
  EXPECT_EQ(read_list_items(items, count), 1);
  EXPECT_EQ(items, nullptr);
  prime("(1 2)");
  task_memory_budget = 0;
  EXPECT_EQ(parse_code_list(record.groups[0], 1, 5, 0), 1);
  prime("S (1)");
  task_memory_budget = 0;
  EXPECT_EQ(parse_real_list(record.extension, 2), 1);
  prime("1 (1 2)");
  task_memory_budget = 0;
  EXPECT_EQ(parse_variable_two_codes(record.groups[0]), 1);
}

// ---------------------------------------------------------------- emitters

TEST_F(ArgsTest, RealKeysAreTheFormattersTextWithoutTrailingBlanks) {
  // No zero is written before the decimal point, so 0.1 becomes .1 and -0.5 becomes -.5. Each
  // value ends with a carriage return, also inside a list.
  struct real_keys {
    double value;
    const char* text;
  } cases[] = {
      {1, "1"}, {2.5, "2.5"}, {0.1, ".1"}, {-3, "-3"}, {32766, "32766"}, {12.75, "12.75"}, {-0.5, "-.5"},
  };
  for (const real_keys& c : cases) {
    SCOPED_TRACE(c.value);
    keys_out k;
    keys_real(c.value, k.buffer);
    EXPECT_EQ(k.text(), std::string(c.text) + "\r");
  }
  keys_out list;
  const double values[] = {1, 2.5};
  keys_real_list(values, 2, list.buffer);
  EXPECT_EQ(list.text(), "1\r2.5\r");
}

TEST_F(ArgsTest, IntegerAndTextKeys) {
  struct int_keys {
    int32_t value;
    const char* text;
  } cases[] = {{0, "0"}, {7, "7"}, {-12, "-12"}, {32766, "32766"}, {-32767, "-32767"}};
  for (const int_keys& c : cases) {
    keys_out k;
    keys_integer(static_cast<int16_t>(c.value), k.buffer);
    EXPECT_EQ(k.text(), std::string(c.text) + "\r");
  }
  keys_out l;
  keys_long_integer(1234567, l.buffer);
  keys_long_integer(-2000000, l.buffer);
  EXPECT_EQ(l.text(), "1234567\r-2000000\r");
  keys_out t;
  keys_text("OUT.D", t.buffer);
  // An empty text still sends its carriage return.
  keys_text("", t.buffer);
  EXPECT_EQ(t.text(), "OUT.D\r\r");
}

TEST_F(ArgsTest, ListAndCodeKeys) {
  const int16_t items[] = {-1, 3, 5, -9};
  char text[kListTextSize];
  format_variable_list(items, 4, text, sizeof text);
  EXPECT_STREQ(text, "1 3-5 9 ");

  keys_out k;
  keys_variable_list(list_items, items, 4, k.buffer);
  keys_variable_list(list_all, nullptr, 0, k.buffer);
  keys_variable_list(list_none, nullptr, 0, k.buffer);
  // The items end in one carriage return, ALL is a star followed by two, and an empty list is a
  // single one.
  EXPECT_EQ(k.text(), "1 3-5 9 \r*\r\r\r");

  task_record r{};
  r.lists[0] = {list_items, const_cast<int16_t*>(items), 4};
  r.lists[1] = {list_all, nullptr, 0};
  keys_out two;
  keys_two_lists(r, two.buffer);
  EXPECT_EQ(two.text(), "1 3-5 9 \r*\r\r");

  int16_t codes[] = {1, 2, 3};
  group_entry g{group_code_list, 4, 3, codes};
  keys_out c;
  keys_code_list(g, c.buffer);
  // The three codes are still in the entry, but the kind decides and only the star is written.
  g.kind = group_all_codes;
  keys_code_list(g, c.buffer);
  EXPECT_EQ(c.text(), "1 2 3 \r*\r\r");

  // The longest list: 300 variables of three digits.
  std::vector<int16_t> many;
  for (int v = 1; v <= 300; ++v) many.push_back(static_cast<int16_t>(-v));
  format_variable_list(many.data(), 300, text, sizeof text);
  // Each number is followed by a blank: 9 of two characters, 90 of three and 201 of four make
  // 1092, and the terminating zero needs one more byte.
  EXPECT_EQ(std::string(text).size(), 9 * 2 + 90 * 3 + 201 * 4u);
}

TEST_F(ArgsTest, KeyBufferIsNeverWrittenPastItsEnd) {
  keys_out k(6);
  keys_text("ABCDEFGH", k.buffer);
  EXPECT_EQ(k.text(), "ABCDEF");
  EXPECT_TRUE(k.buffer.overflow);
  EXPECT_EQ(k.buffer.position, 6);
  char small[5];
  const int16_t items[] = {-100, 200, 300};
  // "100 " and its terminating zero use up all five bytes, so nothing of the range 200-300
  // appears.
  format_variable_list(items, 3, small, sizeof small);
  EXPECT_STREQ(small, "100 ");
}

}  // namespace
