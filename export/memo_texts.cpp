// The memo texts of an export; see memo_texts.h.
#include "export/memo_texts.h"

#include "client/engine_client.h"
#include "client/far_memory.h"

namespace kv::exporter {
namespace {

// Swaps the block numbers in a record's memo fields for one-line texts read through a single far
// buffer. `open` lists the selected memo fields, resets the counts and acquires file and buffer;
// `replace_block_numbers` then works on one record at a time and counts unreadable or joined
// texts. `note` turns those counts into report lines, and `close` leaves them alone, so it may run
// before or after `note`.
constexpr uint16_t kMemoTextBytes = 4096;  // what one ReadMemo brings into the buffer
constexpr char kMemoEnd = '\x1a';
constexpr char kSoftReturn = '\x8d';

// The text up to its end mark, each line break one blank; true in `broken` when it had any.
std::string one_line(const std::string& bytes, bool& broken) {
  std::string text;
  broken = false;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\0' || c == kMemoEnd) break;
    if (c == '\r' || c == '\n' || c == kSoftReturn) {
      // Skips the LF of a pair so that it gives one blank, not two: CR LF CR LF between two words
      // leaves two blanks. An LF followed by CR counts as two breaks.
      if ((c == '\r' || c == kSoftReturn) && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      text += ' ';
      broken = true;
    } else {
      text += c;
    }
  }
  return text;
}

}  // namespace

void MemoTexts::open(const FieldSelection& selection) {
  close();
  memo_fields_.clear();
  unreadable_ = with_line_breaks_ = 0;
  open_failed_ = false;
  const common::SharedBlock& b = console_.shared;
  for (int n = 1; n <= selection.LastListedField && n <= b.field_count; ++n) {
    const auto field = static_cast<size_t>(n);
    if (selection.FieldSelected[field] && b.field_type[field] == 'M') memo_fields_.push_back(field - 1);
  }
  if (memo_fields_.empty()) return;
  pc::Machine& pc = console_.pc;
  int16_t status = 0;
  client::OpenMemoFile(pc, status, kExportMemoSlot, b.data_drive + b.data_path + b.database_name + ".DBT");
  if (status == 0) client::far_allocate(pc, buffer_, kMemoTextBytes);
  if (status == 0 && buffer_ != 0) client::SetMemoBuffer(pc, status, kExportMemoSlot, buffer_);
  open_ = status == 0 && buffer_ != 0;
  // `close` sends the close call only while `open_` is true, so after a partial failure it just
  // frees the buffer. The memo slot therefore gets its own close call here, whose status is
  // ignored.
  if (!open_) {
    open_failed_ = true;
    close();
    int16_t ignored = 0;
    client::CloseMemoFile(pc, ignored, kExportMemoSlot);
  }
}

std::string MemoTexts::text_of(const std::string& block_number) {
  if (block_number.find_first_not_of(' ') == std::string::npos) return {};
  if (!open_) return {};
  int16_t status = 0;
  client::ReadMemo(console_.pc, status, kExportMemoSlot, block_number);
  if (status != 0) {
    ++unreadable_;
    return {};
  }
  std::string bytes(kMemoTextBytes, '\0');
  client::copy_from_far(console_.pc, buffer_, 0, bytes);
  bool broken = false;
  std::string text = one_line(bytes, broken);
  if (broken) ++with_line_breaks_;
  return text;
}

void MemoTexts::replace_block_numbers(std::vector<std::string>& values) {
  for (size_t field : memo_fields_) {
    // The field list survives a failed open, so block numbers are still replaced, then by empty
    // texts, and do not reach the output as numbers.
    if (field < values.size()) values[field] = text_of(values[field]);
  }
}

void MemoTexts::note(common::TransferReport& report) const {
  const common::SharedBlock& b = console_.shared;
  if (open_failed_) report.note("The memo file " + b.database_name + ".DBT could not be opened: memo fields are empty");
  const auto line = [&report](int64_t n, const char* what) {
    if (n > 0) report.note(common::count_text(n) + (n == 1 ? " memo text " : " memo texts ") + what);
  };
  line(unreadable_, "could not be read: written empty");
  line(with_line_breaks_, "written on one line, line breaks as blanks");
}

void MemoTexts::close() {
  if (open_) {
    int16_t status = 0;
    client::CloseMemoFile(console_.pc, status, kExportMemoSlot);
  }
  open_ = false;
  // Clearing the flag and the handle makes a second call harmless; `open` and the destructor both
  // call this whatever the state.
  if (buffer_ != 0) client::far_free(console_.pc, buffer_);
  buffer_ = 0;
}

}  // namespace kv::exporter
