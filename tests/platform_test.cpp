#include <gtest/gtest.h>

#include "platform/keymap.h"
#include "platform/platform.h"
#include "platform/poll_gate.h"

TEST(Keymap, UsLayoutScanCodes) {
  EXPECT_EQ(plat::key_word_for_char('a'), 0x1E61);
  EXPECT_EQ(plat::key_word_for_char(3), 0x2E03);
  EXPECT_EQ(plat::key_word_for_char(13), 0x1C0D);
  EXPECT_EQ(plat::key_word_for_char(27), 0x011B);
}

// A peek with an empty FIFO asks the terminal at most once per interval,
// and at once whenever input already came in.
TEST(PollGate, AsksOncePerIntervalUnlessInputIsHeld) {
  struct step {
    int64_t now_ns;
    bool held;
    bool asks;
  };
  const step steps[] = {
      {5'000'000, false, true},   // the first peek asks
      {5'000'000, false, false},  // the same tick: not again
      {5'999'999, false, false},
      {5'400'000, true, true},    // bytes or keys held: at once
      {6'399'999, false, false},  // the interval counts from the last ask
      {6'400'000, false, true},
      {9'000'000, false, true},
      {1'000'000, false, true},   // a clock gone back never shuts the gate
  };
  plat::PollGate gate(1'000'000);
  for (const step& s : steps) EXPECT_EQ(gate.open(s.now_ns, s.held), s.asks) << s.now_ns << " " << s.held;
}
