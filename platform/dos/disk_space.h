// Disk size and free space of a drive, and how DOS 36h reports them.
//
// A drive with `capacity_bytes` is a disk of that size: every regular file under its folder counts
// against it, byte for byte (clusters are not rounded). Other drives have the host file system's
// size and free space.
//
// DOS reports in 16-bit numbers: bytes per sector (always 512), sectors per cluster (a power of two,
// at most 64) and cluster counts (at most 65535). The smallest cluster that lets the disk's size fit
// is chosen; what does not fit is cut, so the largest disk DOS can describe is 65535 clusters of
// 32 KiB (just under 2 GiB), as on a FAT16 disk.
#pragma once

#include <cstdint>
#include <optional>

namespace kv::pc::dosfs {

struct Drive;

struct DiskSize {
  uint64_t total_bytes = 0;
  uint64_t free_bytes = 0;
};

std::optional<DiskSize> disk_size(const Drive& drive);
// Bytes that may still be written to the drive; none when the host decides (no capacity set).
std::optional<uint64_t> capacity_left(const Drive& drive);

struct DosFreeSpace {
  uint16_t sectors_per_cluster = 0;
  uint16_t free_clusters = 0;
  uint16_t bytes_per_sector = 0;
  uint16_t total_clusters = 0;
};

DosFreeSpace fit_free_space(const DiskSize& size);

}  // namespace kv::pc::dosfs
