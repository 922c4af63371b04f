// The memo file of the current database; see memo_file.h.
#include "kvmain/memo_file.h"

#include <algorithm>

#include "client/engine_client.h"
#include "client/far_memory.h"
#include "common/text_utils.h"
#include "kvmain/memo_text.h"
#include "kvmain/record_changes.h"

namespace kv::kvmain {
namespace {

// Carries memo texts between strings and the engine's memo file through one buffer in far memory.
// `open` must succeed before a text can be read or written; it creates a missing file, allocates
// the buffer, opens the slot and registers the buffer. `read` and `write` then copy through that
// buffer, and `close` gives up both file and buffer.
constexpr uint32_t kMemoBufferBytes = 4096;
// The NUL is added as a character because a string made from a literal stops at the first NUL.
// These 3 bytes and the longest text, 4093, fill the buffer exactly.
const std::string kMemoEnd = std::string("\x1a\x1a") + '\0';

}  // namespace

Outcome MemoFile::open(const std::string& database) {
  close();
  file_ = database + ".DBT";
  const std::string dos_name = data_file_name(shared_, database, ".DBT");
  int16_t status = 0;
  if (!file_exists(pc_, dos_name)) {
    client::CreateMemoFile(pc_, status, dos_name);
    if (status != 0) return Outcome::failed("Cannot create " + file_ + ": " + engine_reason(pc_, shared_));
  }
  client::far_allocate(pc_, buffer_, kMemoBufferBytes);
  if (buffer_ == 0) return Outcome::failed("Not enough memory for the memos of " + database);
  client::OpenMemoFile(pc_, status, kMemoSlot, dos_name);
  if (status != 0) {
    const Outcome failed = Outcome::failed("Cannot open " + file_ + ": " + engine_reason(pc_, shared_));
    // The buffer is given back here so that a failed open leaves the object closed, with nothing
    // held.
    client::far_free(pc_, buffer_);
    buffer_ = 0;
    return failed;
  }
  client::SetMemoBuffer(pc_, status, kMemoSlot, buffer_);
  open_ = true;
  return {};
}

void MemoFile::close() {
  // The file is closed before its buffer is freed, as the engine has the buffer registered until
  // then. A second call finds nothing to do.
  if (open_) {
    int16_t status = 0;
    client::CloseMemoFile(pc_, status, kMemoSlot);
    open_ = false;
  }
  if (buffer_ != 0) client::far_free(pc_, buffer_);
  buffer_ = 0;
}

Outcome MemoFile::read(const std::string& block, std::string& text, bool& whole) {
  text.clear();
  whole = true;
  if (common::trim(block).empty()) return {};
  if (!open_) return Outcome::failed("The memo file is not open");
  // A block at or past the end of the file reads nothing: the buffer must not still hold the memo
  // read before.
  client::copy_to_far(pc_, buffer_, 0, std::string(kMemoBufferBytes, '\0'));
  int16_t status = 0;
  client::ReadMemo(pc_, status, kMemoSlot, block);
  if (status != 0) {
    return Outcome::failed("Cannot read the memo at block " + common::trim(block) + " of " + file_ + ": " +
                           engine_reason(pc_, shared_));
  }
  std::string bytes(kMemoBufferBytes, '\0');
  client::copy_from_far(pc_, buffer_, 0, bytes);
  // The length 2 is needed to make the NUL part of the set searched for.
  const size_t end = bytes.find_first_of(std::string("\x1a\0", 2));
  // An end found at 4094 or 4095 is also beyond what `write` accepts, so that memo does not count
  // as whole. Without any end, all 4096 bytes are returned.
  whole = end != std::string::npos && end <= kMemoLimit;
  text = bytes.substr(0, std::min(end, bytes.size()));
  return {};
}

Outcome MemoFile::write(const std::string& text, std::string& block) {
  if (!open_) return Outcome::failed("The memo file is not open");
  if (text.size() > kMemoLimit) {
    return Outcome::failed("A memo holds at most " + std::to_string(kMemoLimit) + " characters");
  }
  block.assign(10, ' ');
  if (text.empty()) return {};
  // Text and end marks in 512-byte blocks, with one added for the remainder: 100 characters give
  // 103 / 512 + 1 = 1 block, 509 give 512 / 512 + 1 = 2. The room asked for is one block more than
  // that.
  const auto blocks = static_cast<uint32_t>(text.size() + kMemoEnd.size()) / 512 + 1;
  Outcome room = room_for(pc_, shared_, blocks * 512 + 512, "Cannot write the memo to " + file_);
  if (!room.ok()) return room;
  client::copy_to_far(pc_, buffer_, 0, text + kMemoEnd);
  int16_t status = 0;
  client::WriteMemo(pc_, status, kMemoSlot, block);
  if (status != 0) return Outcome::failed("Cannot write the memo to " + file_ + ": " + engine_reason(pc_, shared_));
  return {};
}

}  // namespace kv::kvmain
