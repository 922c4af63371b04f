// CONFIG.SYS of the target drive on disk: read, made where there is none, and replaced without ever
// losing the user's file.
//
// Guarantees:
//   1. Only "file not found" counts as a missing CONFIG.SYS. A file that cannot be opened or read for
//      any other reason, or that is larger than `kConfigSizeLimit`, is reported as such and left alone.
//   2. A replacement is written whole under a name of its own in the root (CONFIG.$$$, or the first
//      free one of CONFIG.$01 ... CONFIG.$99) before anything else changes; only then is an existing
//      CONFIG.OLD deleted, CONFIG.SYS renamed CONFIG.OLD and the new file renamed CONFIG.SYS.
//   3. When any step of a replacement fails, the new file is removed and CONFIG.SYS is as it was
//      (renamed back when the last rename failed), and the result is false.
//   4. A CONFIG.SYS made where there was none that could not be written whole is removed again.
// The caller arms its critical-error trap: every DOS call here takes a failure as an error code.
#pragma once

#include <cstddef>
#include <string>

namespace kv::pc {
class Machine;
}

namespace kv::install {

inline constexpr size_t kConfigSizeLimit = 65535;

struct ConfigRead {
  enum class Status { kRead, kMissing, kUnreadable, kTooLarge } status = Status::kMissing;
  std::string bytes;
};

// Creates (or replaces) `path` with `bytes`; a file that could not be written whole is removed and
// the result is false.
bool write_file_whole(pc::Machine& pc, const std::string& path, const std::string& bytes);

ConfigRead read_config_sys(pc::Machine& pc, char drive_letter);
// Makes CONFIG.SYS where there was none; false when it could not be written whole.
bool create_config_sys(pc::Machine& pc, char drive_letter, const std::string& bytes);
// Replaces CONFIG.SYS, keeping the old one as CONFIG.OLD; false when nothing was changed.
bool replace_config_sys(pc::Machine& pc, char drive_letter, const std::string& bytes);

}  // namespace kv::install
