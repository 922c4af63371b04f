// Copying the files that match a DOS wildcard pattern into a directory, as COPY does, directly
// through the DOS services rather than through a command processor.
//
// `pattern` names a drive and directory as given (relative to the drive's current directory unless
// it starts with "\") and a last part with the DOS wildcards ("KV*.*", "\SAMPLE\*.*"). Matches are the
// plain files of that directory (find first / find next with attribute 0: no directories, hidden or
// system files), in the order DOS returns them; all are listed before the first is copied. Each is
// copied to `target_dir` + "\" + its name, replacing a file of that name, with the source's date and
// time. The first copy that fails ends the work and is returned; a target left short by a full disk
// is removed (a file that could not be opened or created is left as it was). No match is no failure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv::pc {
class Machine;
}

namespace kv::install {

struct CopyFailure {
  std::string source;  // the file that failed, with the pattern's drive and directory
  int status = 0;      // the status of common::copy_file (99 disk full, 255 disk error, DOS error)
};

// The names ("NAME.EXT") of the plain files that match `pattern`.
std::vector<std::string> matching_files(pc::Machine& pc, std::string_view pattern);

// Copies through the buffer at `buffer_segment`:0 of `buffer_bytes` bytes.
std::optional<CopyFailure> copy_matching(pc::Machine& pc, std::string_view pattern, std::string_view target_dir,
                                         uint16_t buffer_segment, int buffer_bytes);

// A few words on a copy status for a message: "the disk is full", "a disk error", "DOS error 5".
std::string copy_status_text(int status);

}  // namespace kv::install
