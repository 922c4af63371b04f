// The drive table and DOS path resolution.
//
// A drive is a host folder (the current one of a diskette drive's folders) with a current directory.
// Resolving a DOS path happens in two steps that never touch each other's world:
//   parse_path   text -> drive number and canonical components (no host access): "X:" or the current
//                drive, a leading "\" or "/" from the root, else from the drive's current directory;
//                "." is dropped, ".." goes up but never above the root; each component is cut to 8.3
//                and upper-cased. Trailing blanks of the whole text are ignored.
//   locate       canonical components -> host folders, one component at a time (host_dir.h), so that
//                no path can leave the drive's root folder.
//
// Invariants:
//   1. A drive's current directory is a list of canonical components from its root; it is changed
//      only by chdir (which checked it exists) and reset to the root by a diskette swap.
//   2. The current drive is always a mapped drive, unless no drive is mapped at all.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_names.h"
#include "platform/dos/host_dir.h"
#include "platform/drive_spec.h"

namespace kv::pc::dosfs {

struct Drive {
  int number = 0;  // 0 = A:
  std::vector<std::filesystem::path> folders;
  size_t disk = 0;  // index of the diskette in the drive
  bool read_only = false;
  std::optional<uint64_t> capacity_bytes;
  std::vector<dos_names::Form> cwd;

  const std::filesystem::path& folder() const { return folders[disk]; }
  char letter() const { return static_cast<char>('A' + number); }
  // A drive is ready when its folder exists as a directory.
  bool ready() const;
};

class DriveTable {
 public:
  explicit DriveTable(const std::vector<DriveSpec>& specs);

  Drive* find(int number);
  int current() const { return current_; }
  bool select(int number);
  // The number of drive letters DOS reports on select: at least 5, else the highest mapped letter.
  int letter_count() const;

 private:
  std::array<std::optional<Drive>, 26> drives_{};
  int current_ = 2;
};

// What the last component of a path is meant to be.
enum class LastPart {
  kName,       // a file or directory name (open, create, mkdir, delete, rename)
  kTemplate,   // a search template with wildcards (4Eh)
  kDirectory,  // the whole path is a directory (chdir, rmdir); "." and ".." apply
};

struct DosPath {
  uint8_t error = 0;  // 15 invalid drive, 3 bad directory part, 2 bad last part
  int drive = 0;
  std::vector<dos_names::Form> dirs;  // directories from the root
  dos_names::Form last{};             // kName / kTemplate: the last component
  bool wild = false;                  // kTemplate: the last component holds wildcards
};

DosPath parse_path(std::string_view text, DriveTable& drives, LastPart kind);
// "C:\KORVAN\SAMPLE" style text of a drive and directories.
std::string path_text(int drive, const std::vector<dos_names::Form>& dirs);

struct Located {
  uint8_t error = 0;               // 3: a directory on the way does not exist
  std::filesystem::path dir;       // host folder of the directory `dirs` names
  std::optional<HostEntry> entry;  // kName / kTemplate without wildcards: the last component, if it exists
};

// Walks `path.dirs` from the drive's root; with `want_last`, also looks up `path.last` in the result.
Located locate(const Drive& drive, const DosPath& path, bool want_last);

}  // namespace kv::pc::dosfs
