// The only file that includes the terminfo header: its macros (bell, lines,
// columns, ...) would clash with names elsewhere.
#include "platform/term_caps.h"

#include <term.h>

#include <cstdlib>
#include <cstring>

namespace plat::term {
namespace {

struct terminfo_state {
  bool loaded = false;         // setupterm was tried
  bool have_terminfo = false;  // and found a description
};
terminfo_state terminfo;

// A string capability without its padding ($<5>), or the fall-back when
// the description has none.
std::string string_cap(const char* name, const char* fallback) {
  if (!terminfo.have_terminfo) return fallback;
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
  if (!terminfo.have_terminfo) return false;
  const char* s = tigetstr(name);
  return s != nullptr && s != reinterpret_cast<const char*>(-1);
}

// The key capabilities the decoder takes from the description.  Function
// keys past F12 are left out: their numbering differs (xterm's kf13 is
// Shift-F1, rxvt's and the console's Shift-F3), and the built-in decoding
// knows what each terminal sends for them.
struct KeyCap {
  const char* name;
  Key key;
  int mods;
};

constexpr KeyCap kKeyCaps[] = {
    {"kcuu1", Key::Up, 0},    {"kcud1", Key::Down, 0}, {"kcuf1", Key::Right, 0},
    {"kcub1", Key::Left, 0},  {"khome", Key::Home, 0}, {"kend", Key::End, 0},
    {"kpp", Key::PgUp, 0},    {"knp", Key::PgDn, 0},   {"kich1", Key::Ins, 0},
    {"kdch1", Key::Del, 0},   {"kcbt", Key::BackTab, 0},
    {"kf1", Key::F1, 0},      {"kf2", Key::F2, 0},     {"kf3", Key::F3, 0},
    {"kf4", Key::F4, 0},      {"kf5", Key::F5, 0},     {"kf6", Key::F6, 0},
    {"kf7", Key::F7, 0},      {"kf8", Key::F8, 0},     {"kf9", Key::F9, 0},
    {"kf10", Key::F10, 0},    {"kf11", Key::F11, 0},   {"kf12", Key::F12, 0},
    // The shifted keys of the standard set.
    {"kHOM", Key::Home, kModShift}, {"kEND", Key::End, kModShift},
    {"kPRV", Key::PgUp, kModShift}, {"kNXT", Key::PgDn, kModShift},
    {"kIC", Key::Ins, kModShift},   {"kDC", Key::Del, kModShift},
    {"kLFT", Key::Left, kModShift}, {"kRIT", Key::Right, kModShift},
};

// The extended capabilities of modified cursor keys: the name and a digit
// 3..8, the terminals' modifier parameter (3 Alt ... 8 Ctrl-Alt-Shift).
struct ModifiedCap {
  const char* name;
  Key key;
};

constexpr ModifiedCap kModifiedCaps[] = {
    {"kUP", Key::Up},     {"kDN", Key::Down},   {"kRIT", Key::Right}, {"kLFT", Key::Left},
    {"kHOM", Key::Home},  {"kEND", Key::End},   {"kPRV", Key::PgUp},  {"kNXT", Key::PgDn},
    {"kIC", Key::Ins},    {"kDC", Key::Del},
};

std::vector<TermKey> key_strings() {
  std::vector<TermKey> keys;
  if (!terminfo.have_terminfo) return keys;
  auto add = [&](const char* name, Key key, int mods) {
    const char* s = tigetstr(name);
    if (s == nullptr || s == reinterpret_cast<const char*>(-1) || *s == '\0') return;
    keys.push_back(TermKey{s, key, mods});
  };
  for (const KeyCap& c : kKeyCaps) add(c.name, c.key, c.mods);
  for (const ModifiedCap& c : kModifiedCaps) {
    for (int digit = 3; digit <= 8; ++digit) {
      std::string name = c.name + std::to_string(digit);
      add(name.c_str(), c.key, digit - 1);
    }
  }
  return keys;
}

// True when the description has the capability and it is the ANSI string
// the writer sends.
bool cap_is(const char* name, const char* ansi) {
  if (!terminfo.have_terminfo) return false;
  const char* s = tigetstr(name);
  return s != nullptr && s != reinterpret_cast<const char*>(-1) && std::strcmp(s, ansi) == 0;
}

bool starts_with(const char* s, const char* prefix) {
  return s && std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

TermSetup load_setup(int fd) {
  if (!terminfo.loaded) {
    int err = 0;
    terminfo.have_terminfo = setupterm(nullptr, fd, &err) == 0;  // OK
    terminfo.loaded = true;
  }
  TermSetup t;
  const char* term = std::getenv("TERM");
  const char* colorterm = std::getenv("COLORTERM");
  bool truecolor = colorterm && *colorterm;
  if (terminfo.have_terminfo) {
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
  t.caps.back_colour_erase = terminfo.have_terminfo && tigetflag("bce") > 0;
  t.caps.erase_to_line_end = cap_is("el", "\x1b[K");
  t.caps.erase_characters = cap_is("ech", "\x1b[%p1%dX");
  t.caps.scroll_region = cap_is("csr", "\x1b[%i%p1%d;%p2%dr") && cap_is("ind", "\n") && cap_is("ri", "\x1bM");
  t.caps.scroll_by_count = t.caps.scroll_region && cap_is("indn", "\x1b[%p1%dS") && cap_is("rin", "\x1b[%p1%dT");
  t.enter = string_cap("smcup", "\x1b[?1049h");
  t.leave = string_cap("rmcup", "\x1b[?1049l");
  t.keys = key_strings();
  // A description that names the mouse's report knows xterm's mouse modes.
  t.mouse = has_string_cap("kmous");
  return t;
}

}  // namespace plat::term
