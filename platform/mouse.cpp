// The mouse as the program polls it, as it polled the DOS driver: buttons
// (1 left, 2 right) and a position in driver units of 8 per character cell.
// On a terminal the decoder keeps the state from the terminal's reports;
// headless, tests queue states with mouse_inject and each wait takes the
// next one.
#include <deque>

#include "platform/internal.h"
#include "platform/platform.h"
#include "platform/terminal.h"

namespace plat {
namespace {

struct mouse_sample {
  int buttons = 0, x = 0, y = 0;
};

struct mouse_record {
  mouse_sample now;                   // the state the program last looked at
  std::deque<mouse_sample> injected;  // headless: the states tests queued
  bool injected_present = false;      // headless: a test made the mouse present
};
mouse_record mouse;

mouse_sample terminal_sample() {
  mouse_sample s;
  term::mouse_state(s.buttons, s.x, s.y);
  return s;
}

}  // namespace

bool mouse_present() { return headless() ? mouse.injected_present : term::mouse_capable(); }

void mouse_state(int& buttons, int& x, int& y) {
  if (!headless() && term::mouse_capable()) mouse.now = terminal_sample();
  buttons = mouse.now.buttons;
  x = mouse.now.x;
  y = mouse.now.y;
}

void mouse_enable(bool on) {
  if (!headless()) term::mouse_enable(on);
}

// A terminal cannot move the user's pointer: after the reset it stays where
// it was last reported, and that is where movement is measured from.
void mouse_reset() {}

bool mouse_take_injected() {
  if (mouse.injected.empty()) return false;
  mouse.now = mouse.injected.front();
  mouse.injected.pop_front();
  return true;
}

// Something new for the program to look at: the wait ends, and the
// program's next look at the state takes it.
bool mouse_changed_since_wait() {
  if (headless() || !term::mouse_capable()) return false;
  return term::mouse_pending();
}

bool mouse_wait(int timeout_ms) {
  if (headless()) return mouse_take_injected();
  if (!term::mouse_capable()) return false;
  if (mouse_changed_since_wait()) return true;
  terminal_wait(timeout_ms);
  return mouse_changed_since_wait();
}

void mouse_inject(int buttons, int x, int y) {
  mouse.injected.push_back({buttons & 3, x, y});
  mouse.injected_present = true;
}

void mouse_remove() { mouse = {}; }

}  // namespace plat
