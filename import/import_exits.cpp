// The exits of the import program; see import_exits.h.
#include "import/import_exits.h"

#include "common/disk_prompts.h"
#include "common/prompts.h"

namespace kv::import {
namespace {

using common::Colour;

// Ends the import by closing what is open, setting the shared block for the main menu and loading
// that menu. The format error and empty file screens wait for Enter and then go through
// ReturnToMainMenu, which restores the database of the start. FinishImport shows the report and
// leaves the new database current instead. Loading the menu does not return, so everything the
// menu needs must be set before it.
constexpr int kMessageRow = 24;
constexpr int kReportRow = 5;  // "Records written: " and the report's lines below it
constexpr int kFormatPromptCol = 30;
constexpr int kEmptyFileRow = 3;

void program_disk_prompt(ImportProgram& p) {
  p.screen().clear_screen();
  common::program_disk_prompt(p.console, p.state.SourceDrive);
}

}  // namespace

void restore_entry_database(ImportProgram& p) {
  p.shared.database_name = p.state.EntryDatabaseName;
  p.shared.data_drive = p.state.EntryDataDrive;
  p.shared.data_path = p.state.EntryDataPath;
}

// The new database is closed before the shared name, drive and path are put back, and all of this
// happens before the menu loads.
void ReturnToMainMenu(ImportProgram& p) {
  common::close_all_files(p.exits);
  p.target.close(false);
  if (common::asks_for_diskette(p.shared, p.state.SourceDrive)) program_disk_prompt(p);
  restore_entry_database(p);
  p.shared.menu_request = 0;
  common::load_main_menu(p.exits);
}

void FinishImport(ImportProgram& p) {
  common::Screen& s = p.screen();
  // The import is done: the quit key no longer leads back to the database of the start.
  p.console.quit_action = nullptr;
  p.shared.menu_request = 0;
  common::close_all_files(p.exits);
  // Flush comes before the count and the losses are read, so that the report covers what it still
  // does.
  p.target.Flush();
  common::open_screen(s, "T r a n s f e r   C o m p l e t e");
  p.report.records_written = p.target.LastWritten();
  note_losses(p.report, p.target.losses());
  s.at(kReportRow, 1);
  s.print_in(Colour::kNormal, 1, "Records written: " + common::count_text(p.report.records_written));
  // The notes start on row 7, two below the record count.
  common::show_report_notes(p.console, p.report, kReportRow + 2);
  s.at(kMessageRow, 1);
  common::press_enter(p.console);
  common::close_all_files(p.exits);
  // Put in the shared block before the menu loads, because the new database stays current.
  p.shared.record_count = p.target.LastWritten();
  p.target.close();
  if (common::asks_for_diskette(p.shared, p.state.SourceDrive)) program_disk_prompt(p);
  common::load_main_menu(p.exits);
}

void ShowFormatError(ImportProgram& p, int message_row) {
  common::close_all_files(p.exits);
  // A message on row 5 puts the prompt on row 7, column 30.
  p.screen().at(message_row + 2, kFormatPromptCol);
  common::press_enter(p.console);
  ReturnToMainMenu(p);
}

void ShowEmptyFile(ImportProgram& p) {
  common::close_all_files(p.exits);
  common::Screen& s = p.screen();
  s.at(kEmptyFileRow, 1);
  s.print_in(Colour::kNormal, 1, "Empty file !!!");
  s.at(kEmptyFileRow + 2, 1);
  common::press_enter(p.console);
  ReturnToMainMenu(p);
}

void ShowMemoryMessage(ImportProgram& p) {
  common::Screen& s = p.screen();
  s.use(Colour::kNormal, 1);
  // Clears rows 24 and 25, which the message and the prompt then use.
  for (int row = kMessageRow; row <= kMessageRow + 1; ++row) {
    s.at(row, 1);
    s.blank_line();
  }
  s.at(kMessageRow, 1);
  s.print_in(Colour::kBright, 3, "Not enough memory to allocate buffer space..");
  s.at(kMessageRow + 1, 1);
  common::press_enter(p.console);
  p.target.close(false);
  restore_entry_database(p);
  p.shared.menu_request = 0;
  common::load_main_menu(p.exits);
}

}  // namespace kv::import
