// CONFIG.SYS on disk; see config_sys_file.h.
#include "install/config_sys_file.h"

#include <cstdio>
#include <optional>
#include <span>
#include <vector>

#include "platform/dos_arena.h"
#include "platform/dos_calls.h"
#include "platform/machine.h"

namespace kv::install {
namespace {

// Reads CONFIG.SYS in chunks and puts a new one in place by way of a spare name and two renames.
// Both ways of writing go through write_file_whole, which leaves either the full file or a
// failure. The text must be complete on disk before replace_config_sys touches the existing files,
// because from then on each step has to be undone if the next one fails.
constexpr int kSpareNames = 99;
constexpr size_t kReadChunk = 4096;

std::string root_name(char drive_letter, const std::string& name) {
  return std::string(1, drive_letter) + ":\\" + name;
}

// Any error other than "file not found" counts as existing, so a name whose state is unknown is
// never picked and overwritten.
bool exists(pc::Machine& pc, const std::string& path) {
  return pc::dos::get_attributes(pc, path).error != pc::dos_error::kFileNotFound;
}

// A name in the root that nothing has: CONFIG.$$$, else CONFIG.$01 ...; none when all are taken.
std::optional<std::string> spare_name(pc::Machine& pc, char drive_letter) {
  std::string name = root_name(drive_letter, "CONFIG.$$$");
  for (int n = 1; exists(pc, name); ++n) {
    // The name tested is one behind n: n = 1 tests CONFIG.$$$ and builds $01, n = 99 tests $98 and
    // builds $99, and n = 100 gives up once $99 is found taken.
    if (n > kSpareNames) return std::nullopt;
    char extension[8];
    std::snprintf(extension, sizeof extension, "$%02d", n);
    name = root_name(drive_letter, std::string("CONFIG.") + extension);
  }
  return name;
}

}  // namespace

bool write_file_whole(pc::Machine& pc, const std::string& path, const std::string& bytes) {
  pc::dos::Result made = pc::dos::create(pc, path);
  if (!made.ok()) return false;
  auto data = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  pc::dos::Result put = pc::dos::write(pc, made.value, data);
  pc::dos::Result closed = pc::dos::close(pc, made.value);
  // DOS reports a full disk as a successful write of fewer bytes, so the count is compared as
  // well. The file is closed before this test, because it must not be open when it is removed.
  if (put.ok() && put.value == bytes.size() && closed.ok()) return true;
  pc::dos::remove(pc, path);
  return false;
}

ConfigRead read_config_sys(pc::Machine& pc, char drive_letter) {
  ConfigRead result;
  pc::dos::Result opened = pc::dos::open(pc, root_name(drive_letter, "CONFIG.SYS"), pc::dos::kReadOnly);
  if (!opened.ok()) {
    result.status =
        opened.error == pc::dos_error::kFileNotFound ? ConfigRead::Status::kMissing : ConfigRead::Status::kUnreadable;
    return result;
  }
  std::vector<uint8_t> chunk(kReadChunk);
  result.status = ConfigRead::Status::kRead;
  for (;;) {
    pc::dos::Result got = pc::dos::read(pc, opened.value, std::span<uint8_t>(chunk));
    if (!got.ok()) {
      result.status = ConfigRead::Status::kUnreadable;
      break;
    }
    result.bytes.append(chunk.begin(), chunk.begin() + got.value);
    // Testing after each chunk bounds the memory used to one chunk above the limit. A file of
    // exactly 65535 bytes still passes and ends at the read that returns 0 bytes.
    if (result.bytes.size() > kConfigSizeLimit) {
      result.status = ConfigRead::Status::kTooLarge;
      break;
    }
    if (got.value == 0) break;
  }
  pc::dos::close(pc, opened.value);
  // A partly read text is dropped, so bytes are only there with status kRead.
  if (result.status != ConfigRead::Status::kRead) result.bytes.clear();
  return result;
}

bool create_config_sys(pc::Machine& pc, char drive_letter, const std::string& bytes) {
  return write_file_whole(pc, root_name(drive_letter, "CONFIG.SYS"), bytes);
}

bool replace_config_sys(pc::Machine& pc, char drive_letter, const std::string& bytes) {
  const std::string config = root_name(drive_letter, "CONFIG.SYS");
  const std::string old = root_name(drive_letter, "CONFIG.OLD");
  std::optional<std::string> fresh = spare_name(pc, drive_letter);
  if (!fresh || !write_file_whole(pc, *fresh, bytes)) return false;
  // A DOS rename fails when the new name exists, so CONFIG.OLD has to go first; that there was
  // none is just as good.
  pc::dos::Result removed = pc::dos::remove(pc, old);
  bool old_gone = removed.ok() || removed.error == pc::dos_error::kFileNotFound;
  if (!old_gone || !pc::dos::rename(pc, config, old).ok()) {
    pc::dos::remove(pc, *fresh);
    return false;
  }
  if (!pc::dos::rename(pc, *fresh, config).ok()) {
    // No file is called CONFIG.SYS at this point, so the old one gets its name back before the new
    // file is cleared away.
    pc::dos::rename(pc, old, config);
    pc::dos::remove(pc, *fresh);
    return false;
  }
  return true;
}

}  // namespace kv::install
