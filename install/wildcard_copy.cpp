// Wildcard copies through DOS; see wildcard_copy.h.
#include "install/wildcard_copy.h"

#include "common/dos_routines.h"
#include "platform/dos_calls.h"
#include "platform/machine.h"

namespace kv::install {
namespace {

// Expands a DOS wildcard pattern into a list of names and copies the files one after another until
// one fails. The search works through the disk transfer area (DTA), a single address that DOS
// keeps for the running program, so it is borrowed for the search and put back afterwards. The
// list is complete before the first copy begins, which keeps the file calls of the copying apart
// from the search.
constexpr uint8_t kFindFirst = 0x4E;
constexpr uint8_t kFindNext = 0x4F;
constexpr uint8_t kSetDta = 0x1A;
constexpr uint8_t kGetDta = 0x2F;
constexpr uint32_t kDtaName = 0x1E;
constexpr size_t kDtaSize = 43;
constexpr size_t kPatternSize = 128;

pc::FarPtr current_dta(pc::Machine& pc) {
  pc::Regs r;
  r.set_ah(kGetDta);
  pc.int86(0x21, r);
  return pc::FarPtr{r.es, r.bx};
}

void set_dta(pc::Machine& pc, pc::FarPtr where) {
  pc::Regs r;
  r.set_ah(kSetDta);
  r.ds = where.segment;
  r.dx = where.offset;
  pc.int86(0x21, r);
}

// The pattern's drive and directory, as the prefix of a matched name.
std::string_view directory_part(std::string_view pattern) {
  // "A:KV*.*" gives "A:" and "A:\SAMPLE\*.*" gives "A:\SAMPLE\"; the separator stays, so a found
  // name can be added directly.
  size_t end = pattern.find_last_of(":\\");
  return end == std::string_view::npos ? std::string_view{} : pattern.substr(0, end + 1);
}

}  // namespace

std::vector<std::string> matching_files(pc::Machine& pc, std::string_view pattern) {
  pc::dos::TransferBuffer area(pc, kDtaSize + kPatternSize);
  const pc::FarPtr dta = area.far();
  // One buffer holds both parts: the DTA in bytes 0 to 42 and the pattern from byte 43 on.
  const pc::FarPtr name{area.far().segment, static_cast<uint16_t>(area.far().offset + kDtaSize)};
  // At most 127 characters are taken, which leaves room for the closing zero byte.
  pc.memory().write_asciiz(name.address(), pattern.substr(0, kPatternSize - 1));
  const pc::FarPtr saved = current_dta(pc);
  set_dta(pc, dta);
  std::vector<std::string> names;
  pc::Regs r;
  r.set_ah(kFindFirst);
  // Attribute 0 finds ordinary files only; hidden files, system files and directories are passed
  // over.
  r.cx = 0;
  r.ds = name.segment;
  r.dx = name.offset;
  pc.int86(0x21, r);
  // Carry ends the loop on any error as well as after the last match, so a pattern that matches
  // nothing gives an empty list.
  while (!r.carry) {
    // 13 bytes hold the longest name: 8 characters, the dot, 3 characters and the zero byte.
    names.push_back(pc.memory().read_asciiz(dta.address() + kDtaName, 13));
    r = pc::Regs{};
    // Find-next takes no pattern; it continues from the state that find-first left in the DTA,
    // which must therefore stay set and untouched between the calls.
    r.set_ah(kFindNext);
    pc.int86(0x21, r);
  }
  set_dta(pc, saved);
  return names;
}

std::optional<CopyFailure> copy_matching(pc::Machine& pc, std::string_view pattern, std::string_view target_dir,
                                         uint16_t buffer_segment, int buffer_bytes) {
  const std::string from(directory_part(pattern));
  for (const std::string& name : matching_files(pc, pattern)) {
    const std::string target = std::string(target_dir) + "\\" + name;
    int status = common::copy_file(pc, from + name, target, buffer_segment, buffer_bytes);
    if (status != common::kCopyDone) {
      // On a full disk the incomplete target is removed; after other failures it is left as
      // copy_file left it.
      if (status == common::kCopyDiskFull) pc::dos::remove(pc, target);
      return CopyFailure{from + name, status};
    }
  }
  return std::nullopt;
}

std::string copy_status_text(int status) {
  if (status == common::kCopyDiskFull) return "the disk is full";
  if (status == common::kCopyDiskError) return "a disk error";
  return "DOS error " + std::to_string(status);
}

}  // namespace kv::install
