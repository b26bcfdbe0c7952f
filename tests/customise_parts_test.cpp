// The customiser's parts on their own: the colour step and the split of
// the colour table, and the machine figures of the information box.
#include <gtest/gtest.h>

#include <string>

#include "customise/colours.h"
#include "customise/settings.h"
#include "customise/sysinfo.h"
#include "library/dos.h"
#include "platform/platform.h"
#include "support/customiser.h"

using namespace qor;

namespace {

TEST(CustomiserColours, TheForegroundStepPassesOverItsBackgroundAfterTheWrap) {
  struct {
    int value, background, next;
  } cases[] = {
      {6, 7, 8},    // 7 is the background
      {15, 7, 0},
      {0, 7, 1},
      {15, 0, 1},   // the wrap to 0 lands on the background 0: passed over
      {14, 15, 0},  // 15 is the background, and 16 wraps to 0
      {3, 5, 4},
      {-3, 7, 14},  // a value out of range steps from its remainder
  };
  for (const auto& c : cases) {
    EXPECT_EQ(next_colour(c.value, 16, c.background, false), c.next) << c.value << " on " << c.background;
    EXPECT_NE(next_colour(c.value, 16, c.background, false), c.background);
  }
}

TEST(CustomiserColours, TheMonochromeStepWrapsAfter15) {
  struct {
    int value, next;
  } cases[] = {{7, 15}, {15, 7}, {8, 7}, {0, 8}, {1, 9}, {2, 10}};
  for (const auto& c : cases) EXPECT_EQ(next_colour(c.value, 16, 0, true), c.next) << c.value;
  for (int v = 0; v <= 15; ++v) EXPECT_LE(next_colour(v, 16, 0, true), 15);
}

TEST(CustomiserColours, MonoAdjustMovesNineAndOne) {
  EXPECT_EQ(mono_colour_adjust(9), 10);
  EXPECT_EQ(mono_colour_adjust(1), 2);
  EXPECT_EQ(mono_colour_adjust(7), 7);
  EXPECT_EQ(mono_colour_adjust(15), 15);
}

TEST(CustomiserColours, SplitAndComposeKeepEveryBackgroundAsStored) {
  // The defaults come back as they are, with slot 8 the window background.
  uint8_t table[9] = {0, 0x70, 0x79, 0x74, 0x7F, 0x17, 0x07, 0x07, 0x07};
  colour_items c = split_colours(table, false);
  EXPECT_EQ(c.normal, 0);
  EXPECT_EQ(c.background, 7);
  EXPECT_EQ(c.active_text, 9);
  EXPECT_EQ(c.window_frame, 7);
  EXPECT_EQ(c.window_background, 1);
  uint8_t out[9] = {0, 0, 0, 0, 0, 0, 0, 0x55, 0};
  compose_colours(c, out);
  const uint8_t expected[9] = {0, 0x70, 0x79, 0x74, 0x7F, 0x17, 0x07, 0x55, 0x10};
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(out[k], expected[k]) << "slot " << k;
  // A blinking background, or an active text on a background of its own,
  // takes the normal background without the blink bit: what the screen
  // shows and what is stored agree.
  uint8_t damaged[9] = {0, 0xF1, 0x2E, 0x74, 0x7F, 0x9C, 0x07, 0x07, 0x07};
  c = split_colours(damaged, false);
  EXPECT_EQ(c.background, 7);
  EXPECT_EQ(c.active_text, 0xE);
  EXPECT_EQ(c.window_background, 1);
  compose_colours(c, out);
  EXPECT_EQ(out[1], 0x71);
  EXPECT_EQ(out[2], 0x7E);
  EXPECT_EQ(out[5], 0x1C);
  // On a monochrome display normal text and frames are adjusted.
  uint8_t mono[9] = {0, 0x09, 0x0F, 0x0F, 0x01, 0x70, 0x70, 0x07, 0x07};
  c = split_colours(mono, true);
  EXPECT_EQ(c.normal, 10);
  EXPECT_EQ(c.frames, 2);
  EXPECT_EQ(c.active_text, 15);
}

class CustomiserFigures : public qor_test::library_test {
 protected:
  void TearDown() override {
    plat::install_fake_ems(nullptr);
    plat::clear_extended_memory();
    library_test::TearDown();
  }
};

TEST_F(CustomiserFigures, ConventionalMemoryIsTheLargestFreeBlock) {
  struct {
    uint32_t paragraphs;
    int32_t bytes;
    const char* shown;
  } cases[] = {{40960, 655360, "  640kB"}, {36864, 589824, "  576kB"}, {100, 1600, "    1kB"}};
  for (const auto& c : cases) {
    plat::mem_reset(c.paragraphs);
    system_figures f;
    system_info(f);
    EXPECT_EQ(f.coprocessor, 1);
    EXPECT_EQ(f.conventional_bytes, c.bytes);
    draw_system_info(f, 25);
    EXPECT_EQ(qor_test::screen_row(21).substr(59, 19), std::string("free conven:") + c.shown);
  }
  EXPECT_EQ(qor_test::screen_row(20).substr(59, 17), "co-processor: YES");
}

TEST_F(CustomiserFigures, ExtendedMemoryIsTheSystemsClampedOrZeroWithoutTheService) {
  system_figures f;
  system_info(f);
  EXPECT_GE(f.extended_kb, 0);
  EXPECT_LE(f.extended_kb, 65535);
  plat::set_extended_memory(false, 1234);
  system_info(f);
  EXPECT_EQ(f.extended_kb, 0);
  plat::set_extended_memory(true, 3072);
  system_info(f);
  EXPECT_EQ(f.extended_kb, 3072);
  draw_system_info(f, 25);
  EXPECT_EQ(qor_test::screen_row(23).substr(64, 14), "extend: 3072kB");
}

TEST_F(CustomiserFigures, ExpandedMemoryOnlyFromAManagerOfVersionThreeOrLater) {
  system_figures f;
  system_info(f);
  EXPECT_EQ(f.expanded_bytes, 0);  // no manager on this machine
  struct {
    plat::FakeEms ems;
    int32_t bytes;
    const char* why;
  } cases[] = {
      {{true, 0, 0x32, 10, 20, 99, 99}, 10 * 16384, "3.2 counts pages with function 42h"},
      {{true, 0, 0x40, 99, 99, 12, 40}, 12 * 16384, "4.0 counts raw pages with function 5901h"},
      {{true, 0, 0x28, 10, 20, 10, 20}, 0, "2.8 is too old"},
      {{true, 0x80, 0x40, 10, 20, 10, 20}, 0, "status not working"},
      {{false, 0, 0x40, 10, 20, 10, 20}, 0, "no device EMMXXXX0"},
      {{true, 0, 0x40, 10, 20, -1, 20}, 0, "the count fails"},
      {{true, 0, 0x32, 40000, 40000, 0, 0}, 0, "a count of 32,768 or more"},
      {{true, 0, 0x00, 10, 20, 10, 20}, 0, "version 0"},
  };
  for (const auto& c : cases) {
    plat::install_fake_ems(&c.ems);
    system_info(f);
    EXPECT_EQ(f.expanded_bytes, c.bytes) << c.why;
  }
  plat::install_fake_ems(&cases[0].ems);
  system_info(f);
  draw_system_info(f, 25);
  EXPECT_EQ(qor_test::screen_row(22).substr(59, 19), "free expand:  160kB");
  EXPECT_EQ(std::string(yes_no_text(false)), " NO");
}

class CustomiserScreen : public qor_test::customiser_test {};

TEST_F(CustomiserScreen, TheInformationBoxShowsTheFiguresTakenBeforeTheWorkSpace) {
  plat::mem_reset(40960);
  EXPECT_EQ(run(""), -3);
  EXPECT_EQ(last_row(20).substr(59, 17), "co-processor: YES");
  EXPECT_EQ(last_row(21).substr(59, 19), "free conven:  640kB");
  EXPECT_EQ(last_row(22).substr(59, 19), "free expand:    0kB");
  EXPECT_EQ(last_row(19).substr(0, 3), "\xC9\xCD\xCD");
  // The package's own logo, notice and title, in our own words.
  EXPECT_EQ(last_row(20).substr(3, 11), "\xC9\xCD\xBB \xC9\xCD\xBB \xC9\xCD\xBB");
  EXPECT_EQ(last_row(23).substr(4, 22), "(c) the QOR developers");
  EXPECT_EQ(last_row(20).substr(29, 28), "  Q O R / 3   statistics    ");
  EXPECT_EQ(last_row(23).substr(29, 28), "  the QOR development team  ");
  EXPECT_EQ(last_row(15).substr(4, 40), " <cr>-OK   <esc>-undo changes   F9-help ");
  EXPECT_EQ(largest_free_block(), 40960u - 1560u);
}

}  // namespace
