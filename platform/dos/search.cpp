// Search directories, listings and matches; see search.h.
#include "platform/dos/search.h"

#include <sys/stat.h>

#include <algorithm>
#include <system_error>

namespace kv::pc::dosfs {
namespace fs = std::filesystem;

// `stat` follows links, so a linked entry reports its target's type, time and size. Whatever makes
// it fail gives none, and `next_match` then passes over the entry.
std::optional<FoundEntry> describe(const fs::path& host, const dos_names::Form& form) {
  struct stat info {};
  if (::stat(host.c_str(), &info) != 0) return std::nullopt;
  FoundEntry found;
  found.form = form;
  found.stamp = stamp_of_host(info.st_mtime);
  if (S_ISDIR(info.st_mode)) {
    found.attribute = kAttrDirectory;
    return found;
  }
  found.attribute = kAttrArchive;
  if ((info.st_mode & S_IWUSR) == 0) found.attribute |= kAttrReadOnly;
  // The DOS size field has 32 bits: a 5 GiB file shows FFFFFFFFh here, where a plain cast would
  // wrap to 1 GiB.
  found.size = static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(info.st_size), 0xFFFFFFFFu));
  return found;
}

// True when no hiding bit of the entry is absent from the search. A directory (10h) with search
// 16h leaves 10h & 16h & ~16h = 0 and is found; with search 00h the 10h remains and it is not.
bool attribute_matches(uint8_t entry_attribute, uint8_t search_attribute) {
  if (search_attribute == kAttrVolume) return false;
  constexpr uint8_t kHiding = kAttrHidden | kAttrSystem | kAttrDirectory;
  return (entry_attribute & kHiding & ~search_attribute) == 0;
}

// An id is an index into `dirs_`, so elements must never be removed or reordered. A repeated path
// keeps the root and `is_root` given the first time.
uint32_t SearchDirectories::id_of(const fs::path& dir, const fs::path& root, bool is_root) {
  for (size_t i = 0; i < dirs_.size(); ++i) {
    if (dirs_[i].path == dir) return static_cast<uint32_t>(i);
  }
  dirs_.push_back(Directory{dir, root, is_root, false, {}, {}});
  return static_cast<uint32_t>(dirs_.size() - 1);
}

const std::vector<HostEntry>& SearchDirectories::entries(Directory& dir) {
  std::error_code ec;
  // The time is read before the listing, so a change made while listing still differs from the
  // stored time at the next call.
  fs::file_time_type modified = fs::last_write_time(dir.path, ec);
  if (dir.cached && !ec && modified == dir.modified) return dir.entries;
  dir.entries.clear();
  if (!dir.is_root) {
    dir.entries.push_back(HostEntry{dos_names::kDotForm, ".", true});
    dir.entries.push_back(HostEntry{dos_names::kDotDotForm, "..", true});
  }
  std::vector<HostEntry> visible = list_visible(dir.path, dir.root);
  dir.entries.insert(dir.entries.end(), visible.begin(), visible.end());
  dir.cached = !ec;
  dir.modified = modified;
  return dir.entries;
}

std::optional<FoundEntry> SearchDirectories::next_match(uint32_t id, const dos_names::Form& pattern, uint8_t attribute,
                                                        uint16_t& index) {
  if (id >= dirs_.size()) return std::nullopt;
  Directory& dir = dirs_[id];
  const std::vector<HostEntry>& list = entries(dir);
  while (index < list.size() && index < 0xFFFF) {
    // The index moves on before the tests, so a rejected entry is not examined again by find-next.
    // The FFFFh bound above keeps the 16-bit index from wrapping to 0.
    const HostEntry& entry = list[index++];
    if (!dos_names::matches(pattern, entry.form)) continue;
    std::optional<FoundEntry> found = describe(dir.path / entry.host_name, entry.form);
    if (found && attribute_matches(found->attribute, attribute)) return found;
  }
  return std::nullopt;
}

void SearchDirectories::invalidate() {
  for (Directory& dir : dirs_) dir.cached = false;
}

}  // namespace kv::pc::dosfs
