// kv_make_diskettes FOLDER: writes the distribution diskettes DISK1 ... DISK5 into FOLDER (the build
// runs it; see distribution.h). Exit status 0 when all were written, 1 otherwise, 2 for a usage error.
#include <iostream>

#include "host/distribution.h"
#include "host/package_programs.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: kv_make_diskettes FOLDER\n";
    return 2;
  }
  kv::pc::ProgramRegistry programs;
  kv::host::register_package_programs(programs);
  return kv::host::write_distribution(argv[1], programs, std::cerr) ? 0 : 1;
}
