// The customiser's colours: the six schemes, the step from one colour to
// the next, and the split of the colour table into the screen's colour
// items and back.
#pragma once

#include <cstdint>

namespace qor {

constexpr int kSchemes = 6;
constexpr int kSchemeMono = 5;
constexpr int kSchemeUser = 6;
// Slot bytes 1..8 of schemes 1..5 (A, B, C, D, MONO); scheme 6 (USER) is
// the colour table as the pass found it.
extern const uint8_t kSchemeColours[kSchemes - 1][8];

// The foreground after value: on a monochrome display 7 and 15 alternate
// (value + 8, 7 past 15); in colour the next of n colours, wrapping to 0,
// passing over the background.
int next_colour(int value, int n, int background, bool monochrome);
// 9 becomes 10 and 1 becomes 2.
int mono_colour_adjust(int value);

// The colour items: foregrounds of normal text, active text, active keys
// and frames; the general background; the window foreground and
// background.  A background is 0..7, as the attribute stores it.
struct colour_items {
  int normal, active_text, active_keys, frames;  // 0..15
  int background;                                // 0..7
  int window_frame;                              // 0..15
  int window_background;                         // 0..7
};
colour_items split_colours(const uint8_t* table, bool monochrome);
// Slots 1..6 and 8 from the items; slot 7 is left alone.
void compose_colours(const colour_items& items, uint8_t* table);

}  // namespace qor
