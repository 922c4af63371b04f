// dBase II files on the export side ("DBase II DBF File", menu letter D): the proposed output name
// and the writer that turns the walk's records into the codec's records (formats/dbase2_writer.h).
//
// The output name proposed is "DB2" + the database name, cut to 8 characters, so that it differs
// from the database's own file. The header carries the count pass's record count (the count is
// exact for this format) and today's date as DOS gives it when the export starts. Only the first 32
// selected fields, in field-table order, go into the file; the others are named on the Transfer
// Complete screen. "D" fields are written as month, date separator, day, date separator, year (10
// characters); a memo field is written as its text (the export puts it in the values) in a field
// of 255 characters, and the Transfer Complete screen counts the texts it had to cut. Records carry
// "*" when they are marked deleted (the walk delivers deleted records only in the modes All and
// Deleted). When fewer records were written than the header counts (the transfer was stopped with
// Esc), the header cannot be written again, and the Transfer Complete screen says so.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/export_format.h"
#include "formats/dbase2_writer.h"

namespace kv::exporter {

class Dbase2Export final : public ExportFormat {
 public:
  FormatTexts texts() const override;
  bool needs_exact_count() const override { return true; }
  std::string proposed_name(const common::SharedBlock& shared) const override;
  // No screen: only today's date is taken for the header.
  ScreenEnd options(common::Console& c) override;
  void write_header(TransferRecord& record) override;
  void write_record(TransferRecord& record) override;
  void write_trailer(TransferRecord& record) override;

 private:
  formats::Dbase2Date today_;
  std::optional<formats::Dbase2Writer> writer_;
  std::vector<int> fields_;    // the field numbers written, in order
  std::vector<int32_t> cut_;   // per field written: memo texts longer than the field
  uint16_t header_count_ = 0;  // the record count the header holds
  int32_t written_ = 0;        // records written
  std::vector<std::string> dates_;
  std::vector<std::string_view> texts_;
};

// The Transfer Complete lines that name the fields left out, at most 78 characters each.
std::vector<std::string> left_out_lines(const std::vector<std::string>& names);

}  // namespace kv::exporter
