// The memo file of the current database (database name + ".DBT") in engine memo slot 0, with the
// 4096-byte memo buffer its texts travel through.
//
// A memo text is stored as the text, two end-of-file marks (1Ah 1Ah, where readers of memo files
// look for its end) and the NUL that ends it for the engine; read back, a text ends at its first
// end mark or NUL. A changed memo is written as a new memo (the engine never rewrites one in place)
// and the record then takes the new block number; the old blocks stay behind unused.
//
// Invariants:
//   1. Open: the slot holds the file and the buffer is allocated and registered. Closed: neither.
//   2. A text longer than kMemoLimit is never handed to the engine.
#pragma once

#include <cstdint>
#include <string>

#include "common/shared_block.h"
#include "kvmain/engine_outcome.h"

namespace kv::pc {
class Machine;
}

namespace kv::kvmain {

inline constexpr int16_t kMemoSlot = 0;

class MemoFile {
 public:
  MemoFile(pc::Machine& pc, const common::SharedBlock& shared) : pc_(pc), shared_(shared) {}
  MemoFile(const MemoFile&) = delete;
  MemoFile& operator=(const MemoFile&) = delete;
  ~MemoFile() { close(); }

  // Opens the memo file of `database`; made empty when the database has memo fields and no file.
  Outcome open(const std::string& database);
  void close();
  bool is_open() const { return open_; }

  // The text of the memo whose field holds `block` (10 characters; blanks = no memo). `whole` is
  // false for a memo longer than the buffer (written by another program): `text` is then its
  // beginning only.
  Outcome read(const std::string& block, std::string& text, bool& whole);
  // Writes `text` as a new memo; `block` receives the field's new value (10 blanks for no text).
  Outcome write(const std::string& text, std::string& block);

 private:
  pc::Machine& pc_;
  const common::SharedBlock& shared_;
  bool open_ = false;
  uint16_t buffer_ = 0;
  std::string file_;
};

}  // namespace kv::kvmain
