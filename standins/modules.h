// The package's analysis modules as the QPL stream names them: the main
// menu starts the analysis-module stand-in with the module's letter, and
// the stand-in takes its titles from the same row.
#pragma once

namespace standin {

struct module_entry {
  char letter;        // the main-menu key that starts the module
  int number;         // its module number, the exit value of a normal end
  const char* code;   // the module code (7 characters)
  const char* name8;  // the module name: the second word of the lower-case title
  const char* title;
};

extern const module_entry kModules[];
extern const int kModuleCount;

// The module of a main-menu letter, or null.
const module_entry* module_for_letter(char letter);

}  // namespace standin
