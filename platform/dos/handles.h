// Open files and the handle table of each process.
//
// Every process (PSP) has 20 handles, as DOS gives it by default. Handles 0-4 start as the standard
// devices: 0 standard input, 1 standard output, 2 standard error (all the console), 3 AUX, 4 PRN; the
// others are free. An open file is shared by the handles that refer to it and closed with the last.
//
// Invariants:
//   1. A process's table exists from its first handle call until `close_all` (program end).
//   2. An OpenFile with kind kFile owns exactly one host descriptor, closed when the object goes.
//   3. `position` is DOS's 32-bit file pointer; it may point past the end (or wrap, see file_services).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/dos/file_time.h"

namespace kv::pc::dosfs {

inline constexpr int kHandlesPerProcess = 20;

struct OpenFile {
  enum class Kind { kFile, kNul, kCon, kAux, kPrn };

  OpenFile() = default;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile();

  Kind kind = Kind::kFile;
  int fd = -1;
  uint8_t access = 0;  // 0 read, 1 write, 2 both
  uint32_t position = 0;
  int drive = -1;
  bool written = false;             // close stamps the file with the DOS clock
  std::optional<DosStamp> stamped;  // set by 57h; the time the file keeps at close
  bool device() const { return kind != Kind::kFile; }
  bool can_read() const { return access != 1; }
  bool can_write() const { return access != 0; }
};

class HandleTable {
 public:
  // The handle given to `file` in process `psp`, or -1 when all its handles are in use.
  int add(uint16_t psp, std::shared_ptr<OpenFile> file);
  bool has_free(uint16_t psp);
  std::shared_ptr<OpenFile> get(uint16_t psp, uint16_t handle);
  // Frees the handle; returns what it referred to (null for a free or invalid handle).
  std::shared_ptr<OpenFile> remove(uint16_t psp, uint16_t handle);
  // Frees every handle of the process and forgets it; returns what they referred to.
  std::vector<std::shared_ptr<OpenFile>> close_all(uint16_t psp);

 private:
  using Table = std::array<std::shared_ptr<OpenFile>, kHandlesPerProcess>;
  Table& table(uint16_t psp);
  std::map<uint16_t, Table> tables_;
};

std::shared_ptr<OpenFile> make_device(OpenFile::Kind kind);

}  // namespace kv::pc::dosfs
