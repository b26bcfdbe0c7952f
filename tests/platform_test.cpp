#include <gtest/gtest.h>

#include "platform/keymap.h"
#include "platform/platform.h"

TEST(Keymap, UsLayoutScanCodes) {
  EXPECT_EQ(plat::key_word_for_char('a'), 0x1E61);
  EXPECT_EQ(plat::key_word_for_char(3), 0x2E03);
  EXPECT_EQ(plat::key_word_for_char(13), 0x1C0D);
  EXPECT_EQ(plat::key_word_for_char(27), 0x011B);
}
