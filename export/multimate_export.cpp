// Multimate export; see multimate_export.h.
#include "export/multimate_export.h"

#include "common/basic_numbers.h"
#include "common/description_file.h"
#include "common/disk_prompts.h"
#include "common/prompts.h"

namespace kv::exporter {
namespace {

using common::Colour;

// Checks whether a document can describe the range, then feeds the selected fields to the document
// writer. `refuses` derives the limit from the same field list that `write_header` later builds,
// so the check and the document agree as long as the selection is unchanged between them.
// `options` has to run before the header, which takes the date stored there; the trailer only
// reports and writes nothing to the file.
constexpr int kMessageRow = 6;

std::vector<formats::MultimateField> writer_fields(const std::vector<SelectedField>& fields) {
  std::vector<formats::MultimateField> out;
  for (const SelectedField& f : fields) out.push_back({f.name, f.type, f.width});
  return out;
}

int limit_for(const std::vector<SelectedField>& fields) {
  return formats::MultimateRecordLimit(formats::MultimateBlocksPerRecord(writer_fields(fields)));
}

}  // namespace

void ShowTooManyForMultimate(common::Console& c, int limit, double record_count) {
  common::Screen& s = c.screen;
  common::open_screen(s, " E r r o r");
  s.error_beep();
  s.at(kMessageRow, 1);
  s.print_in(Colour::kBright, 1,
             "A Multimate document can hold at most " + std::to_string(limit) + " records of these fields;");
  s.at(kMessageRow + 1, 1);
  s.print_in(Colour::kBright, 1,
             "the range holds " + common::count_text(static_cast<int64_t>(record_count)) + ". No file was written.");
  s.at(kMessageRow + 3, 1);
  s.print_in(Colour::kNormal, 1, "Select fewer fields, or press Esc there to choose a smaller range.");
  s.at(24, 1);
  common::press_enter(c);
}

FormatTexts MultimateExport::texts() const {
  return {"Multimate Secondary Document", " M U L T I M A T E ", "Multimate", "*.DOC", "DOC", ".DOC"};
}

bool MultimateExport::refuses(common::Console& c, double record_count, const FieldSelection& selection) {
  const int limit = limit_for(selected_fields(c.shared, selection));
  // A count equal to the limit still passes: with a limit of 254, 254 records go on and 255 are
  // refused.
  if (record_count <= limit) return false;
  ShowTooManyForMultimate(c, limit, record_count);
  return true;
}

ScreenEnd MultimateExport::options(common::Console& c) {
  const std::string date = common::dos_date_text(c.pc);  // "MM-DD-YYYY"
  // The pieces start at positions 0, 3 and 6, which steps over the separators at 2 and 5; a date
  // text in another order would fill the wrong members.
  today_ = {static_cast<int>(common::val(date.substr(0, 2))), static_cast<int>(common::val(date.substr(3, 2))),
            static_cast<int>(common::val(date.substr(6)))};
  return ScreenEnd::kContinue;
}

void MultimateExport::write_header(TransferRecord& record) {
  const common::SharedBlock& b = record.shared;
  fields_ = selected_fields(b, record.selection);
  formats::MultimateDocument document;
  document.database_name = b.database_name;
  document.today = today_;
  document.date_separator = b.date_separator;
  document.database_field_count = b.field_count;
  // The cap keeps a very large count within the range of int, where the conversion from double is
  // defined.
  document.record_count = static_cast<int>(std::min(record.RecordCount, 1e9));
  document.fields = writer_fields(fields_);
  // The document is moved into the writer, so everything it needs must be set before this line.
  writer_.emplace(std::move(document), record.sink);
  writer_->WriteHeader();
}

void MultimateExport::write_record(TransferRecord& record) {
  // Both buffers are members, so they outlast the `WriteRecord` call below and their storage is
  // reused for the next record.
  selected_values(record, fields_, dates_, values_);
  writer_->WriteRecord(values_);
}

void MultimateExport::write_trailer(TransferRecord& record) {
  // The writer exists only once `write_header` has run, hence the test before its count is read.
  if (writer_ && writer_->RecordsLeftOut() > 0) {
    record.report.records_left_out += static_cast<int64_t>(writer_->RecordsLeftOut());
    record.report.note(common::count_text(static_cast<int64_t>(writer_->RecordsLeftOut())) +
                       " records beyond the count of the document were left out.");
  }
}

}  // namespace kv::exporter
