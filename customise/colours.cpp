#include "customise/colours.h"

namespace qor {

const uint8_t kSchemeColours[kSchemes - 1][8] = {
    {0x70, 0x79, 0x74, 0x7F, 0x17, 0x07, 0x07, 0x07},  // A
    {0x30, 0x35, 0x34, 0x30, 0x13, 0x03, 0x07, 0x07},  // B
    {0x07, 0x02, 0x0E, 0x0C, 0x09, 0x70, 0x03, 0x07},  // C
    {0x03, 0x05, 0x04, 0x02, 0x30, 0x30, 0x03, 0x07},  // D
    {0x07, 0x0F, 0x0F, 0x07, 0x70, 0x70, 0x07, 0x07},  // MONO
};

namespace {
constexpr int kMonoLow = 7;
constexpr int kMonoHigh = 15;
constexpr int kMonoStep = 8;
}  // namespace

int next_colour(int value, int n, int background, bool monochrome) {
  if (monochrome) {
    // 16 would be a background bit: past 15 the step starts again at 7.
    value += kMonoStep;
    return value > kMonoHigh ? kMonoLow : value;
  }
  if (n < 2) return 0;
  auto wrap = [n](int v) { return v >= n ? 0 : v; };
  value = ((value % n) + n) % n;
  // The background is passed over after the wrap, so that 0 is skipped too
  // when it is the background.
  value = wrap(value + 1);
  if (value == background) value = wrap(value + 1);
  return value;
}

int mono_colour_adjust(int value) {
  if (value == 9) return 10;
  if (value == 1) return 2;
  return value;
}

colour_items split_colours(const uint8_t* table, bool monochrome) {
  colour_items c{};
  // Every foreground keeps its own four bits; the backgrounds of active
  // text, active keys and frames are the normal text's, and no background
  // keeps the blink bit.
  c.normal = table[1] & 0x0F;
  c.background = (table[1] & 0x70) >> 4;
  c.active_text = table[2] & 0x0F;
  c.active_keys = table[3] & 0x0F;
  c.frames = table[4] & 0x0F;
  c.window_frame = table[5] & 0x0F;
  c.window_background = (table[5] & 0x70) >> 4;
  if (monochrome) {
    c.normal = mono_colour_adjust(c.normal);
    c.frames = mono_colour_adjust(c.frames);
  }
  return c;
}

void compose_colours(const colour_items& c, uint8_t* table) {
  const int b = (c.background * 16) % 128;
  table[1] = static_cast<uint8_t>(c.normal + b);
  table[2] = static_cast<uint8_t>(c.active_text + b);
  table[3] = static_cast<uint8_t>(c.active_keys + b);
  table[4] = static_cast<uint8_t>(c.frames + b);
  table[6] = static_cast<uint8_t>((c.normal * 16 + c.background) % 128);
  const int w = (c.window_background * 16) % 128;
  table[8] = static_cast<uint8_t>(w);
  table[5] = static_cast<uint8_t>(c.window_frame + w);
}

}  // namespace qor
