// The host side of a DOS directory: which host entries DOS sees, under which names, in which order.
//
// Rules:
//   1. Only regular files and directories are visible. A host name that is a valid 8.3 name is the
//      DOS name; any other gets a generated short name ("my long name.csv" is MYLONG~1.CSV), the
//      tail numbers given in the byte order of the host names, never one a real name or another
//      short name of the directory has, and kept for the life of the process, so that a file keeps
//      its short name while others come and go.
//   2. A symbolic link is followed only when its target lies inside the drive's root folder; links
//      that lead outside (or nowhere) are invisible, so no DOS path can leave the drive.
//   3. Names are compared without regard to case; when several host names give the same DOS name
//      (possible on a case-sensitive host), the one that sorts first byte-wise is the one DOS sees
//      (the all-upper-case spelling, if present, since upper case sorts before lower case).
//   4. Listings are sorted by DOS name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/dos_names.h"

namespace kv::pc::dosfs {

struct HostEntry {
  dos_names::Form form{};
  std::string host_name;
  bool directory = false;
};

// The root folder in canonical form, or empty when it does not exist.
std::filesystem::path canonical_root(const std::filesystem::path& folder);
// Whether `path` (which exists) resolves to a place inside `root` (canonical).
bool stays_inside(const std::filesystem::path& path, const std::filesystem::path& root);

// Whether the host file may be written (DOS shows a file that is not as read-only).
bool host_writable(const std::filesystem::path& path);

std::vector<HostEntry> list_visible(const std::filesystem::path& dir, const std::filesystem::path& root);
std::optional<HostEntry> find_visible(const std::filesystem::path& dir, const dos_names::Form& form,
                                      const std::filesystem::path& root);

}  // namespace kv::pc::dosfs
