// PFS files on the export side (menu letter P): the output file dialog's texts and the writer that
// hands the walk's records to the PFS codec (formats/pfs_writer.h).
//
// The file is OutDrive + OutPath + OutName with no extension, proposed as the first 8 characters of
// the database's name, and replaced when it exists. It is written as a random file with one record
// per group of 128 blocks, since the writer goes back to blocks it wrote before. Values: a "D" field
// as FormatDateForExport gives it, any other field without leading and trailing blanks and control
// characters.
//
// Report: records a full file had no room for, and values whose characters of codes 128..255 were
// written as "?", each get a line on the Transfer Complete screen.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "export/export_format.h"
#include "formats/pfs_writer.h"

namespace kv::exporter {

class PfsExport final : public ExportFormat {
 public:
  PfsExport();
  ~PfsExport() override;

  FormatTexts texts() const override;
  bool needs_exact_count() const override { return false; }
  bool writes_own_files() const override { return true; }
  std::string proposed_name(const common::SharedBlock& shared) const override;
  void write_header(TransferRecord& record) override;
  void write_record(TransferRecord& record) override;
  void write_trailer(TransferRecord& record) override;

 private:
  class BlockFile;
  std::unique_ptr<BlockFile> file_;
  std::unique_ptr<formats::PfsWriter> writer_;
  std::vector<size_t> fields_;  // the selected fields, 1-based, in field order
  std::vector<std::string> texts_;
  std::vector<std::string_view> views_;
};

}  // namespace kv::exporter
