// How often a peek at the keyboard asks the terminal: a peek that finds
// nothing in the FIFO asks at once when input already came in (bytes or
// keys the reader holds), else only when the interval has passed since the
// last time it asked.  Loops that peek once per step (a break key checked
// per case read) so cost a clock read, not a system call, per step; a key
// typed is seen at most one interval later.
#pragma once

#include <cstdint>

namespace plat {

class PollGate {
 public:
  explicit PollGate(int64_t interval_ns) : interval_ns_(interval_ns) {}
  // now_ns from a monotonic clock; true: ask the terminal now.
  bool open(int64_t now_ns, bool input_held) {
    if (!input_held && asked_ && now_ns >= last_ns_ && now_ns - last_ns_ < interval_ns_) return false;
    asked_ = true;
    last_ns_ = now_ns;
    return true;
  }

 private:
  int64_t interval_ns_;
  int64_t last_ns_ = 0;
  bool asked_ = false;
};

}  // namespace plat
