// TABLES and BANNERS: program text to the keystroke stream, and their
// refusals with the cursor on the token.
#include <gtest/gtest.h>

#include <string>

#include "qpl/keywords.h"
#include "support/translators.h"

using namespace qor;
using namespace qor_test;

namespace {

using TablesTest = translator_test;

// Verifies TABLES and BANNERS programs and compares the exact keystroke bytes, the refusal message
// with its cursor, or the lists stored in the task record. The shared fixture resets the modules
// before each test and verifies one program at a time, writing a stream only when the program has
// passed. Stream cases cover how the number of BY lists, the output setting and PERCENTILES change
// the keys.
const std::string kF4Twice = kF4 + kF4;  // the output from off to the printer

TEST_F(TablesTest, ProgramsGiveTheirExactStreams) {
  // A list is typed with a blank and Enter, ALL as an asterisk and two Enters. Programs without
  // STOP end in Esc keys and "4": two Esc after TABLES, four after BANNERS with PERC.
  expect_streams({
      {"TABLES with PERCENTILES: the run of lists closed by one Enter",
       {"TABLES VARS 1-5 BY 6 BY 7 / PERCENT STOP"},
       kEsc + "t" + "cl" + "1-5 \r" + "6 \r" + "7 \r" + "\r" + "\r" + "t " + kRight + " \r"},
      {"TABLES of six lists: no closing Enter",
       {"TABLES VARS 1 BY 2 BY 3 BY 4 BY 5 BY 6 STOP"},
       kEsc + "t" + "cl" + "1 \r2 \r3 \r4 \r5 \r6 \r" + "\r"},
      {"TABLES of two lists, two Esc keys", {"TABLES VARS ALL BY 3"},
       kEsc + "t" + "cl" + "*\r\r" + "3 \r" + "\r" + "\r" + kEsc + kEsc + "4"},
      {"TABLES with the output on: p without Enter", {"PRINTER ON TABLES VARS 1 BY 2 STOP"},
       kEsc + "t" + kF4Twice + "cl1 \r2 \r" + "\r\r" + "p"},
      {"TABLES with a printer file", {"PRINTER FILE 'T' TABLES VARS 1 BY 2 / PERCENTILES STOP"},
       kEsc + "t" + kF4 + "cl1 \r2 \r\r\r" + "T.D\r\r" + "t " + kRight + " \r" + "p"},
      {"BANNERS with the output on", {"PRINTER ON BANNERS VARS ALL BY 3 STOP"},
       kEsc + "t" + kF4Twice + "b" + "*\r\r" + "3 \r" + "\r" + "p\r"},
      {"BANNERS with PERCENTILES, four Esc keys", {"BANNERS / VARS 1 BY 2 / PERC"},
       kEsc + "t" + "b1 \r2 \r\r" + kEsc + "t\r" + repeat_keys(kEsc, 4) + "4"},
  });
}

TEST_F(TablesTest, RefusalsPutTheCursorOnTheToken) {
  const std::string seven = "TABLES VARS 1 BY 2 BY 3 BY 4 BY 5 BY 6 BY 7";
  // The 1-based column of the last BY: offset 39 gives 40, and the expected cursor is one further,
  // at 41.
  const int sixth_by = static_cast<int>(seven.rfind("BY")) + 1;
  expect_refusals({
      {"TABLES without BY", {"TABLES VARS 1-5"}, 66, 2, 1},
      {"TABLES without VARS", {"TABLES ALL BY 2"}, 58, 1, 9},
      {"TABLES with another option", {"TABLES VARS 1 BY 2 / STANDARD"}, 38, 1, 23},
      {"TABLES without a BY list", {"TABLES VARS 1 BY"}, 30, 2, 1},
      {"TABLES with = after BY", {"TABLES VARS 1 BY = 2"}, 30, 1, 19},
      {"TABLES BY list error", {"TABLES VARS 1 BY 2 BY 4-4"}, 35, 1, 26},
      {"TABLES sixth BY left to the next statement", {seven}, 10, 1, sixth_by + 1},
      {"TABLES second option left to the next statement", {"TABLES VARS 1 BY 2 / PERC / PERC"}, 8, 1, 28},
      {"BANNERS without BY", {"BANNERS VARS 1"}, 66, 2, 1},
      {"BANNERS second BY left to the next statement", {"BANNERS VARS 1 BY 2 BY 3"}, 10, 1, 22},
      {"BANNERS with another option", {"BANNERS VARS 1 BY 2 / EXTENDED"}, 38, 1, 24},
  });
}

TEST_F(TablesTest, RecordsHoldTheListsInOrder) {
  ASSERT_EQ(verify({"TABLES VARS 1 BY 2 BY 3-4 BY ALL / PERCENTILES"}), 0);
  // Refers to a record in the task table, so no other program may be verified while it is in use.
  const task_record& t = task(0);
  EXPECT_EQ(t.lists[1].kind, list_items);
  EXPECT_EQ(t.lists[2].kind, list_items);
  EXPECT_EQ(t.lists[2].count, 2);
  EXPECT_EQ(t.lists[3].kind, list_all);
  // The first slot after the last BY list must stay empty.
  EXPECT_EQ(t.lists[4].kind, list_none);
  EXPECT_EQ(t.task_words[0], 1);
}

}  // namespace
