#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "library/dos.h"
#include "library/fields.h"
#include "library/keys.h"
#include "library/screen.h"
#include "library/state.h"
#include "library/varlist.h"
#include "library/windows.h"
#include "platform/platform.h"
#include "support/fixture.h"

using namespace qor;
using namespace std::string_literals;
using qor_test::screen_row;
using qor_test::screens_at_waits;
using qor_test::script_keys;

namespace {

const std::string kRight("\0\x4D", 2), kIns("\0\x52", 2), kEsc("\x1b");

// Pads the text with blanks and puts the marker in the last position, so one position fewer than
// max_length can be typed into. field("abcd", 5) is full.
std::string field(const char* text, int max_length) {
  std::string s(text);
  s.resize(static_cast<size_t>(max_length), ' ');
  s[static_cast<size_t>(max_length) - 1] = kFieldMarker;
  return s;
}

}  // namespace

class Fields : public qor_test::screen_test {
 protected:
  void SetUp() override {
    screen_test::SetUp();
    reset_field_editors();
  }
  // Edits text until the field ends; gives the ending key.
  int edit(std::string& text, const std::string& keys, int mode = -1, int shown = 0, int cursor = 1) {
    script_keys(keys);
    int key = 0, end = 0;
    int max = static_cast<int>(text.size());
    edit_field(mode, key, 5, 10, text.data(), max, shown ? shown : max, cursor, end);
    end_ = end;
    cursor_ = cursor;
    return key;
  }
  int end_ = 0, cursor_ = 0;
};

TEST_F(Fields, ALongFieldWrapsOntoTheNextRows) {
  std::string text = field("abcdefghijklmno", 20);
  // Move to position 11 with Right keys, then look where the cursor stands.
  std::string keys;
  // Ten Right keys take the cursor from 1 to 11, which is the first column of the second row when
  // ten are shown. With the Enter that makes the eleven waits checked below.
  for (int i = 0; i < 10; ++i) keys += kRight;
  edit(text, keys + "\r", 0, 10);
  const auto& at = screens_at_waits();
  ASSERT_GE(at.size(), 11u);
  EXPECT_EQ(screen_row(5).substr(9, 10), "abcdefghij");
  // Drawn up to one past the end, then the marker at the field's end.
  EXPECT_EQ(screen_row(6).substr(9, 10), "klmno  \0\0\x11"s);
  EXPECT_EQ(cursor_, 11);
}

TEST_F(Fields, OverwriteAtTheStartMovesTheEndAsTheEditorAlwaysHas) {
  field_editors.insert_mode = false;
  std::string text = field("XYZ", 10);
  EXPECT_EQ(edit(text, "A\r", 0), 13);
  EXPECT_EQ(text.substr(0, 3), "AYZ");
  EXPECT_EQ(end_, 5);
}

TEST_F(Fields, TheFirstKeyReplacesTheTextUnlessAMoveCameFirst) {
  std::string text = field("hello", 10);
  edit(text, "x\r");
  EXPECT_EQ(text.substr(0, 6), "x     ");
  text = field("hello", 10);
  // The Right key counts as a move, so x is inserted behind the h and the text is kept.
  edit(text, kRight + "x\r");
  EXPECT_EQ(text.substr(0, 6), "hxello");
}

TEST_F(Fields, EditingKeys) {
  struct {
    const char* name;
    std::string keys;
    std::string result;
    int key;
  } cases[] = {
      {"backspace", "\0\x4F\b\r"s, "hell ", 13},
      {"del at start", "\0\x47\0\x53\r"s, "ello ", 13},
      {"ctrl-backspace", "\x7f" "ab\r", "ab   ", 13},
      {"esc restores", "\0\x4F" "abc\x1b"s, "hello", 27},
      {"ctrl-enter", "\n", "hello", 0x0A00},
      {"up ends as enter", "\0\x48"s, "hello", 13},
      {"f3 ends", "\0\x3D"s, "hello", 0x3D00},
      {"tab ends", "\t", "hello", 9},
  };
  for (const auto& c : cases) {
    std::string text = field("hello", 10);
    EXPECT_EQ(edit(text, c.keys, 0), c.key) << c.name;
    EXPECT_EQ(text.substr(0, 5), c.result) << c.name;
  }
  // Ins toggles the mode and ends the call with its key.
  std::string text = field("hello", 10);
  EXPECT_EQ(edit(text, kIns, 0), 0x5200);
  EXPECT_FALSE(field_editors.insert_mode);
}

// Ctrl-Backspace empties the field on the screen too: none of the old text
// stays beside the cursor, also where a file-name field refills itself.
TEST_F(Fields, CtrlBackspaceLeavesNoOldTextOnTheScreen) {
  std::string text = field("/nonexistent", 20);
  edit(text, "\x7f\x1b", 0);  // the waits: at entry, after Ctrl-Backspace
  ASSERT_GE(screens_at_waits().size(), 2u);
  EXPECT_EQ(screens_at_waits()[0][4].substr(9, 12), "/nonexistent");
  EXPECT_EQ(screens_at_waits()[1][4].substr(9, 13), std::string(13, ' '));

  // With a blank data path the refilled field holds just the pattern *.qor.
  std::memset(path_settings.data_path, ' ', 31);
  int file_end = 0;
  hot_key_context.file_field_end = &file_end;
  text = field("LONGNAME.QOR", 20);
  edit(text, "\x7f\x1b", 0);
  ASSERT_GE(screens_at_waits().size(), 2u);
  EXPECT_EQ(screens_at_waits()[1][4].substr(9, 13), "*.qor" + std::string(8, ' '));
  // The pointer refers to a local variable, so it is cleared before that variable goes away.
  hot_key_context.file_field_end = nullptr;
}

TEST_F(Fields, AVariablePickedWithF10EndsTheFieldAsEnter) {
  std::string names = "AGE     INCOME  ";
  hot_key_context.variable_names = names.c_str();
  shared_state.variable_count = 2;
  int field_end = 0;
  hot_key_context.variable_field_end = &field_end;
  install_variable_picker();  // as every program's start-up does
  std::string text = field("", 10);
  // F10, Right to the second name, Enter: the reader hands out 0, 0.
  EXPECT_EQ(edit(text, "\0\x44\0\x4D\r"s, 0), 13);
  EXPECT_EQ(text.substr(0, 4), "  2 ");
  hot_key_context.variable_field_end = nullptr;
}

TEST_F(Fields, AFullFieldDropsItsLastCharacterOnInsert) {
  std::string text = field("abcd", 5);  // four positions usable
  // Home, then Z in front of abcd. The field has room for four characters, so the d falls out and
  // the marker stays in place.
  edit(text, "\0\x47" "Z\r"s, 0);
  EXPECT_EQ(text.substr(0, 4), "Zabc");
  EXPECT_EQ(end_, 5);
}

TEST_F(Fields, AFileNameFieldStartsFromTheDataPath) {
  std::memset(path_settings.data_path, ' ', 31);
  std::memcpy(path_settings.data_path, "/d/", 3);
  int file_end = 0;
  hot_key_context.file_field_end = &file_end;
  std::string text = field("", 20);
  edit(text, "\x1b", 0);
  EXPECT_EQ(screens_at_waits().front()[4].substr(9, 8), "/d/*.qor");
  EXPECT_EQ(text.substr(0, 8), "        ");  // Esc gives back the text of the entry
  // A pattern already in the field is kept and gets the path in front of it; *.qor is filled in
  // for an empty field only.
  text = field("*.abc", 20);
  edit(text, "\x1b", 0);
  EXPECT_EQ(screens_at_waits().front()[4].substr(9, 8), "/d/*.abc");
}

TEST_F(Fields, TheJobHeaderDialogStaysOpenAcrossIns) {
  char header[80], text[80];
  std::memset(header, ' ', sizeof header);
  std::memcpy(header, "Old", 3);
  // Ins ends the inner edit call, so the dialog has to start it again for End and X to reach the
  // text. OldX shows that the text survived the restart.
  script_keys(kIns + "\0\x4F" "X\r"s);
  EXPECT_EQ(enter_job_header(10, header, text, nullptr), 0);
  EXPECT_EQ(std::string(text, 4), "OldX");
  EXPECT_EQ(text[77], ' ');
  EXPECT_EQ(screens_at_waits().front()[9].substr(1, 15), " Enter header: ");
  EXPECT_EQ(window_stack.depth, 1);
}

class NumberFields : public Fields {
 protected:
  void SetUp() override {
    Fields::SetUp();
    variant.build = side::module;
    program_code = 28;
  }
};

TEST_F(NumberFields, IntegersOutsideSixteenBitsAreRefused) {
  for (auto [typed, text] : {std::pair<const char*, const char*>{"40000", " TOO  LARGE "}, {"-32768", " TOO  SMALL "}}) {
    // The first Enter is refused and leaves the field open, Ctrl-Backspace empties it, and 12 is
    // then accepted. -32768 counts as too small although sixteen bits can hold it.
    script_keys(std::string(typed) + "\r" + "\x7f" "12\r");
    float value = 0;
    int32_t number = 5;
    int cursor = 1, end = 8;
    EXPECT_EQ(enter_integer(5, 10, 8, cursor, end, false, 0, 0, 0, 7, 10, 0, value, number), 0);
    EXPECT_EQ(number, 12);
    bool shown = false;
    // The message is looked for in the screens of all waits, because it need not stay visible
    // until the last one.
    for (const auto& rows : screens_at_waits()) shown |= rows[6].substr(9, 12) == text;
    EXPECT_TRUE(shown) << text;
  }
}

// The refused value is offered again right-aligned up to the marker, so
// that its drawing covers the accepted value shown one column further right.
TEST_F(NumberFields, ARefusedIntegerIsOfferedAgainOverTheWholeField) {
  struct {
    const char* typed;
    const char* offered;
  } cases[] = {{"40000", "  40000\x11"}, {"-32768", " -32768\x11"}, {"99999", "  99999\x11"}};
  for (const auto& c : cases) {
    script_keys(std::string(c.typed) + "\r" + kEsc);
    float value = 0;
    int32_t number = 5;
    int cursor = 1, end = 8;
    EXPECT_EQ(enter_integer(5, 10, 8, cursor, end, false, 0, 0, 0, 7, 10, 0, value, number), 1);
    // The screen as the Esc was read.
    EXPECT_EQ(screens_at_waits().back()[4].substr(9, 8), c.offered) << c.typed;
  }
}

TEST_F(NumberFields, AValueLabelBetweenApostrophesGivesItsValue) {
  // A file with one variable whose value 1 carries the label MALE: the
  // count at 0, the offset at 2, the entries from 6.
  std::string file(6 + 28, '\0');
  int32_t offset = 0;
  // Each entry is 14 bytes: a 4-byte value, an 8-byte label and 2 bytes left zero. The first
  // starts at 6 and the second at 20, so their labels lie at 10 and 24. The offset of 0 is counted
  // from the start of the entries.
  file[0] = 2;  // two labels
  std::memcpy(&file[2], &offset, 4);
  float one = 1.0f, two = 2.0f;
  std::memcpy(&file[6], &one, 4);
  std::memcpy(&file[10], "MALE    ", 8);
  std::memcpy(&file[20], &two, 4);
  std::memcpy(&file[24], "FEMALE  ", 8);
  qor_test::write_file("labels.bin", file);
  value_label_source.handle = file_open("labels.bin");
  value_label_source.counts_at = 0;
  value_label_source.offsets_at = 2;
  value_label_source.entries_at = 6;
  value_label_source.variables = 1;
  // Case does not matter in a label, the closing apostrophe may be missing and blanks may come
  // first. Text without an apostrophe is read as a number.
  struct {
    std::string typed;
    float value;
  } cases[] = {{"'male'", 1.0f}, {"'female", 2.0f}, {"  'Male", 1.0f}, {"2.5", 2.5f}};
  for (const auto& c : cases) {
    script_keys(c.typed + "\r");
    float value = 9;
    int32_t variable = 1;
    int cursor = 1, end = 12;
    EXPECT_EQ(edit_number_field(5, 10, 12, cursor, end, true, 0, 0, 0, 7, 10, 2, value, variable), 0) << c.typed;
    EXPECT_EQ(value, c.value) << c.typed;
  }
  // An unknown label keeps the field open with its message.
  script_keys("'other\r\x1b");
  float value = 9;
  int32_t variable = 1;
  int cursor = 1, end = 12;
  // Esc leaves the field with result 1, and the value keeps the 9 it had on entry.
  EXPECT_EQ(edit_number_field(5, 10, 12, cursor, end, true, 0, 0, 0, 7, 10, 2, value, variable), 1);
  EXPECT_EQ(value, 9.0f);
  EXPECT_EQ(screens_at_waits().back()[6].substr(9, 12), "  Correct it");
  file_close(value_label_source.handle);
}

// F1 in a real field of a variable opens the review of the variable's
// values: a value picked there is taken and shown, the variable's number
// made negative; a review left without a choice goes back to the field; a
// window save area without room for the review gives a beep and message 19
// instead, and the field goes on.
TEST_F(NumberFields, F1ReviewsTheValuesOfTheFieldsVariable) {
  static int reviews = 0, answer = 0;
  review_all_values_hook = [](int variable, const char* name8, bool, uint8_t*, int32_t, int, int, int,
                              float& value) {
    ++reviews;
    value = variable == 2 && std::string(name8, 8) == "INCOME  " ? 7.5f : -1.0f;
    return answer;
  };
  std::string names = "AGE     INCOME  ";
  hot_key_context.variable_names = names.c_str();
  const std::string kF1("\0\x3B", 2);
  tone_factor = 1.0f;  // a beep sounds
  struct {
    const char* what;
    int answer;
    int area;  // bytes of the window save area
    int result, reviews;
    float value;
    int32_t number;
  } cases[] = {
      {"a value picked", 3, kWindowSaveAreaBytes, 0, 1, 7.5f, -2},
      {"no choice", 254, kWindowSaveAreaBytes, 1, 1, 9.0f, 2},
      {"no room", 3, 3000, 1, 0, 9.0f, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    record_window_save_area(window_save_area, c.area);
    reviews = 0;
    answer = c.answer;
    long tones = plat::tone_count();
    script_keys(kF1 + kEsc + kEsc);  // the message of no room waits for a key
    float value = 9;
    int32_t variable = 2;
    int cursor = 1, end = 12;
    EXPECT_EQ(edit_number_field(5, 10, 12, cursor, end, true, 0, 0, 0, 7, 10, 2, value, variable), c.result);
    EXPECT_EQ(reviews, c.reviews);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(variable, c.number);
    if (c.result == 0) {
      EXPECT_EQ(screen_row(5).substr(9, 12), "        7.50");
    }
    bool warned = false;
    for (const auto& rows : screens_at_waits())
      for (const auto& row : rows) warned |= row.find(" Insufficient space for next window ") != std::string::npos;
    EXPECT_EQ(warned, c.area < 3840);
    EXPECT_EQ(plat::tone_count() > tones, c.area < 3840);
  }
  record_window_save_area(window_save_area, kWindowSaveAreaBytes);
}
