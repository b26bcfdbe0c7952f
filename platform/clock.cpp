// The clock (local time, or QOR_NOW in tests) and the speaker.
#include <sys/time.h>

#include <cstdio>
#include <ctime>

#include "platform/internal.h"
#include "platform/platform.h"
#include "platform/terminal.h"

namespace plat {
namespace {
long g_tones = 0;
}

// A QOR_NOW that does not yield all six numbers is ignored, and the system clock is used instead.
DateTime now() {
  DateTime d{};
  std::string fixed = getenv_string("QOR_NOW");
  struct tm tm = {};
  int hundredths = 0;
  if (!fixed.empty() &&
      std::sscanf(fixed.c_str(), "%d-%d-%d %d:%d:%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                  &tm.tm_min, &tm.tm_sec) == 6) {
    // struct tm counts years from 1900 and months from 0, so 2024-03-05 becomes 124 and 2.
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    // Lets mktime work out daylight saving; the 0 left by the initialiser would shift summer
    // times.
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);  // normalises and gives the weekday
    localtime_r(&t, &tm);
  } else {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    std::time_t t = tv.tv_sec;
    localtime_r(&t, &tm);
    // Truncates, so 987654 microseconds give 98 and the result stays within 0 to 99.
    hundredths = static_cast<int>(tv.tv_usec / 10000);
  }
  d.year = tm.tm_year + 1900;
  d.month = tm.tm_mon + 1;
  d.day = tm.tm_mday;
  d.weekday = tm.tm_wday;
  d.hour = tm.tm_hour;
  d.minute = tm.tm_min;
  d.second = tm.tm_sec;
  d.hundredths = hundredths;
  return d;
}

void speaker_tone(int divisor, int duration) {
  (void)divisor;
  (void)duration;
  // Counted even when headless, where no bell sounds.
  ++g_tones;
  if (!headless()) term::bell();
}

long tone_count() { return g_tones; }

}  // namespace plat
