// One run of the `korvane` command: check the command line, set up the home folder, build the PC
// with its front end, start the package (or the program named), and turn the way it ended into the
// exit status: 0 back at DOS, 2 usage error, 3 the key script ran out, 1 any other failure.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kv::host {

inline constexpr int kExitDos = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitKeysRanOut = 3;

int run_korvane(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kv::host
