// How the drives A: to Z: map to host folders, as the command line or a test gives them.
#pragma once

#include <filesystem>
#include <vector>

namespace kv::pc {

struct DriveSpec {
  char letter = 'C';                               // 'A'..'Z'
  std::vector<std::filesystem::path> folders;       // several for a diskette drive: {swap X} moves on
  bool read_only = false;                           // a write-protected diskette
};

}  // namespace kv::pc
