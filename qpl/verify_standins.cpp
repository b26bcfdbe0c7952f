// Stand-ins for what the verifier uses from parts of qor_com that are built
// elsewhere: each drops out by itself as soon as its owner's header is in
// the tree, and the owner's routine takes over.
#include <cstring>
#include <string>

#include "qpl/verify_api.h"

namespace qor {

#if !__has_include("qpl/editor.h")
// The cursor is the editor's; without an editor there is nothing to move.
void editor_goto(int, int) {}
#endif

#if !__has_include("qpl/program_files.h")
program_state_record program_state = {kDefaultVerifierOptions, 0};
void set_verified() { program_state.verified = 1; }
#endif

#if !__has_include("qpl/file_services.h")
namespace {
bool is_separator(char c) { return c == '/' || c == '\\'; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

int set_default_extension(const char* path, const char* extension, char* out, std::size_t out_size, bool force) {
  std::string s(path);
  // The extension is that of the last component; a leading dot starts none.
  std::size_t dot = s.rfind('.');
  if (dot != std::string::npos) {
    for (std::size_t i = dot + 1; i < s.size(); ++i)
      if (is_separator(s[i])) dot = std::string::npos;
    if (dot != std::string::npos && (dot == 0 || is_separator(s[dot - 1]))) dot = std::string::npos;
  }
  bool differs = true;
  if (dot != std::string::npos) {
    const std::string own = s.substr(dot);
    differs = own.size() != std::strlen(extension);
    for (std::size_t i = 0; !differs && i < own.size(); ++i) differs = upper(own[i]) != upper(extension[i]);
  }
  if (dot == std::string::npos || force) s = s.substr(0, dot) + extension;
  if (out_size > 0) {
    if (s.size() + 1 > out_size)
      out[0] = 0;
    else
      std::memcpy(out, s.c_str(), s.size() + 1);
  }
  return differs ? 1 : 0;
}
#endif

}  // namespace qor
