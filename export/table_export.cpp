// Table ASCII export: the options screen and the writer; see table_export.h.
#include "export/table_export.h"

#include <array>

#include "common/basic_numbers.h"
#include "common/prompts.h"
#include "export/option_lines.h"
#include "export/record_values.h"

namespace kv::exporter {
namespace {

// Writes the selected fields as lines of fixed columns and runs the screen that sets the spacing
// and the optional name line. The header call fixes the list of fields and creates the writer;
// each record is then padded, turned into one text per listed field and written. Those texts are
// views into the record's values and into `dates_`, so they hold only until either is changed.
constexpr int kValueCol = 45;

constexpr std::array<OptionLine, 2> kLines = {{
    {"Number of spaces between fields           : ", "Enter the number of spaces to include between each field", 2},
    {"Output fieldnames                   [Y/N] : ", "Specify if the fieldnames should be the first record in the file",
     1},
}};

// Takes the entry of `line`; false for a negative spacing or a Y/N entry that is neither.
bool accept(formats::TableExportSettings& settings, int line, const std::string& entry) {
  if (line == 0) {
    // An empty entry keeps the spacing already set.
    if (entry.empty()) return true;
    const double spacing = common::val(entry);
    if (spacing < 0) return false;
    settings.spacing = common::cint(spacing);
    return true;
  }
  // An empty or blank entry keeps the setting; otherwise only the first character counts, in
  // either case, so "yes" is taken as Y.
  if (entry.empty() || entry == " ") return true;
  const char answer = common::upper_char(entry[0]);
  if (answer != 'Y' && answer != 'N') return false;
  settings.output_field_names = answer == 'Y';
  return true;
}

}  // namespace

ScreenEnd TableOptionsScreen(common::Console& c, formats::TableExportSettings& settings) {
  // Both functions hold `settings` by reference, so an accepted entry takes effect at once and is
  // still there when the user leaves with Esc.
  const OptionLines screen{"T a b l e   A S C I I", kLines, kValueCol,
                           [&settings](int line) {
                             if (line == 0) return std::to_string(settings.spacing);
                             return std::string(settings.output_field_names ? "Y" : "N");
                           },
                           [&settings](int line, const std::string& entry) { return accept(settings, line, entry); }};
  return RunOptionLines(c, screen);
}

std::vector<SelectedField> selected_fields(const common::SharedBlock& b, const FieldSelection& selection) {
  std::vector<SelectedField> out;
  for (int n = 1; n <= selection.LastListedField; ++n) {
    const auto field = static_cast<size_t>(n);
    if (!selection.FieldSelected[field]) continue;
    // The field number is stored because the result has no gaps: with fields 2 and 5 selected,
    // entry 1 is field 5.
    out.push_back({field, b.field_name[field], static_cast<char>(b.field_type[field]), b.field_length[field]});
  }
  return out;
}

void selected_values(const TransferRecord& record, const std::vector<SelectedField>& fields,
                     std::vector<std::string>& dates, std::vector<std::string_view>& values) {
  // All date strings must exist before the loop takes views of them; a later resize could move
  // their text.
  dates.resize(fields.size());
  values.clear();
  for (size_t i = 0; i < fields.size(); ++i) {
    const SelectedField& f = fields[i];
    // A field without a value still yields an empty text, so that values[i] keeps belonging to
    // fields[i]. For a date this gives blanks around the separators.
    const std::string_view value = f.field <= record.values.size() ? std::string_view(record.values[f.field - 1]) : "";
    if (f.type == 'D') {
      dates[i] = FormatDateForExport(value, record.shared.date_separator);
      values.push_back(dates[i]);
    } else {
      values.push_back(value);
    }
  }
}

FormatTexts TableExport::texts() const {
  return {"Table ASCII File", " T a b l e ", "Table", "*.TBL", "Table", ".TBL"};
}

void TableExport::write_header(TransferRecord& record) {
  fields_ = selected_fields(record.shared, record.selection);
  std::vector<formats::TableOutputField> columns;
  for (const SelectedField& f : fields_) columns.push_back({f.name, f.type, f.width});
  writer_.emplace(settings_, std::move(columns), record.sink);
  // The names go out here, ahead of the first record line.
  if (settings_.output_field_names) writer_->WriteNameLine();
}

void TableExport::write_record(TransferRecord& record) {
  // Pads the record's own values in place, and must come before the views are taken because
  // lengthening a string can move its text.
  PadCharacterFields(record.shared, record.values);
  selected_values(record, fields_, dates_, values_);
  writer_->WriteRecord(values_);
}

void TableExport::write_trailer(TransferRecord& record) {
  // Nothing is reported when no writer was created or no value was cut.
  if (writer_ && writer_->CutValues() > 0) {
    record.report.note(common::count_text(static_cast<int64_t>(writer_->CutValues())) +
                       " values were longer than their columns and were cut.");
  }
}

}  // namespace kv::exporter
