// Steps of qor_com on a real terminal (see tmux.h) that several tests take.
#pragma once

#include <gtest/gtest.h>

#include "support/tmux.h"

namespace qor_test {

// From the editor, Esc to the pull-down, "v" to verify, and Enter on the
// clean result: the program verified and the box gone.  A failure carries
// the screen it stopped at.
inline ::testing::AssertionResult verify_cleanly_from_the_editor(Tmux& t) {
  if (!t.keys({"Escape"})) return ::testing::AssertionFailure() << "tmux refused Escape";
  if (!t.wait_for("v - Verify")) return ::testing::AssertionFailure() << t.last_screen();
  if (!t.text("v")) return ::testing::AssertionFailure() << "tmux refused v";
  if (!t.wait_for("O.K. No errors detected.")) return ::testing::AssertionFailure() << t.last_screen();
  if (!t.keys({"Enter"})) return ::testing::AssertionFailure() << "tmux refused Enter";
  if (!t.wait_gone("O.K. No errors detected.")) return ::testing::AssertionFailure() << t.last_screen();
  return ::testing::AssertionSuccess();
}

}  // namespace qor_test
