// Directory searches: the directories searched, their listings, and what a match reports.
//
// A search state (in the DTA for 4Eh/4Fh, in the FCB for 11h/12h) holds a directory id, the template,
// the search attribute and the index of the next entry to examine, so find-next works from the state
// alone, as on DOS. Ids are handed out once per host directory and stay valid for the machine's life.
//
// A listing is the directory's visible entries (host_dir.h) in their stable order, with "." and ".."
// in front in every directory but the root. It is cached per directory until DOS changes a directory
// (`invalidate`) or the host directory's modification time moves.
//
// Attributes: an entry with the hidden (02h), system (04h) or directory (10h) bit is found only when
// the search attribute has that bit; read-only (01h) and archive (20h) never hide an entry. A search
// attribute of exactly 08h asks for the volume label, which these disks do not have. Files report
// archive (20h), with read-only (01h) when the host file is not writable.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/dos/dos_names.h"
#include "platform/dos/file_time.h"
#include "platform/dos/host_dir.h"

namespace kv::pc::dosfs {

inline constexpr uint8_t kAttrReadOnly = 0x01;
inline constexpr uint8_t kAttrHidden = 0x02;
inline constexpr uint8_t kAttrSystem = 0x04;
inline constexpr uint8_t kAttrVolume = 0x08;
inline constexpr uint8_t kAttrDirectory = 0x10;
inline constexpr uint8_t kAttrArchive = 0x20;

struct FoundEntry {
  dos_names::Form form{};
  uint8_t attribute = 0;
  DosStamp stamp;
  uint32_t size = 0;
};

// Attribute, time and size of a host file or directory as DOS shows them; none when it is gone.
std::optional<FoundEntry> describe(const std::filesystem::path& host, const dos_names::Form& form);
bool attribute_matches(uint8_t entry_attribute, uint8_t search_attribute);

class SearchDirectories {
 public:
  uint32_t id_of(const std::filesystem::path& dir, const std::filesystem::path& root, bool is_root);
  // The first match at or after `index` in directory `id`; `index` moves past it. None when there is
  // none (or the id is unknown).
  std::optional<FoundEntry> next_match(uint32_t id, const dos_names::Form& pattern, uint8_t attribute, uint16_t& index);
  void invalidate();

 private:
  struct Directory {
    std::filesystem::path path;
    std::filesystem::path root;
    bool is_root = false;
    bool cached = false;
    std::filesystem::file_time_type modified{};
    std::vector<HostEntry> entries;
  };
  const std::vector<HostEntry>& entries(Directory& dir);
  std::vector<Directory> dirs_;
};

}  // namespace kv::pc::dosfs
