// The mouse: the terminal's reports, or a test's mouse.
#include "platform/internal.h"
#include "platform/platform.h"
#include "platform/terminal.h"

namespace plat {
namespace {

bool g_injected = false;
int g_buttons = 0, g_x = 0, g_y = 0;

}  // namespace

bool mouse_present() { return g_injected || (!headless() && term::mouse_capable()); }

void mouse_state(int& buttons, int& x, int& y) {
  if (g_injected) {
    buttons = g_buttons;
    x = g_x;
    y = g_y;
  } else if (!headless()) {
    term::mouse_state(buttons, x, y);
  } else {
    buttons = x = y = 0;
  }
}

void mouse_enable(bool on) {
  if (!headless()) term::mouse_enable(on);
}

void mouse_inject(int buttons, int x, int y) {
  g_injected = true;
  g_buttons = buttons;
  g_x = x;
  g_y = y;
}

void mouse_reset() {
  g_injected = false;
  g_buttons = g_x = g_y = 0;
}

}  // namespace plat
