// How the drives A: to Z: map to host folders, as the command line or a test gives them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace kv::pc {

struct DriveSpec {
  char letter = 'C';                           // 'A'..'Z'
  std::vector<std::filesystem::path> folders;  // several for a diskette drive: {swap X} moves on
  bool read_only = false;                      // a write-protected diskette
  // Size of the disk: the files in the folder count against it, writes beyond it are short writes and
  // the free space DOS reports is what is left. None: the host's free space (fault injection for tests).
  std::optional<uint64_t> capacity_bytes = std::nullopt;
};

}  // namespace kv::pc
