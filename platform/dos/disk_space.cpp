// Disk size, free space and the DOS 36h numbers; see disk_space.h.
#include "platform/dos/disk_space.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/dos/drives.h"

namespace kv::pc::dosfs {
namespace fs = std::filesystem;
namespace {

// Measures a drive in bytes and scales the result to 16-bit cluster counts. disk_size uses either
// the configured capacity less the files under the drive's folder, or the host's statvfs;
// fit_free_space turns such byte counts into clusters. Nothing is cached, so a drive with a
// capacity is walked again on each request.
constexpr uint64_t kBytesPerSector = 512;
constexpr uint64_t kMaxSectorsPerCluster = 64;
constexpr uint64_t kMaxClusters = 65535;

uint64_t bytes_used(const fs::path& folder) {
  uint64_t used = 0;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code status_ec;
    if (it->is_regular_file(status_ec) && !it->is_symlink(status_ec)) used += it->file_size(status_ec);
  }
  return used;
}

}  // namespace

std::optional<DiskSize> disk_size(const Drive& drive) {
  if (drive.capacity_bytes) {
    uint64_t used = bytes_used(drive.folder());
    uint64_t total = *drive.capacity_bytes;
    // Files may already exceed the capacity; the unsigned subtraction would then wrap to a huge
    // free space.
    return DiskSize{total, total > used ? total - used : 0};
  }
  struct statvfs info {};
  if (::statvfs(drive.folder().c_str(), &info) != 0) return std::nullopt;
  return DiskSize{uint64_t{info.f_blocks} * info.f_frsize, uint64_t{info.f_bavail} * info.f_frsize};
}

std::optional<uint64_t> capacity_left(const Drive& drive) {
  if (!drive.capacity_bytes) return std::nullopt;
  // With a capacity set, disk_size has a value on every path, so it is dereferenced unchecked.
  return disk_size(drive)->free_bytes;
}

DosFreeSpace fit_free_space(const DiskSize& size) {
  uint64_t sectors_per_cluster = 1;
  // 100 MiB is 204800 clusters of 1 sector, 102400 of 2 and 51200 of 4, so the loop stops at 4.
  while (sectors_per_cluster < kMaxSectorsPerCluster &&
         size.total_bytes / (kBytesPerSector * sectors_per_cluster) > kMaxClusters) {
    sectors_per_cluster *= 2;
  }
  uint64_t cluster = kBytesPerSector * sectors_per_cluster;
  uint64_t total = std::min(kMaxClusters, size.total_bytes / cluster);
  uint64_t free = std::min(total, size.free_bytes / cluster);
  return DosFreeSpace{static_cast<uint16_t>(sectors_per_cluster), static_cast<uint16_t>(free),
                      static_cast<uint16_t>(kBytesPerSector), static_cast<uint16_t>(total)};
}

}  // namespace kv::pc::dosfs
