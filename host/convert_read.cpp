// A foreign file into a new database, as the import's steps make it; see convert_sides.h.
#include "common/chaining.h"
#include "host/convert_sides.h"
#include "import/import_exits.h"
#include "import/import_program.h"
#include "import/record_text.h"

namespace kv::host {
namespace {

// The types typed into Fields Adjust: a new "D" field is 8 wide, a new "L" field 1.
void adjust_types(import::FieldTable& t, const ConvertChoices& choices) {
  for (const auto& [name, type] : choices.types) {
    int found = 0;
    for (int n = 1; n <= t.FieldCount && found == 0; ++n) found = t.row(n).FieldName == name ? n : 0;
    if (found == 0) throw std::runtime_error("the file has no field " + name + " for --types");
    t.row(found).FieldType = type;
  }
  import::FixWidthsByType(t);
}

// The steps of one import after the source was chosen, without the screens that would ask.
bool import_steps(import::ImportProgram& p, import::ImportFormat& reader, const ConvertChoices& choices,
                  common::TransferReport& report) {
  if (!p.state.SettingsLoaded) reader.set_defaults(p);
  if (!reader.examine(p)) return false;
  import::FieldTable& t = p.table();
  import::FinishExamination(t);
  import::NormaliseNames(t);
  adjust_types(t, choices);
  bool any_imported = false;
  for (int n = 1; n <= t.FieldCount; ++n) any_imported = any_imported || t.row(n).ImportFlag == 1;
  if (!any_imported) throw std::runtime_error("the file has no fields to convert");
  if (!reader.open_for_transfer(p)) return false;
  p.report.clear();
  if (!p.target.CreateTargetDatabase()) import::ShowMemoryMessage(p);
  reader.transfer(p);
  common::close_all_files(p.exits);
  p.target.Flush();
  p.report.records_written = p.target.LastWritten();
  import::note_losses(p.report, p.target.losses());
  p.target.close();
  report = p.report;
  return true;
}

}  // namespace

std::string read_into_database(ConvertPc& pc, const ConvertFormat& format, const PcFile& source, const PcFile& database,
                               const ConvertChoices& choices, common::TransferReport& report) {
  return pc.run([&](pc::Machine& machine) {
    import::ImportProgram p(machine);
    p.state.SourceDrive = "C:";
    p.state.SourcePath = source.path;
    p.state.SourceName = source.name + source.suffix;
    if (choices.charset) p.shared.text_charset = *choices.charset;
    std::unique_ptr<import::ImportFormat> reader = make_reader(format, p, choices);
    if (!reader) throw std::runtime_error("the package cannot read " + std::string(format.name) + " files yet");
    p.shared.database_name = database.name;
    p.shared.data_drive = "C:";
    p.shared.data_path = database.path;
    try {
      return import_steps(p, *reader, choices, report);
    } catch (...) {
      p.target.close(false);
      throw;
    }
  });
}

}  // namespace kv::host
