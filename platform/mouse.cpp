// The mouse as the program polls it: buttons and a position in driver units
// (8 per character cell).  The terminal decoder reports xterm SGR mouse
// events through mouse_report; headless, tests queue states with
// mouse_inject and each wait takes the next one.
#include <deque>

#include "platform/internal.h"
#include "platform/platform.h"

namespace plat {
namespace {

struct mouse_sample {
  int buttons = 0, x = 0, y = 0;
};

mouse_sample g_now;
std::deque<mouse_sample> g_injected;
bool g_injected_present = false;
// The terminal's side: reporting switched on, and a state not yet seen by a
// wait.
bool g_terminal_reporting = false;
bool g_terminal_changed = false;

}  // namespace

bool mouse_present() { return headless() ? g_injected_present : g_terminal_reporting; }

void mouse_state(int& buttons, int& x, int& y) {
  buttons = g_now.buttons;
  x = g_now.x;
  y = g_now.y;
}

// A terminal cannot move the user's pointer: after the reset it stays where
// it was last reported, and that is where movement is measured from.
void mouse_reset() {}

bool mouse_take_injected() {
  if (g_injected.empty()) return false;
  g_now = g_injected.front();
  g_injected.pop_front();
  return true;
}

bool mouse_wait(int timeout_ms) {
  if (headless()) return mouse_take_injected();
  if (!g_terminal_reporting) return false;
  if (!g_terminal_changed) terminal_wait(timeout_ms);
  bool changed = g_terminal_changed;
  g_terminal_changed = false;
  return changed;
}

bool mouse_changed_since_wait() {
  bool changed = g_terminal_changed;
  g_terminal_changed = false;
  return changed;
}

void mouse_report(int buttons, int x, int y) {
  g_now = {buttons & 3, x, y};
  g_terminal_changed = true;
}

void set_mouse_reporting(bool on) { g_terminal_reporting = on; }

void mouse_inject(int buttons, int x, int y) {
  g_injected.push_back({buttons & 3, x, y});
  g_injected_present = true;
}

void mouse_remove() {
  g_injected.clear();
  g_injected_present = false;
  g_now = {};
}

}  // namespace plat
