// Pellmark II export; see pellmark_export.h.
#include "export/pellmark_export.h"

#include <algorithm>

#include "common/description_file.h"
#include "export/export_sequence.h"
#include "export/record_values.h"
#include "formats/pellmark_files.h"
#include "formats/pellmark_header.h"

namespace kv::exporter {
namespace {

// "1 field", "3 fields".
std::string counted(uint32_t n, const std::string& word) {
  return common::count_text(n) + " " + word + (n == 1 ? "" : "s");
}

}  // namespace

FormatTexts PellmarkExport::texts() const {
  FormatTexts t{"Pellmark II --  Ver. 2", " P M K I I ", "PMKII", "*.DTA", "DTA", ".DTA"};
  t.strip_dr = true;
  return t;
}

std::string PellmarkExport::proposed_name(const common::SharedBlock& shared) const {
  // A name shorter than the limit is taken whole, and an empty one stays empty.
  return shared.database_name.substr(0, formats::kPellmarkNameLength);
}

ScreenEnd PellmarkExport::options(common::Console& c) {
  // The date is kept from here until `write_trailer` puts it into the descriptor, so this has to
  // run first.
  today_ = common::dos_date_text(c.pc);
  return ScreenEnd::kContinue;
}

// Drive and path of the output, then N + role + ".DTA".
std::string PellmarkExport::file_name(const TransferRecord& record, std::string_view role) const {
  const std::string& out = record.output_name;
  // Without a drive or path, `find_last_of` gives npos and adding 1 wraps to 0, so the whole text
  // is the name. For C:\DATA\SALES.DTA the name starts at 8 and the prefix is C:\DATA\.
  const size_t name_start = out.find_last_of("\\:") + 1;
  return out.substr(0, name_start) + formats::pellmark_file_name(std::string_view(out).substr(name_start), role);
}

// Writes the header file completely, then opens the data file and leaves it open for the records.
// The files share one file number, so each is closed before the next is opened; `record.files`
// must be set.
void PellmarkExport::write_header(TransferRecord& record) {
  const common::SharedBlock& b = record.shared;
  std::vector<formats::PellmarkExportField> selected;
  std::vector<size_t> all;
  for (int n = 1; n <= record.selection.LastListedField; ++n) {
    const auto field = static_cast<size_t>(n);
    if (!record.selection.FieldSelected[field]) continue;
    all.push_back(field);
    selected.push_back({b.field_name[field], static_cast<char>(b.field_type[field]), b.field_length[field]});
  }
  layout_ = formats::plan_pellmark_export(selected);
  // The plan may hold fewer fields than were selected. Values are matched to it by position, so
  // this relies on the plan keeping the leading fields in order: with 43 selected and 40 planned,
  // the last three are dropped.
  fields_.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(layout_.fields.size()));
  common::BasicFiles& files = *record.files;
  files.open(kOutputFileNumber, file_name(record, formats::kPellmarkHeaderRole), common::FileMode::output);
  formats::write_pellmark_header(layout_.fields,
                                 [&files](std::string_view bytes) { files.print(kOutputFileNumber, bytes); });
  files.close(kOutputFileNumber);
  files.open(kOutputFileNumber, file_name(record, formats::kPellmarkDataRole), common::FileMode::output);
  // The writer's sink refers to the caller's `files` object, which must therefore still exist
  // whenever the writer sends bytes.
  writer_.emplace(layout_, [&files](std::string_view bytes) { files.print(kOutputFileNumber, bytes); });
  written_ = 0;
}

void PellmarkExport::write_record(TransferRecord& record) {
  const common::SharedBlock& b = record.shared;
  // Sized before the loop because the views point into these strings; growing the vector later
  // could move them and leave earlier views dangling.
  dates_.resize(fields_.size());
  views_.resize(fields_.size());
  for (size_t i = 0; i < fields_.size(); ++i) {
    const size_t field = fields_[i];
    // `field` counts from 1 and the values from 0, so the last valid field equals the size. A
    // missing value becomes empty.
    const std::string_view value = field <= record.values.size() ? record.values[field - 1] : std::string_view();
    if (b.field_type[field] == 'D') {
      dates_[i] = FormatDateForExport(value, b.date_separator);
      views_[i] = dates_[i];
    } else {
      views_[i] = value;
    }
  }
  writer_->write(views_);
  ++written_;
}

void PellmarkExport::write_trailer(TransferRecord& record) {
  common::BasicFiles& files = *record.files;
  files.close(kOutputFileNumber);
  files.open(kOutputFileNumber, file_name(record, formats::kPellmarkDescriptorRole), common::FileMode::output);
  // The descriptor comes last because the count is known only after the walk. It is capped at
  // 65535 to fit 16 bits: 70000 would otherwise wrap to 4464.
  files.print(kOutputFileNumber,
              formats::pellmark_descriptor(static_cast<uint16_t>(std::min<uint32_t>(written_, 65535)), today_));
  files.close(kOutputFileNumber);
  if (layout_.fields_left_out > 0) {
    record.report.note(counted(layout_.fields_left_out, "field") + " left out: a Pellmark II database holds 40");
  }
  if (layout_.fields_narrowed > 0) {
    record.report.note(counted(layout_.fields_narrowed, "field") + " wider than 60 characters cut to 60");
  }
  if (writer_ && writer_->values_cut() > 0) {
    record.report.note(counted(writer_->values_cut(), "value") + " lost the characters past the 60th");
  }
}

}  // namespace kv::exporter
