// The command's format table; see convert_formats.h.
#include "host/convert_formats.h"

#include <array>

#include "common/text_utils.h"
#include "export/delimited_export.h"
#include "export/export_formats.h"
#include "export/lotus_export.h"
#include "export/table_export.h"
#include "formats/table_columns.h"
#include "import/import_formats.h"
#include "import/pellmark_import.h"
#include "import/table_import.h"
#include "import/table_input_fields.h"

namespace kv::host {
namespace {

// The table. The import and export letters are those of the programs' menus.
constexpr std::array kFormats{
    ConvertFormat{"dbf", "DBF", "the package's database (.DBF, memos in .DBT)", 0, 0, -1, true, false, ".DBF"},
    ConvertFormat{"csv", "CSV ASC TXT", "delimited ASCII (character separated)", 'C', 'C', -1, false, true, ".ASC"},
    ConvertFormat{"wks", "WKS", "Lotus 1-2-3 worksheet, version 1 / 1A", 'L', 'L', 0, false, false, ".WKS"},
    ConvertFormat{"wk1", "WK1", "Lotus 1-2-3 worksheet, version 2", 'L', 'L', 1, false, false, ".WK1"},
    ConvertFormat{"wrk", "WRK", "Symphony worksheet, version 1.01", 'L', 'L', 2, false, false, ".WRK"},
    ConvertFormat{"wr1", "WR1", "Symphony worksheet, version 1.1", 'L', 'L', 3, false, false, ".WR1"},
    ConvertFormat{"slk", "SLK", "SYLK (Multiplan)", 'S', 'S', -1, false, false, ".SLK"},
    ConvertFormat{"dif", "DIF", "DIF (VisiCalc)", 'V', 'V', -1, false, false, ".DIF"},
    ConvertFormat{"tbl", "TBL", "Table ASCII, fields at fixed columns", 'T', 'T', -1, false, true, ".TBL"},
    ConvertFormat{"dbase2", "", "dBase II file (.DBF)", 'D', 'D', -1, false, false, ".DBF"},
    ConvertFormat{"pfs", "", "PFS file (no extension)", 'P', 'P', -1, false, false, ""},
    ConvertFormat{"pellmark", "DTA", "Pellmark II database NAME (NAMEHD/IX/DR.DTA)", 'A', 'A', -1, false, false,
                  "HD.DTA IX.DTA DR.DTA"},
    ConvertFormat{"doc", "DOC", "Multimate secondary document", 0, 'M', -1, false, false, ".DOC"},
};

// Walks the table in order and returns the first entry that has the letter and a make function, so
// make_reader and make_writer can call make without testing it. An entry with the letter but no
// make is passed over. The pointer leads into the caller's table and is good only as long as that
// table lives.
template <class Entry>
const Entry* entry_of(std::span<const Entry> table, char letter) {
  for (const Entry& e : table) {
    if (e.letter == letter && e.make != nullptr) return &e;
  }
  return nullptr;
}

// A choice that was not given leaves the option as the reader set it up, so "not given" and "off"
// stay different: --no-names stores 0, no option stores nothing. Likewise the separator "none"
// arrives as an empty text that is present and does replace the default. The casts rely on the
// ranges held when the command line is parsed, such as 0..14 for decimals. The record length is
// not handled here; make_reader sets it.
void apply_read_choices(import::ImportOptionValues& o, const ConvertChoices& c) {
  if (c.field_names) o.HasFieldNames = *c.field_names ? 1 : 0;
  if (c.examine) o.ExamineFile = *c.examine ? 1 : 0;
  if (c.decimals) o.DefaultDecimals = static_cast<int16_t>(*c.decimals);
  if (c.field_separator) o.FieldSeparator = *c.field_separator;
  if (c.record_separator) o.RecordSeparator = *c.record_separator;
  if (c.line_ends) o.HasLineEnds = *c.line_ends ? 1 : 0;
  if (c.fields_per_record) o.FieldsPerRecord = static_cast<int16_t>(*c.fields_per_record);
}

constexpr int kStartCell = 0;  // the cells of the column editor
constexpr int kWidthCell = 1;

// The columns of a Table ASCII file as the options screen and the column editor leave them: the
// default columns, then each given start and width through the editor's cell rules.
void apply_table_columns(import::ImportProgram& p, const ConvertChoices& c) {
  const import::ImportOptionValues& o = p.options();
  // The number of --columns pairs wins over --fields-per-record, and with neither the table starts
  // with 6 fields. With three pairs count is 3, so the loop below finds a default row for each
  // pair.
  const int count = !c.columns.empty() ? static_cast<int>(c.columns.size()) : c.fields_per_record.value_or(6);
  import::TableImport::set_default_columns(p.table(), o, count);
  // With line ends the fixed record length plays no part and kSequentialRecords is passed in its
  // place. Both HasLineEnds and RecordLength must therefore hold their final values before this
  // function is called.
  const int record_length = o.HasLineEnds != 0 ? formats::kSequentialRecords : o.RecordLength;
  for (size_t i = 0; i < c.columns.size(); ++i) {
    import::FieldRow& row = p.table().row(static_cast<int>(i + 1));
    const auto [start, width] = c.columns[i];
    // Table rows count from 1, the choices from 0. Start goes in before width, and the || stops at
    // the first cell refused, so the pair is reported once with both its numbers.
    if (!import::accept_input_cell(row, kStartCell, std::to_string(start), record_length) ||
        !import::accept_input_cell(row, kWidthCell, std::to_string(width), record_length)) {
      throw std::runtime_error("the column " + std::to_string(start) + ":" + std::to_string(width) +
                               " does not fit a record of the file");
    }
  }
}

// The concrete type of the export side decides which choices count; for a type other than these
// two they are ignored without a message. Settings are changed through references into the format
// object, so nothing has to be handed back.
void apply_write_choices(exporter::ExportFormat& format, const ConvertChoices& c) {
  if (auto* delimited = dynamic_cast<exporter::DelimitedExport*>(&format)) {
    formats::AsciiExportSettings& s = delimited->settings();
    if (c.field_separator) s.field_separator = *c.field_separator;
    if (c.record_separator) s.record_separator = *c.record_separator;
    if (c.field_names) s.output_field_names = *c.field_names;
    if (c.quote_texts) s.enclose_character_fields = *c.quote_texts;
    // The setting has the opposite sense of the choice: keeping blanks means not suppressing them.
    if (c.keep_trailing_blanks) s.suppress_trailing_blanks = !*c.keep_trailing_blanks;
  }
  if (auto* table = dynamic_cast<exporter::TableExport*>(&format)) {
    if (c.field_names) table->settings().output_field_names = *c.field_names;
    if (c.spacing) table->settings().spacing = *c.spacing;
  }
}

}  // namespace

std::span<const ConvertFormat> convert_formats() { return kFormats; }

// The <= makes an empty list give one empty suffix, which is what a PFS item needs: its single
// file is the bare name. "HD.DTA IX.DTA DR.DTA" has 20 characters, so the pieces end at 6, 13 and
// 20 and the loop stops with at = 21 after three suffixes.
std::vector<std::string> file_suffixes(const ConvertFormat& format) {
  std::vector<std::string> suffixes;
  const std::string_view list = format.files;
  for (size_t at = 0; at <= list.size();) {
    const size_t end = std::min(list.find(' ', at), list.size());
    suffixes.emplace_back(list.substr(at, end - at));
    at = end + 1;
  }
  return suffixes;
}

// The pointer leads into the constant table and stays valid for the whole run. Formats without
// extensions, such as dbase2, can be reached only this way.
const ConvertFormat* format_named(std::string_view name) {
  for (const ConvertFormat& f : kFormats) {
    if (common::upper_cased(f.name) == common::upper_cased(name)) return &f;
  }
  return nullptr;
}

const ConvertFormat* format_of_extension(std::string_view extension) {
  const std::string upper = common::upper_cased(extension);
  if (upper.empty()) return nullptr;
  for (const ConvertFormat& f : kFormats) {
    const std::string_view list = f.extensions;
    // Whole words of the list are compared, not parts of it: for "ASC" in "CSV ASC TXT" the first
    // word ends at 3 and fails, the second runs from 4 to 7 and matches, while "CS" matches
    // nothing. Here the test is <, so an empty list gives no word at all.
    for (size_t at = 0; at < list.size();) {
      const size_t end = std::min(list.find(' ', at), list.size());
      if (list.substr(at, end - at) == upper) return &f;
      at = end + 1;
    }
  }
  return nullptr;
}

// The order of the steps matters. The worksheet extension and the Pellmark version go in before
// source_chosen, so that it can see them. The choices go in after it, so that they replace
// whatever it proposed. The column table comes last because it needs the record length and the
// line-end option in their final state.
std::unique_ptr<import::ImportFormat> make_reader(const ConvertFormat& format, import::ImportProgram& p,
                                                  const ConvertChoices& choices) {
  const import::ImportFormatEntry* entry = entry_of(import::import_formats(), format.import_letter);
  if (entry == nullptr) return nullptr;
  std::unique_ptr<import::ImportFormat> reader = entry->make();
  reader->set_up(p);
  // Four worksheet formats share the import letter L; the version index tells them apart, 1 for
  // wk1 for instance. The -1 of the other formats must never be used as an index.
  if (format.lotus_version >= 0) {
    p.state.SourceExtension = std::string(formats::kLotusVersions[static_cast<size_t>(format.lotus_version)].extension);
  }
  if (auto* pellmark = dynamic_cast<import::PellmarkImport*>(reader.get()))
    pellmark->set_version(choices.pellmark_version);
  reader->source_chosen(p);
  apply_read_choices(p.options(), choices);
  if (choices.record_length) p.options().RecordLength = static_cast<int16_t>(*choices.record_length);
  if (dynamic_cast<import::TableImport*>(reader.get()) != nullptr) apply_table_columns(p, choices);
  return reader;
}

std::unique_ptr<exporter::ExportFormat> make_writer(const ConvertFormat& format, common::Console& console,
                                                    const ConvertChoices& choices) {
  const exporter::ExportFormatEntry* entry = entry_of(exporter::export_formats(), format.export_letter);
  if (entry == nullptr) return nullptr;
  std::unique_ptr<exporter::ExportFormat> writer = entry->make();
  if (auto* lotus = dynamic_cast<exporter::LotusExport*>(writer.get())) {
    // Every table row with the export letter L has a version from 0 to 3, so the cast does not
    // meet the -1 of the other formats. A new worksheet row must keep to this.
    lotus->set_version(static_cast<size_t>(format.lotus_version));
  }
  apply_write_choices(*writer, choices);
  // For the delimited and Table ASCII formats this step is a screen, and no one is there to answer
  // it; apply_write_choices has made their settings already. The others still need the step run.
  if (!format.options_screen) writer->options(console);
  return writer;
}

}  // namespace kv::host
