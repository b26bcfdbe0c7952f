// The only file that includes the terminfo header: its macros (bell, lines,
// columns, ...) would clash with names elsewhere.
#include "platform/term_caps.h"

#include <term.h>

#include <cstdlib>
#include <cstring>

namespace plat::term {
namespace {

bool g_loaded = false;
bool g_have_terminfo = false;

// A string capability without its padding ($<5>), or the fall-back when
// the description has none.
std::string string_cap(const char* name, const char* fallback) {
  if (!g_have_terminfo) return fallback;
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return fallback;
  std::string out;
  for (const char* p = s; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end) {
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

bool has_string_cap(const char* name) {
  if (!g_have_terminfo) return false;
  const char* s = tigetstr(name);
  return s != nullptr && s != reinterpret_cast<const char*>(-1);
}

bool starts_with(const char* s, const char* prefix) {
  return s && std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

TermSetup load_setup(int fd) {
  if (!g_loaded) {
    int err = 0;
    g_have_terminfo = setupterm(nullptr, fd, &err) == 0;  // OK
    g_loaded = true;
  }
  TermSetup t;
  const char* term = std::getenv("TERM");
  const char* colorterm = std::getenv("COLORTERM");
  bool truecolor = colorterm && *colorterm;
  if (g_have_terminfo) {
    int colors = tigetnum("colors");
    t.caps.colors = colors > 0 ? colors : 0;
  } else {
    t.caps.colors = 8;
  }
  if (truecolor && t.caps.colors < 16) t.caps.colors = 16;
  // The cursor shape: terminals that describe it, and the ones known to
  // take DECSCUSR whatever their description says.
  t.caps.cursor_shape = has_string_cap("Ss") || std::getenv("TMUX") != nullptr ||
                        starts_with(term, "xterm") || starts_with(term, "tmux");
  t.caps.hide_cursor = string_cap("civis", "\x1b[?25l");
  t.caps.show_cursor = string_cap("cnorm", "\x1b[?25h");
  t.enter = string_cap("smcup", "\x1b[?1049h");
  t.leave = string_cap("rmcup", "\x1b[?1049l");
  return t;
}

}  // namespace plat::term
