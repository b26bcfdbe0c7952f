#pragma once

namespace qor {

// The customiser leaves this much DOS memory free and takes exactly its
// work space.
constexpr unsigned kCustomiserReserveParagraphs = 2048;
constexpr unsigned kCustomiserWorkParagraphs = 1560;

// qor_cus's start routine and the first pass of the settings screen
// (drawn, before its first key).  The loop is customiser_key_loop.
void qor_cus_start();
// The program after the platform is up: its start routine, then its loop
// (as run_program runs them); it ends only through terminate_program.
void customise_main();

}  // namespace qor
