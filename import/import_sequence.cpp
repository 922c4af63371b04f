// The steps of one import; see import_sequence.h.
#include "import/import_sequence.h"

#include <algorithm>

#include "common/description_file.h"
#include "common/directory_dialog.h"
#include "import/fields_adjust.h"
#include "import/import_exits.h"
#include "import/progress_screens.h"

namespace kv::import {
namespace {

// Drives one import as a state machine: each pass of the loop in run_import runs one step, and
// that step's result picks the next. The format supplies the source, options, examination and
// transfer work, while the field table and target steps are common to the formats. What the steps
// learn travels in the program's state and shared block. Nothing is written for the new database
// before the transfer step, so going back from an earlier one leaves nothing to undo on disk.
enum class Step { kSource, kOptions, kExamine, kAdjust, kTarget, kTransfer };

// The transfer and the end of the import. Returns only when the source could not be opened again
// (back to the dialog).
void transfer(ImportProgram& p, ImportFormat& format) {
  // The source is opened before anything is written, so a source that has gone missing leaves
  // neither a description nor a database behind. The report is cleared before the format runs, so
  // its notes belong to this transfer alone.
  ShowTransferring(p.screen());
  if (!format.open_for_transfer(p)) return;
  p.report.clear();
  common::write_default_description(p.pc, p.shared, p.files, p.shared.database_name);
  if (!p.target.CreateTargetDatabase()) ShowMemoryMessage(p);
  format.transfer(p);
  FinishImport(p);
}

}  // namespace

ScreenEnd ImportFormat::select_source(ImportProgram& p) { return SelectSourceFile(p, dialog_text()); }

void ImportFormat::set_defaults(ImportProgram& p) {
  SetDefaultFieldTable(p.table(), p.options().DefaultDecimals);
  // Zeroed after the defaults are filled in: the rows hold default values, but the number of
  // fields is left for the examination to set.
  p.table().FieldCount = 0;
}

std::string ImportFormat::proposed_database_name(const ImportProgram& p) const {
  const std::string& source = p.state.SourceName;
  // "SALES.WK1" gives "SALES". Without a dot find returns npos, and substr then yields the whole
  // name.
  return source.substr(0, source.find('.'));
}

ScreenEnd ChooseTargetDatabase(ImportProgram& p, const ImportFormat& format) {
  common::DirectoryDialog d;
  d.dlg_kind = "Database";
  d.dlg_kind_title = "D a t a b a s e";
  // The same dialog object serves every round, with dlg_name as both proposal and answer. The
  // shared block is written here only after a name is allowed, so Esc leaves the current
  // database's name, drive and path in it.
  d.dlg_name = format.proposed_database_name(p);
  for (;;) {
    if (common::directory_dialog(p.console, d) != common::ScreenEnd::kContinue) return ScreenEnd::kBack;
    if (format.database_allowed(p, d)) break;
    p.screen().error_beep();
  }
  p.shared.database_name = d.dlg_name;
  p.shared.data_drive = d.dlg_drive;
  p.shared.data_path = d.dlg_path;
  return ScreenEnd::kContinue;
}

void run_import(ImportProgram& p, ImportFormat& format) {
  format.set_up(p);
  p.state.SettingsLoaded = false;
  Step step = Step::kSource;
  bool from_examination = true;
  for (;;) {
    switch (step) {
      case Step::kSource:
        if (format.select_source(p) == ScreenEnd::kBack) return;
        format.source_chosen(p);
        step = Step::kOptions;
        break;
      case Step::kOptions:
        if (format.options(p) == ScreenEnd::kBack) {
          step = Step::kSource;
          break;
        }
        // Defaults would overwrite a field table that came from a settings file, so they are
        // skipped once one is loaded.
        if (!p.state.SettingsLoaded) format.set_defaults(p);
        step = Step::kExamine;
        break;
      case Step::kExamine:
        ShowExamining(p.screen());
        if (!format.examine(p)) {
          step = Step::kSource;
          break;
        }
        FinishExamination(p.table());
        from_examination = true;
        step = Step::kAdjust;
        break;
      case Step::kAdjust:
        step = AdjustFields(p, {!p.state.SettingsCode.empty(), from_examination}) == ScreenEnd::kBack ? Step::kOptions
                                                                                                      : Step::kTarget;
        break;
      case Step::kTarget:
        // Esc here returns to the field table without a new examination, and the flag tells that
        // screen so. Esc from the field table goes back to the options instead, and the source is
        // then examined again.
        from_examination = false;
        step = ChooseTargetDatabase(p, format) == ScreenEnd::kBack ? Step::kAdjust : Step::kTransfer;
        break;
      case Step::kTransfer:
        transfer(p, format);
        // Reached only when the source could not be reopened. The target step has already put the
        // new database's name and directory in the shared block, so those of the start must go
        // back before the next round.
        restore_entry_database(p);
        step = Step::kSource;
        break;
    }
  }
}

}  // namespace kv::import
