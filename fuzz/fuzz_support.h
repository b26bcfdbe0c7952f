// What every fuzz target of the library sets up once: the headless
// platform, the answer to a wanted key, and a directory of its own for the
// files the routines write, removed at the end.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/platform.h"

namespace fuzz_support {

inline std::string& work_dir() {
  static std::string dir;
  return dir;
}

inline void start(plat::OutOfKeysHook answer) {
  plat::init_headless();
  plat::set_out_of_keys_hook(answer);
  char dir[] = "/tmp/qfz.XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0) std::abort();
  work_dir() = dir;
  std::atexit([] { std::filesystem::remove_all(work_dir()); });
}

}  // namespace fuzz_support
