#pragma once

namespace qor {

// The customiser leaves this much DOS memory free and takes exactly its
// work space.
constexpr unsigned kCustomiserReserveParagraphs = 2048;
constexpr unsigned kCustomiserWorkParagraphs = 1560;

// The start and the first pass of the settings screen (drawn, before its
// first key).
void qor_cus_start();
int qor_cus_main();

}  // namespace qor
