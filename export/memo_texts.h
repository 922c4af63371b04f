// The texts of the memo fields an export writes. A record holds a memo field as its block number;
// a user who selects the field wants its text. `MemoTexts` opens the database's memo file
// (database name + ".DBT" in the data directory) in memo slot 0 when the selection holds a memo
// field, and turns each memo value of a record into its text: the bytes up to the memo's end mark
// (1Ah) or NUL, with every line break (CR LF, the soft break 8Dh LF, a CR or LF alone) as one
// blank, so that a record stays one line of a text format.
//
// Guarantees:
//   1. Without a selected memo field nothing is opened and every value stays as it is.
//   2. A memo file that cannot be opened, or a memo that cannot be read, gives empty texts and a
//      line of the report; the export goes on.
//   3. The memo file is closed and its buffer freed by `close`, also when the export was stopped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/transfer_report.h"
#include "export/field_selection.h"

namespace kv::exporter {

inline constexpr int16_t kExportMemoSlot = 0;

class MemoTexts {
 public:
  explicit MemoTexts(common::Console& console) : console_(console) {}
  MemoTexts(const MemoTexts&) = delete;
  MemoTexts& operator=(const MemoTexts&) = delete;
  ~MemoTexts() { close(); }

  // Opens the memo file when `selection` holds a memo field of the current database.
  void open(const FieldSelection& selection);
  // Puts the memo texts into the selected memo fields of `values` (one text per field, field 1 first).
  void replace_block_numbers(std::vector<std::string>& values);
  // The report's lines for what could not be read or had line breaks.
  void note(common::TransferReport& report) const;
  void close();

 private:
  std::string text_of(const std::string& block_number);

  common::Console& console_;
  std::vector<size_t> memo_fields_;  // 0-based indexes into the values
  uint16_t buffer_ = 0;
  bool open_ = false;
  bool open_failed_ = false;
  int64_t unreadable_ = 0;
  int64_t with_line_breaks_ = 0;
};

}  // namespace kv::exporter
