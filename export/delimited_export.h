// Delimited ASCII files on the export side: the "A S C I I   F i l e   S e t t i n g s" screen and
// the writer that turns the walk's records into the codec's cells (formats/delimited_writer.h).
//
// The settings start at their defaults for every export (a new `DelimitedExport` per export) and
// are kept while the user goes back and forth between field selection and the settings screen.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/export_format.h"
#include "formats/delimited_writer.h"

namespace kv::exporter {

// The settings screen. F10 returns kContinue; Esc returns kBack and keeps what was entered so far.
ScreenEnd AsciiSettingsScreen(common::Console& c, formats::AsciiExportSettings& settings);

class DelimitedExport final : public ExportFormat {
 public:
  FormatTexts texts() const override;
  bool needs_exact_count() const override { return false; }
  bool writes_text() const override { return true; }
  ScreenEnd options(common::Console& c) override { return AsciiSettingsScreen(c, settings_); }
  void write_header(TransferRecord& record) override;
  void write_record(TransferRecord& record) override;

  formats::AsciiExportSettings& settings() { return settings_; }

 private:
  formats::DelimitedWriter& Writer(TransferRecord& record);

  formats::AsciiExportSettings settings_;
  std::optional<formats::DelimitedWriter> writer_;
  std::vector<formats::DelimitedCell> cells_;
  std::vector<std::string> dates_;
};

}  // namespace kv::exporter
