#pragma once
// How the commands that print to stdout (store, notifications, analytics) end.

#include <cstdlib>
#include <iostream>

namespace qv::app {

// Flushes stdout and checks it got everything (a full disk or a closed pipe is a failure,
// exit 1), then exits with the command's own code unless that is 0. The stores are closed by
// then; exiting here because main's own return would turn every failure into 0.
inline void finish_command(const char* name, int code) {
  std::cout.flush();
  if (!std::cout) {
    std::cerr << name << ": cannot write the output\n";
    std::exit(1);
  }
  if (code != 0) std::exit(code);
}

}  // namespace qv::app
