// The advisor's question file: the loader with its checks of every count,
// offset and target, and the writer that makes data.adv from its readable
// sources with the checks it refuses a tree by.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "advisor/adv_data.h"
#include "advisor/adv_screen.h"
#include "library/dos.h"
#include "library/screen.h"
#include "library/state.h"
#include "library/windows.h"
#include "qpl/keywords.h"
#include "support/advisor.h"
#include "support/fixture.h"
#include "tools/adv_writer.h"
#include "tools/hlp_writer.h"

using namespace qor;
using qor_test::fixture_file;
using qor_test::fixture_image;
using qor_test::fixture_index;
using qor_test::read_file;
using qor_test::screen_row;
using qor_test::script_keys;
using qor_test::screens_at_waits;
using qor_test::write_file;
using qor_tools::adv_image;
using qor_tools::encode_advisor;

namespace {

// The message as it stands on row 25 of the screen. Its leading blank belongs to it, which is why
// the comparison cuts the tail of the row and leaves the front alone.
const std::string kCorrupted = " Cannot read from file - probably is corrupted. (press any key)";

// Screen rows are padded to their full width, so blanks and zero bytes at the end are cut before a
// row is compared with a message. Leading blanks stay, and a row of nothing but padding gives an
// empty string.
std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == 0)) s.pop_back();
  return s;
}

}  // namespace

class AdvisorLoad : public qor_test::advisor_test {
 protected:
  // Loads the bytes as data.adv of the current directory; the result and
  // the last row as the message left it.
  int load(const std::string& bytes, std::string* last_row = nullptr) {
    write_file("data.adv", bytes);
    qor_test::screen_as_started();
    script_keys("x");
    int r = load_advisor_data();
    if (last_row) *last_row = screens_at_waits().empty() ? "" : trimmed(screens_at_waits().back()[24]);
    return r;
  }
};

TEST_F(AdvisorLoad, TheFixtureLoadsIntoTheTables) {
  ASSERT_EQ(load(fixture_file()), 0);
  EXPECT_TRUE(screens_at_waits().empty()) << "no message, no key";
  EXPECT_EQ(adv_data.header.n_questions, 2);
  EXPECT_EQ(adv_data.header.n_conclusions, 3);
  EXPECT_STREQ(adv_question_text(0), "What do you compare?");
  EXPECT_STREQ(adv_answer_text(1, 1), "No");
  // The sign of a target selects the table. A positive n is question index n - 1, and a negative n
  // is conclusion index -n - 1, so 2 leads to questions[1] and -2 to conclusions[1]. That leaves 0
  // without a meaning.
  EXPECT_EQ(adv_data.questions[0].answer[0].target, 2);   // question 2
  EXPECT_EQ(adv_data.questions[0].answer[1].target, -2);  // conclusion 1
  EXPECT_STREQ(adv_data.conclusions[0].title, " t-TEST ");
  EXPECT_STREQ(adv_line_text(0, 1), "QPL:  TTEST GROUPS SEX (1, 2) VARS W");
  EXPECT_EQ(adv_data.index.entry_count, 2);
  EXPECT_STREQ(adv_term_text(1), "Analysis");
  EXPECT_STREQ(adv_data.index.category_name[1], "Command language");
  // A page reference is one number, made of the category's base and the page within its help
  // source. COM has the base 100, so COM:9 is stored as 109 and falls into the range 101 to 112 of
  // category 1.
  EXPECT_EQ(adv_data.page_refs[adv_data.entries[1].first_ref], 109);
  EXPECT_EQ(adv_data.ranges[1][0].first, 101);
  EXPECT_EQ(adv_data.ranges[1][0].last, 112);
  EXPECT_EQ(adv_data.entries[0].ref_count, 0);  // a title term
}

// Every count, offset and target is checked before any table is used; a
// file that fails gives message 3 and loads nothing.
TEST_F(AdvisorLoad, RefusesCountsOffsetsAndTargetsBeyondTheirTables) {
  // A named change to an otherwise valid image. It is made before encoding, so the loader meets
  // the bad value in a file that is complete in its other parts.
  struct corruption {
    const char* what;
    std::function<void(adv_image&)> change;
  };
  // Many values sit just past a limit. Two questions make 3 the first bad positive target, and
  // three conclusions make -4 the first bad negative one. With two page references in the table, a
  // ref_count of 3 runs over its end. The target -32768 has no positive counterpart in 16 bits, so
  // a check that merely negates it in that width would go wrong.
  const std::vector<corruption> cases = {
      {"more terms than the table", [](adv_image& m) { m.entries.resize(4203, m.entries[1]); m.entry_count = 10; }},
      {"more term text than the pool", [](adv_image& m) { m.term_text += std::string(90001, 'x') + '\0'; }},
      {"more page references than the table", [](adv_image& m) { m.page_refs.resize(13002, 1); }},
      {"more questions than the table", [](adv_image& m) { m.questions.resize(201, m.questions[1]); }},
      {"more question text than the pool", [](adv_image& m) { m.question_text += std::string(5001, 'q'); }},
      {"more answer text than the pool", [](adv_image& m) { m.answer_text += std::string(2501, 'a'); }},
      {"more conclusions than the table", [](adv_image& m) { m.conclusions.resize(51, m.conclusions[0]); }},
      {"more conclusion line text than the pool", [](adv_image& m) { m.line_text += std::string(60001, 'l'); }},
      {"51 ranges in a category", [](adv_image& m) { m.ranges[2].resize(51, {300, 300}); }},
      {"entry_count above n_terms", [](adv_image& m) { m.entry_count = 3; }},
      {"a negative entry_count", [](adv_image& m) { m.entry_count = -1; }},
      {"a category name without its zero", [](adv_image& m) { m.category_name[0] = std::string(25, 'c'); }},
      {"a term offset outside the pool", [](adv_image& m) { m.entries[1].term_offset = 70000; }},
      {"a term text without its zero", [](adv_image& m) { m.term_text.back() = 'x'; }},
      {"a negative ref_count", [](adv_image& m) { m.entries[1].ref_count = -1; }},
      {"references past the table", [](adv_image& m) { m.entries[1].ref_count = 3; }},
      {"a negative first_ref", [](adv_image& m) { m.entries[1].first_ref = -1; }},
      {"a question text offset outside the pool", [](adv_image& m) { m.questions[1].text_offset = 4000; }},
      {"seven answers", [](adv_image& m) { m.questions[0].answer_count = 7; }},
      {"a negative answer count", [](adv_image& m) { m.questions[0].answer_count = -2; }},
      {"an answer text offset outside the pool", [](adv_image& m) { m.questions[0].answer[2].text_offset = 999; }},
      {"a target of 0", [](adv_image& m) { m.questions[1].answer[0].target = 0; }},
      {"a target past the questions", [](adv_image& m) { m.questions[1].answer[0].target = 3; }},
      {"a target past the conclusions", [](adv_image& m) { m.questions[1].answer[0].target = -4; }},
      {"the lowest target", [](adv_image& m) { m.questions[1].answer[0].target = -32768; }},
      {"24 conclusion lines", [](adv_image& m) { m.conclusions[2].line_count = 24; }},
      {"a negative line count", [](adv_image& m) { m.conclusions[2].line_count = -1; }},
      {"a line offset outside the pool", [](adv_image& m) { m.conclusions[0].line_offset[1] = 50000; }},
      {"a title without its zero", [](adv_image& m) { m.conclusions[1].title = std::string(60, 't'); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh image for each case keeps one change from leaking into the next. Entry 0 is the
    // title term A without references, and entry 1 has two, so the cases that damage references
    // work on entry 1.
    adv_image m = fixture_image(qor_test::kFixtureTree, fixture_index("term A\nterm Analysis | COM:9 QOR:2\n"));
    c.change(m);
    // The file ends with the conclusion records of 108 bytes and then the line text. Going back
    // over the line text and two records from the end therefore reaches conclusion 1 of the three,
    // whose title field starts 8 bytes in and takes 52 bytes. Both patches below replace as many
    // bytes as they remove, so no later block moves.
    std::string bytes = encode_advisor(m);
    // A title stored without its zero: the writer cuts titles, so the
    // bytes are made here.
    if (std::string(c.what) == "a title without its zero")
      bytes.replace(bytes.size() - m.line_text.size() - 2 * 108 + 8, 52, std::string(52, 't'));
    // The index header starts at byte 24 and its first category name 6 bytes further on. The field
    // has 21 bytes, for 20 characters and the zero, so filling all of them leaves no terminator
    // inside it.
    if (std::string(c.what) == "a category name without its zero") bytes.replace(24 + 6, 21, std::string(21, 'c'));
    std::string last;
    // Without this reset, tables filled earlier could hide what the refused load did, and the
    // check for zero questions would prove nothing.
    reset_advisor_data();
    EXPECT_EQ(load(bytes, &last), 1);
    EXPECT_EQ(last, kCorrupted);
    EXPECT_EQ(adv_data.header.n_questions, 0) << "a refused file leaves nothing behind";
  }
}

// What the loader never reads is never checked: reserved bytes, the link
// places of the index header, answers beyond answer_count, line offsets
// beyond line_count, a title term's first_ref, bytes after the last block.
TEST_F(AdvisorLoad, PlacesThatAreNotReadAreNotChecked) {
  adv_image m = fixture_image(qor_test::kFixtureTree, fixture_index("term A\nterm Analysis | COM:9\n"));
  // Question 1 has two answers, so places 4 and 5 are unused. The offset 60000 and the target 0
  // would each be refused in an answer that counts.
  m.questions[1].answer[4] = {60000, 0};
  m.questions[1].answer[5] = {1, -30000};
  m.conclusions[0].line_offset[22] = 65535;
  // Entry 0 has a ref_count of 0, so its first_ref leads nowhere. In an entry with references a
  // negative value is refused.
  m.entries[0].first_ref = -7;
  std::string bytes = encode_advisor(m);
  // Bytes 22 and 23 are the last two of the 24-byte file header.
  bytes[22] = '\x55';
  bytes[23] = '\x66';
  // Offsets from 24 on lie in the index header. Bytes 26 to 29 stand before the first category
  // name, 24 + 69 follows the three names of 21 bytes (6 + 63 = 69), and 24 + 87 is the header's
  // last byte.
  for (int i : {26, 27, 28, 29, 24 + 69, 24 + 76, 24 + 87}) bytes[static_cast<size_t>(i)] = '\x7F';
  bytes += "trailing bytes that belong to no block";
  ASSERT_EQ(load(bytes), 0);
  EXPECT_EQ(adv_data.index.entry_count, 2);
}

// A block of zero length has to count as read. If the loader took a read of no bytes for the end
// of the file, this small but valid advisor would be refused.
TEST_F(AdvisorLoad, BlocksOfNothingAreSkipped) {
  // No page references, no conclusions' lines... a file of one question
  // leading to one conclusion and no terms at all.
  adv_image m;
  m.category_name[0] = "A";
  m.category_name[1] = "B";
  m.category_name[2] = "C";
  m.question_text = std::string("Q?") + '\0';
  m.answer_text = std::string("Go") + '\0';
  m.questions.resize(1);
  m.questions[0].answer_count = 1;
  // Text offset 0 and target -1, which is conclusion index 0, the single one in the file.
  m.questions[0].answer[0] = {0, -1};
  m.conclusions.resize(1);
  m.conclusions[0].title = "T";
  ASSERT_EQ(load(encode_advisor(m)), 0);
  EXPECT_EQ(adv_data.header.n_terms, 0);
  EXPECT_EQ(adv_data.header.lines_size, 0);
}

// The lengths fall on both sides of the ends of the two headers, at 24 and 112 bytes, then inside
// the blocks that follow, and finally one byte short of the whole.
TEST_F(AdvisorLoad, AFileEndingInsideAnyBlockIsCorrupted) {
  std::string bytes = fixture_file();
  // Every length short of the whole file, down to nothing at all.
  for (size_t n : {size_t{0}, size_t{1}, size_t{23}, size_t{24}, size_t{111}, size_t{112}, size_t{130},
                   bytes.size() / 2, bytes.size() - 1}) {
    SCOPED_TRACE(n);
    // Each length starts from empty tables, so no case depends on what a longer or shorter file
    // left behind.
    reset_advisor_data();
    std::string last;
    EXPECT_EQ(load(bytes.substr(0, n), &last), 1);
    EXPECT_EQ(last, kCorrupted);
  }
}

TEST_F(AdvisorLoad, TermTextOfMoreThanOnePieceLandsWhole) {
  // A term that starts just before the 64 KB boundary and runs across it.
  std::string index = fixture_index("term A\n");
  adv_image m = fixture_image(qor_test::kFixtureTree, index);
  // 65,530 letters and a zero fill bytes 0 to 65530, so the next text begins at 65531, five bytes
  // before the boundary at 65536. Its 19 characters and zero bring the pool to 65,551 bytes, which
  // is still within the 90,000 that the pool can take.
  m.term_text = std::string(65530, 'p') + '\0';
  m.term_text += std::string("across the boundary") + '\0';
  m.entries[0].term_offset = 65531;
  ASSERT_EQ(load(encode_advisor(m)), 0);
  EXPECT_STREQ(adv_term_text(0), "across the boundary");
  EXPECT_EQ(adv_data.header.termtext_size, 65551u);
}

TEST_F(AdvisorLoad, ACountThatFitsButAFileTooShortForItIsRefusedBeforeReading) {
  std::string bytes = fixture_file();
  // n_questions raised to 200: the table holds it, the file does not.
  bytes[8] = static_cast<char>(200);
  // The count is stored low byte first, so 200 at byte 8 and 0 at byte 9 read as 200. Since the
  // table has room for that many, the refusal has to come from comparing the count with the length
  // of the file.
  bytes[9] = 0;
  std::string last;
  EXPECT_EQ(load(bytes, &last), 1);
  EXPECT_EQ(last, kCorrupted);
}

TEST_F(AdvisorLoad, NotFoundShowsNothingAndUnopenableShowsMessage2) {
  // No data.adv exists yet. The load fails without a message, so the scripted key is not asked for
  // and no screen is recorded.
  script_keys("x");
  EXPECT_EQ(load_advisor_data(), 1);
  EXPECT_TRUE(screens_at_waits().empty());
  // A FIFO of that name is no file to read.
  ASSERT_EQ(mkfifo("data.adv", 0644), 0);
  set_default_colours(false);
  script_keys("x");
  // Opening a FIFO for reading normally blocks until a writer appears. The loader has to report it
  // as unopenable instead of waiting on it.
  EXPECT_EQ(load_advisor_data(), 1);
  ASSERT_EQ(screens_at_waits().size(), 1u);
  EXPECT_EQ(trimmed(screens_at_waits()[0][24]), " Cannot open file. (press any key)");
}

TEST_F(AdvisorLoad, AFileThatCannotBeWrittenStillLoads) {
  write_file("data.adv", fixture_file());
  // With write permission gone, the loader must be content with reading. The empty key script
  // makes an unexpected message fail the test, because its wait finds no key.
  chmod("data.adv", 0444);
  script_keys("");
  EXPECT_EQ(load_advisor_data(), 0);
}

TEST_F(AdvisorLoad, TheFileIsFoundInThePackageDirectory) {
  std::filesystem::create_directory("pkg");
  write_file("pkg/data.adv", fixture_file());
  // The current directory has no data.adv, so a successful load shows that the directory named by
  // QOR was searched as well.
  setenv("QOR", "pkg", 1);
  script_keys("");
  // An EXPECT lets the test go on after a wrong result, so the variable is still removed and
  // cannot steer the loads of later tests in the same process.
  EXPECT_EQ(load_advisor_data(), 0);
  unsetenv("QOR");
  EXPECT_EQ(adv_data.header.n_questions, 2);
}

TEST_F(AdvisorLoad, TheMessageRowIsThe25thOrTheLastOfALongScreen) {
  // Message 3 in the attribute of the low bits of slot 3 as background.
  write_file("data.adv", "short");
  set_default_colours(false);
  script_keys("x");
  EXPECT_EQ(load_advisor_data(), 1);
  // The low three bits of the slot become the background and the foreground is 0. A slot of 0x1E,
  // for example, gives 6 * 16 = 0x60. Columns 1 and 80 are both checked because the bar has to
  // fill the whole row, not just the part under the text.
  EXPECT_EQ(qor_test::cell_attr(25, 1), (colour_table[3] & 7) * 16);
  EXPECT_EQ(qor_test::cell_attr(25, 80), (colour_table[3] & 7) * 16);
}

// ---------------------------------------------------------------- the package's own file

TEST_F(AdvisorLoad, ThePackageFileIsTheWritersOutputOfItsSourcesAndLoads) {
  std::string built = qor_test::package_file();
  if (built.empty()) GTEST_SKIP() << "data.adv was not built";
  auto source = [](const std::string& name) { return read_file(std::string(QOR_SOURCE_DIR) + "/data/" + name); };
  qor_tools::adv_help_pages help;
  // The index sources refer to help pages by file and number, so the writer needs the page count
  // of each help source before it can accept a reference.
  for (const char* name : {"QOR", "COM", "MAT", "ADV", "CUS"}) {
    qor_tools::help_source h;
    std::string error;
    ASSERT_TRUE(qor_tools::parse_help_source(source(std::string("help/") + name + ".txt"), h, error)) << error;
    help.pages[name] = static_cast<int>(h.pages.size());
  }
  // The package's tree is checked against the real QPL keywords, whereas the writer tests further
  // down use the fixture's own list of tasks.
  auto is_task = [](const std::string& w) { return is_task_code(find_keyword(w.c_str())); };
  qor_tools::adv_tree tree;
  std::string error;
  ASSERT_TRUE(qor_tools::parse_advisor_tree(source("advisor/tree.txt"), is_task, tree, error)) << error;
  // A real advisor: at least 40 questions and 30 conclusions, each of which
  // names a QPL task and the module of the package that runs it.
  EXPECT_GE(tree.questions.size(), 40u);
  EXPECT_GE(tree.conclusions.size(), 30u);
  for (const auto& c : tree.conclusions) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.tasks.empty());
    bool module = false;
    // Searching backwards from position 0 can match only at the start of the line, so this asks
    // whether the line begins with the word.
    for (const auto& l : c.lines) module = module || l.rfind("Module:", 0) == 0;
    EXPECT_TRUE(module);
  }
  std::string bytes;
  ASSERT_TRUE(qor_tools::make_advisor_file(source("advisor/tree.txt"), source("advisor/index.txt"), help, is_task,
                                           bytes, error))
      << error;
  // Byte equality ties the built file to its sources. A data.adv left over from before a change to
  // the tree, the index or the help page counts shows up here.
  EXPECT_EQ(bytes, built);

  reset_advisor_data();
  EXPECT_EQ(load(built), 0);
  EXPECT_GE(adv_data.index.entry_count, 100);
}

// ---------------------------------------------------------------- the writer's checks

namespace {

// Parses a tree that must fail and looks for the given words anywhere in the error, so the message
// may also name the question or line concerned. Its checks are EXPECTs, and one wrong case does
// not stop the others in the list.
bool tree_refused(const std::string& tree, const std::string& why) {
  qor_tools::adv_tree t;
  std::string error;
  bool ok = qor_tools::parse_advisor_tree(tree, qor_test::fixture_task, t, error);
  EXPECT_FALSE(ok) << "accepted: " << why;
  EXPECT_NE(error.find(why), std::string::npos) << error;
  return !ok;
}

// Changes the first occurrence only. Text that is not found is a test failure, since an edit that
// did nothing would hand the valid fixture tree to a case that expects a refusal.
std::string replace(std::string s, const std::string& from, const std::string& to) {
  size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

}  // namespace

TEST(AdvisorWriter, RefusesTreesThatBreakAPathOrAScreen) {
  const std::string tree = qor_test::kFixtureTree;
  struct refusal {
    std::string tree, why;
  };
  // Each case breaks one rule of the valid fixture tree. Five answers added to Yes and No make
  // seven, one over the limit of 6. Nine text lines with two answers need at least 11 rows. The
  // widened line has 16 + 61 = 77 characters, and with 4 columns for the box it comes to 81 on a
  // screen of 80.
  const std::vector<refusal> cases = {
      {replace(tree, "answer No -> C_MWU", "answer No -> START"), "a loop through question"},
      {replace(tree, "answer Yes -> C_T\nanswer No -> C_MWU\n", ""), "has no answer: a dead end"},
      {replace(tree, "answer No -> C_MWU", "answer No -> NOWHERE"), "which does not exist"},
      {tree + "conclusion C_EXTRA\ntitle X\ntask TTEST\nline TTEST\n", "no path reaches conclusion C_EXTRA"},
      {tree + "question LONELY\ntext Who asks me?\nanswer Nobody -> C_T\n", "no path reaches question LONELY"},
      {replace(tree, "answer Yes -> C_T\n", "answer Yes -> C_T\nanswer A -> C_T\nanswer B -> C_T\nanswer C -> C_T\n"
                                            "answer D -> C_T\nanswer E -> C_T\n"),
       "more than 6 answers"},
      {replace(tree, "text Are the values roughly normal?\n",
               "text 1\ntext 2\ntext 3\ntext 4\ntext 5\ntext 6\ntext 7\ntext 8\ntext 9\n"),
       "take more than 10 rows"},
      {replace(tree, "text Are the values roughly normal?", "text " + std::string(77, 'x')), "longer than 76"},
      {replace(tree, "answer Yes", "answer " + std::string(75, 'y')), "longer than 74"},
      {replace(tree, "title U TEST", "title " + std::string(50, 'u')), "too long"},
      {replace(tree, "line Ranks: MW_UTEST", "line Ranks: MW_UTEST " + std::string(61, 'w')), "wider than the screen"},
      {replace(tree, "task MW_UTEST\n", ""), "names no QPL task"},
      {replace(tree, "task MW_UTEST", "task MW_UTEST DESCRIBE"), "DESCRIBE is not a QPL task"},
      {replace(tree, "task TTEST", "task TTEST REGRESSION"), "names the task REGRESSION but its lines do not"},
      {replace(tree, "question GROUPS", "question START"), "is used twice"},
      {replace(tree, "title SURVIVAL\n", ""), "has no title"},
      {tree + "bogus line\n", "unknown directive bogus"},
      {replace(tree, "answer Survival -> C_KM", "answer Survival C_KM"), "answer TEXT -> NAME expected"},
      {replace(tree, "What do you compare?", "What do you compare?\x01"), "printed ASCII"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    tree_refused(c.tree, c.why);
  }
  // 23 lines make a box of 25 rows: more than a 25-line screen shows.
  std::string lines;
  for (int i = 0; i < 23; ++i) lines += "line MW_UTEST\n";
  tree_refused(replace(tree, "line Ranks: MW_UTEST\n", lines), "more lines than a 25-line screen shows");
}

TEST(AdvisorWriter, RefusesAPathOfMoreThan50Answers) {
  // Builds a straight line of questions with one answer each, the last leading to the conclusion.
  // The number of questions is thus the number of answers on the path, and 50 and 51 test both
  // sides of the limit.
  auto chain = [](int questions) {
    std::string t;
    for (int i = 0; i < questions; ++i) {
      t += "question Q" + std::to_string(i) + "\ntext Step " + std::to_string(i) + "?\n";
      t += "answer On -> " + (i + 1 < questions ? "Q" + std::to_string(i + 1) : std::string("C_T")) + "\n";
    }
    return t + "conclusion C_T\ntitle T\ntask TTEST\nline TTEST\n";
  };
  qor_tools::adv_tree t;
  std::string error;
  EXPECT_TRUE(qor_tools::parse_advisor_tree(chain(50), qor_test::fixture_task, t, error)) << error;
  tree_refused(chain(51), "a path of more than 50 answers");
}

TEST(AdvisorWriter, RefusesWhatTheAdvisorCannotHold) {
  // 130 distinct answers of 20 characters: more than the 2,500 bytes of the
  // answer pool.  Equal texts are stored once.
  std::string t = "question START\ntext Which?\n";
  // The start question fans out to six questions and each of those to six more, so no path takes
  // more than three answers and the 43 questions fit their table. That leaves the answer pool as
  // the limit to be broken.
  for (int i = 0; i < 6; ++i) t += "answer Way " + std::to_string(i) + " -> Q" + std::to_string(i) + "\n";
  for (int i = 0; i < 6; ++i) {
    t += "question Q" + std::to_string(i) + "\ntext Then?\n";
    for (int a = 0; a < 6; ++a)
      t += "answer " + std::string(16, static_cast<char>('a' + a)) + std::to_string(i) + std::to_string(a) +
           " -> R" + std::to_string(i * 6 + a) + "\n";
  }
  // The number i in each text keeps the answers distinct, so sharing equal texts saves nothing.
  // With their zeros, the start answers take 36 bytes, the next level 684 and these 2,238, which
  // makes 2,958.
  for (int i = 0; i < 36; ++i) {
    t += "question R" + std::to_string(i) + "\ntext Last?\n";
    for (int a = 0; a < 3; ++a)
      t += "answer " + std::string(18, static_cast<char>('A' + a)) + std::to_string(i) + " -> C_T\n";
  }
  t += "conclusion C_T\ntitle T\ntask TTEST\nline TTEST\n";
  qor_tools::adv_tree tree;
  qor_tools::adv_index index;
  qor_tools::adv_image m;
  std::string error;
  // Parsing has to succeed, because the tree breaks no rule of paths or screens. The size of the
  // pools is judged when the image is built.
  ASSERT_TRUE(qor_tools::parse_advisor_tree(t, qor_test::fixture_task, tree, error)) << error;
  ASSERT_TRUE(qor_tools::parse_advisor_index(fixture_index("term A\n"), qor_test::fixture_help(), index, error));
  EXPECT_FALSE(qor_tools::build_advisor_image(tree, index, m, error));
  EXPECT_NE(error.find("bytes of answer text"), std::string::npos) << error;
}

TEST(AdvisorWriter, RefusesIndexesThatPointPastTheHelpPages) {
  struct refusal {
    std::string index, why;
  };
  // Three valid categories, put in front so that the term cases get as far as the check they are
  // meant for. The category cases write their own lines instead.
  const std::string c = qor_test::kFixtureCategories;
  // The fixture's COM has 12 pages counted from 1, so 13 and 0 are the nearest numbers without a
  // page. The number after a category's source is its base: COM with base 3 would start at page 4,
  // among the pages that QOR with base 0 already takes.
  const std::vector<refusal> cases = {
      {c + "term A | COM:13\n", "has no such page"},
      {c + "term A | COM:0\n", "has no such page"},
      {c + "term A | MAT:1\n", "no category for MAT"},
      {c + "term A | COM9\n", "FILE:PAGE expected"},
      {c + "term A |\n", "without page references"},
      {c + "term " + std::string(39, 'z') + "\n", "longer than 38"},
      {c + "term B\nterm A\n", "out of alphabetical order"},
      {c + "term  sub | COM:1\n", "a subterm before the first term"},
      {"category General help = QOR 0\nterm A\n", "three categories before the first term"},
      {"category A very long category name = QOR 0\n", "more than 20 characters"},
      {"category G = NONE 0\n", "no help source NONE"},
      {"category G = QOR 0\ncategory H = COM 3\ncategory I = ADV 200\n", "overlap"},
      {c + "term A\ncategory J = QOR 0\n", "a category after the first term"},
  };
  for (const auto& x : cases) {
    SCOPED_TRACE(x.why);
    qor_tools::adv_index index;
    std::string error;
    EXPECT_FALSE(qor_tools::parse_advisor_index(x.index, qor_test::fixture_help(), index, error));
    EXPECT_NE(error.find(x.why), std::string::npos) << error;
  }
}

TEST(AdvisorWriter, LaysOutTextsForTheScreen) {
  adv_image m = fixture_image("question START\ntext First row.\ntext Second row.\nanswer Go -> C_T\n"
                              "answer Went -> C_T\nanswer Go -> C_T\nconclusion C_T\ntitle TITLE\ntask TTEST\n"
                              "line TTEST here\nline\nline A longer line of the box.\n",
                              fixture_index("term A\nterm Aa | COM:2 QOR:1 ADV:4\n"));
  // Each text line is one row of 76 columns; equal answers share a place.
  EXPECT_EQ(std::string(m.question_text.c_str()), std::string("First row.") + std::string(66, ' ') + "Second row.");
  // Answers 0 and 2 are both "Go", so they point at the same bytes of the pool although they are
  // separate answers.
  EXPECT_EQ(m.questions[0].answer[0].text_offset, m.questions[0].answer[2].text_offset);
  // The box: two columns of margin, centred on a 25-line screen.
  const auto& box = m.conclusions[0];
  // The longest line has 25 characters, and the two border columns and the margin add 4. The
  // height is the three lines, the empty one included, plus two border rows.
  EXPECT_EQ(box.width, 25 + 4);
  EXPECT_EQ(box.height, 5);
  // The column is (80 - 29) / 2 + 1 = 26, with the half dropped. The row is centred over 24 rows,
  // which keeps row 25 free: (24 - 5) / 2 + 1 = 10.
  EXPECT_EQ(box.left_col, (80 - 29) / 2 + 1);
  EXPECT_EQ(box.top_row, (24 - 5) / 2 + 1);
  EXPECT_EQ(box.title, " TITLE ");
  // References keep the order of the source line and are not sorted: COM:2 gives 102, QOR:1 gives
  // 1 and ADV:4 gives 204.
  EXPECT_EQ(m.page_refs, (std::vector<int16_t>{102, 1, 204}));
  EXPECT_EQ(m.entries[0].ref_count, 0);
  EXPECT_EQ(m.ranges[2][0], (std::pair<int16_t, int16_t>{201, 204}));
}

TEST(AdvisorWriter, TheBuilderRefusesABadTreeAndWritesNothing) {
  qor_test::temp_dir dir;
  std::filesystem::create_directory("help");
  // Each help source has a single page, so COM:1 is a valid reference and COM:2 is the first one
  // past the end.
  write_file("help/QOR.txt", "%module\n%page\nHELP one\n");
  write_file("help/COM.txt", "%module\n%page\nHELP one\n");
  write_file("help/ADV.txt", "%module\n%page\nHELP one\n");
  write_file("index.txt", fixture_index("term A | COM:1\n"));
  write_file("tree.txt", qor_test::kFixtureTree);
  std::string advmake = std::string(QOR_BUILD_DIR) + "/tools/advmake";
  if (!std::filesystem::exists(advmake)) GTEST_SKIP() << "advmake was not built";
  // The good run comes first. It shows that the sources and the command line work, so the failures
  // below can be put down to the one input changed for each.
  EXPECT_EQ(std::system((advmake + " tree.txt index.txt help good.adv 2>/dev/null").c_str()), 0);
  EXPECT_TRUE(qor_test::file_present("good.adv"));
  write_file("tree.txt", replace(qor_test::kFixtureTree, "answer No -> C_MWU", "answer No -> START"));
  EXPECT_NE(std::system((advmake + " tree.txt index.txt help bad.adv 2>/dev/null").c_str()), 0);
  EXPECT_FALSE(qor_test::file_present("bad.adv"));
  // The valid tree is put back so that the index alone is at fault. The output name can be used
  // again because the refused run before left no file under it.
  write_file("tree.txt", qor_test::kFixtureTree);
  write_file("index.txt", fixture_index("term A | COM:2\n"));
  EXPECT_NE(std::system((advmake + " tree.txt index.txt help bad.adv 2>/dev/null").c_str()), 0);
  EXPECT_FALSE(qor_test::file_present("bad.adv"));
}
