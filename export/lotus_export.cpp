// The Lotus worksheet export; see lotus_export.h.
#include "export/lotus_export.h"

#include <string>

#include "common/disk_prompts.h"
#include "common/letter_menu.h"
#include "common/transfer_report.h"

namespace kv::exporter {
namespace {

// Carries the worksheet kind picked on the version menu through the whole export. The index in
// `version_` decides both the dialog texts and the version word given to the writer, so it has to
// be settled before `write_header`. That method builds the column list and a fresh writer; records
// are then handed over through that list, and the trailer completes the file and moves the
// writer's counts into the report.
constexpr int kMenuFirstRow = 6;
constexpr int kMenuRowStep = 2;
constexpr int kMenuColumn = 24;
constexpr int kMenuBarWidth = 27;

}  // namespace

ScreenEnd LotusExport::kind_menu(common::Console& c) {
  common::open_screen(c.screen, " L o t u s   E x p o r t   M e n u ");
  common::LetterMenu menu;
  menu.first_row = kMenuFirstRow;
  menu.row_step = kMenuRowStep;
  menu.column = kMenuColumn;
  menu.bar_width = kMenuBarWidth;
  for (const formats::LotusVersion& v : formats::kLotusVersions) {
    menu.entries.push_back({v.letter, std::string(v.menu_line), ""});
  }
  const int chosen = common::letter_menu(c, menu);
  if (chosen == 0) return ScreenEnd::kBack;
  // Menu choices count from 1, so choice 2 is index 1; going back returns earlier and keeps the
  // previous kind.
  version_ = static_cast<size_t>(chosen - 1);
  return ScreenEnd::kContinue;
}

FormatTexts LotusExport::texts() const {
  const formats::LotusVersion& v = version();
  const std::string extension = "." + std::string(v.extension);
  return {"Lotus 1-2-3 / Symphony Worksheet",
          std::string(v.kind_title),
          std::string(v.product),
          "*" + extension,
          std::string(v.extension),
          extension};
}

void LotusExport::write_header(TransferRecord& record) {
  const common::SharedBlock& b = record.shared;
  fields_.clear();
  selected_.clear();
  for (int n = 1; n <= record.selection.LastListedField; ++n) {
    const auto field = static_cast<size_t>(n);
    if (!record.selection.FieldSelected[field]) continue;
    fields_.push_back(
        {b.field_name[field], static_cast<char>(b.field_type[field]), b.field_length[field], b.field_decimals[field]});
    // Shared block arrays are indexed from 1, record values from 0: selecting fields 2 and 5
    // stores 1 and 4.
    selected_.push_back(field - 1);
  }
  writer_.emplace(version().version_word, record.sink);
  // Both bounds apply before the cast, because a double outside the range of uint32_t has no
  // defined conversion. With 2048 rows allowed, -1 becomes 0 and 3000 becomes 2048.
  const double count = record.RecordCount < 0 ? 0 : record.RecordCount;
  writer_->WriteHeader(fields_, static_cast<uint32_t>(std::min(count, double{formats::kLotusMaxDataRows})));
}

void LotusExport::write_record(TransferRecord& record) {
  values_.clear();
  for (size_t index : selected_) {
    // A value the record lacks still takes its place as an empty view, so later values stay in
    // their columns.
    values_.push_back(index < record.values.size() ? std::string_view(record.values[index]) : std::string_view());
  }
  writer_->WriteRecord(values_);
}

void LotusExport::write_trailer(TransferRecord& record) {
  writer_->WriteTrailer();
  if (writer_->MemoTextsCut() > 0) {
    record.report.note(common::count_text(writer_->MemoTextsCut()) + " memo texts cut to " +
                       common::count_text(formats::kLotusMaxMemoText) + " characters, the longest label written");
  }
  if (writer_->RowsLeftOut() == 0) return;
  record.report.records_left_out += writer_->RowsLeftOut();
  record.report.note("Written " + common::count_text(writer_->RowsWritten()) + ", left out " +
                     common::count_text(writer_->RowsLeftOut()) + ": a worksheet holds no more than " +
                     common::count_text(formats::kLotusMaxDataRows) + " rows.");
}

}  // namespace kv::exporter
