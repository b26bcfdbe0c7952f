// The terminal input decoder on arbitrary bytes: never reads past them,
// takes everything when nothing more will come, and gives the same words
// and mouse reports whether the bytes arrive at once or one at a time; with
// and without a terminal's own key strings (some of them prefixes of
// others and of the built-in sequences); and the mouse state the reports
// leave always lies on the screen.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/term_keys.h"

namespace {

using plat::term::Key;

bool same(const std::vector<plat::term::MouseReport>& a, const std::vector<plat::term::MouseReport>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].code != b[i].code || a[i].release != b[i].release || a[i].column != b[i].column ||
        a[i].row != b[i].row)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  plat::term::KeyContext ctx;
  ctx.erase = data[0] & 1 ? 0x08 : 0x7F;
  if (data[0] & 2) {
    ctx.terminfo = {
        {"\x1b[M", Key::F1, 0},   {"\x1bp", Key::F2, 0},       {"\x1bpq", Key::F3, 0},
        {"\x1b[1;5", Key::Ins, 0}, {"\x1b\t", Key::BackTab, 0}, {"\x1b[<", Key::Del, 0},
        {"\x1b[5D", Key::Left, plat::term::kModCtrl},        {"\x7f", Key::Up, 0},
        {"", Key::Down, 0},
    };
  }
  int rows = data[0] & 4 ? 50 : 25;
  ++data;
  --size;
  std::vector<uint16_t> whole;
  std::vector<plat::term::MouseReport> whole_mice;
  size_t taken = plat::term::decode(data, size, true, ctx, whole, &whole_mice);
  if (taken != size) std::abort();

  // Byte by byte, as a slow line delivers them, settling only at the end.
  std::vector<uint8_t> buffer;
  std::vector<uint16_t> trickled;
  std::vector<plat::term::MouseReport> trickled_mice;
  for (size_t i = 0; i < size; ++i) {
    buffer.push_back(data[i]);
    size_t t = plat::term::decode(buffer.data(), buffer.size(), false, ctx, trickled, &trickled_mice);
    if (t > buffer.size()) std::abort();
    buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(t));
  }
  plat::term::decode(buffer.data(), buffer.size(), true, ctx, trickled, &trickled_mice);
  if (trickled != whole || !same(trickled_mice, whole_mice)) std::abort();

  plat::term::MouseState mouse;
  for (const plat::term::MouseReport& r : whole_mice) {
    plat::term::apply_mouse(mouse, r, 80, rows);
    if (mouse.buttons < 0 || mouse.buttons > 3 || mouse.x < 0 || mouse.x > 79 * 8 || mouse.y < 0 ||
        mouse.y > (rows - 1) * 8 || mouse.x % 8 != 0 || mouse.y % 8 != 0)
      std::abort();
  }
  return 0;
}
