// The `korvane` executable.
#include <iostream>

#include "host/boot.h"

// Passes the arguments, without the program name, to run_korvane.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return kv::host::run_korvane(args, std::cout, std::cerr);
}
