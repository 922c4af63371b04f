// The command's format table; see convert_formats.h.
#include "host/convert_formats.h"

#include <array>

#include "common/text_utils.h"
#include "export/delimited_export.h"
#include "export/export_formats.h"
#include "export/lotus_export.h"
#include "import/import_formats.h"

namespace kv::host {
namespace {

// The table. The import and export letters are those of the programs' menus.
constexpr std::array kFormats{
    ConvertFormat{"dbf", "DBF", "the package's database (.DBF, memos in .DBT)", "DBF", 0, 0, -1, true},
    ConvertFormat{"csv", "CSV ASC TXT", "delimited ASCII (character separated)", "ASC", 'C', 'C'},
    ConvertFormat{"wks", "WKS", "Lotus 1-2-3 worksheet, version 1 / 1A", "WKS", 'L', 'L', 0},
    ConvertFormat{"wk1", "WK1", "Lotus 1-2-3 worksheet, version 2", "WK1", 'L', 'L', 1},
    ConvertFormat{"wrk", "WRK", "Symphony worksheet, version 1.01", "WRK", 'L', 'L', 2},
    ConvertFormat{"wr1", "WR1", "Symphony worksheet, version 1.1", "WR1", 'L', 'L', 3},
    ConvertFormat{"dbase2", "", "dBase II file (.DBF; by --from/--to only)", "DBF", 'D', 'D', -1, false, true},
};

template <class Entry>
const Entry* entry_of(std::span<const Entry> table, char letter) {
  for (const Entry& e : table) {
    if (e.letter == letter && e.make != nullptr) return &e;
  }
  return nullptr;
}

void apply_read_choices(import::ImportOptionValues& o, const ConvertChoices& c) {
  if (c.field_names) o.HasFieldNames = *c.field_names ? 1 : 0;
  if (c.examine) o.ExamineFile = *c.examine ? 1 : 0;
  if (c.decimals) o.DefaultDecimals = static_cast<int16_t>(*c.decimals);
  if (c.field_separator) o.FieldSeparator = *c.field_separator;
  if (c.record_separator) o.RecordSeparator = *c.record_separator;
  if (c.line_ends) o.HasLineEnds = *c.line_ends ? 1 : 0;
  if (c.fields_per_record) o.FieldsPerRecord = static_cast<int16_t>(*c.fields_per_record);
}

void apply_write_choices(exporter::ExportFormat& format, const ConvertChoices& c) {
  if (auto* delimited = dynamic_cast<exporter::DelimitedExport*>(&format)) {
    formats::AsciiExportSettings& s = delimited->settings();
    if (c.field_separator) s.field_separator = *c.field_separator;
    if (c.record_separator) s.record_separator = *c.record_separator;
    if (c.field_names) s.output_field_names = *c.field_names;
    if (c.quote_texts) s.enclose_character_fields = *c.quote_texts;
    if (c.keep_trailing_blanks) s.suppress_trailing_blanks = !*c.keep_trailing_blanks;
  }
}

}  // namespace

std::span<const ConvertFormat> convert_formats() { return kFormats; }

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
    for (size_t at = 0; at < list.size();) {
      const size_t end = std::min(list.find(' ', at), list.size());
      if (list.substr(at, end - at) == upper) return &f;
      at = end + 1;
    }
  }
  return nullptr;
}

std::unique_ptr<import::ImportFormat> make_reader(const ConvertFormat& format, import::ImportProgram& p,
                                                  const ConvertChoices& choices) {
  const import::ImportFormatEntry* entry = entry_of(import::import_formats(), format.import_letter);
  if (entry == nullptr) return nullptr;
  std::unique_ptr<import::ImportFormat> reader = entry->make();
  reader->set_up(p);
  if (format.lotus_version >= 0) {
    p.state.SourceExtension = std::string(formats::kLotusVersions[static_cast<size_t>(format.lotus_version)].extension);
  }
  reader->source_chosen(p);
  apply_read_choices(p.options(), choices);
  return reader;
}

std::unique_ptr<exporter::ExportFormat> make_writer(const ConvertFormat& format, common::Console& console,
                                                    const ConvertChoices& choices) {
  const exporter::ExportFormatEntry* entry = entry_of(exporter::export_formats(), format.export_letter);
  if (entry == nullptr) return nullptr;
  std::unique_ptr<exporter::ExportFormat> writer = entry->make();
  if (auto* lotus = dynamic_cast<exporter::LotusExport*>(writer.get())) {
    lotus->set_version(static_cast<size_t>(format.lotus_version));
  }
  apply_write_choices(*writer, choices);
  if (format.writer_options_silent) writer->options(console);
  return writer;
}

}  // namespace kv::host
