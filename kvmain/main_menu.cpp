// The main menu program: start, the menu loop, Select Database, the chains and Quit; see main_menu.h.
#include "kvmain/main_menu.h"

#include <algorithm>

#include "common/basic_file_io.h"
#include "common/directory_dialog.h"
#include "common/dos_routines.h"
#include "common/error_handler.h"
#include "common/prompts.h"
#include "common/site_file.h"
#include "common/text_utils.h"
#include "kvmain/description_names.h"
#include "kvmain/file_picker.h"
#include "kvmain/kvmain.h"
#include "kvmain/left_open.h"
#include "kvmain/menu_pieces.h"
#include "kvmain/record_recovery.h"
#include "kvmain/search_list.h"
#include "platform/dos_calls.h"
#include "platform/machine.h"

namespace kv::kvmain {
namespace {

constexpr uint8_t kEquipmentInterrupt = 0x11;
constexpr uint16_t kMonochromeBits = 0x30;

// KVMAIN started on its own (the command line named it): the block gets the values the start-up
// program would have given it, from the current drive and directory.
void fill_block_when_started_alone(pc::Machine& pc, common::SharedBlock& shared) {
  if (!shared.key_f10.empty()) return;
  common::StartValues found;
  pc::Regs equipment;
  pc.int86(kEquipmentInterrupt, equipment);
  found.monochrome = (equipment.ax & kMonochromeBits) == kMonochromeBits;
  found.program_drive = std::string(1, static_cast<char>('A' + pc::dos::current_drive(pc))) + ":";
  std::string directory;
  common::get_directory(pc, 0, directory);
  found.program_directory = common::trim_right(directory);
  found.data_path = common::normalise_path(found.program_directory);
  common::set_start_values(shared, found);
}

}  // namespace

MainMenu::MainMenu(pc::Machine& pc)
    : pc_(pc),
      shared_(common::shared_block(pc)),
      console_(pc, shared_),
      files_(pc),
      exits_(console_, files_),
      database_(pc, shared_),
      indexes_(pc, shared_),
      memos_(pc, shared_) {
  console_.quit_action = [this] { restart(); };
}

void MainMenu::run() {
  try {
    start();
    menu_loop();
  } catch (const common::RuntimeError& error) {
    close_database();
    common::error_handler(exits_, error);
  }
}

void MainMenu::start() {
  fill_block_when_started_alone(pc_, shared_);
  if (shared_.menu_request == 1) notice_ = "The export program was left before it had finished";
  shared_.menu_request = 0;
  const auto earlier_names = shared_.index_names;
  const int16_t earlier_count = shared_.index_count;
  const int16_t earlier_primary = shared_.index_number;
  close_what_was_left(pc_, shared_);
  close_database();  // the shared index table now describes no index
  if (!shared_.database_name.empty()) {
    const bool in_step = shared_.indexes_in_step == data_file_name(shared_, shared_.database_name, "");
    Outcome opened = open_database(shared_.database_name, !in_step);
    if (!opened.ok()) {
      problem_ = opened.message;
      shared_.database_name.clear();
    } else if (shared_.index_count == earlier_count && shared_.index_names == earlier_names) {
      indexes_.set_primary(earlier_primary);
    }
  }
  check_search_list();
}

void MainMenu::menu_loop() {
  for (;;) {
    const MenuStatus shown = status();
    const std::string problem = std::move(problem_);
    problem_.clear();
    const MenuChoice choice = main_menu_screen(console_, shown, problem, menu_current_);
    if (choice != MenuChoice::kNone) notice_.clear();
    switch (choice) {
      case MenuChoice::kSelect:
        select_database();
        break;
      case MenuChoice::kImport:
        chain_to("KVIMPORT");
        break;
      case MenuChoice::kExport:
        if (have_database(false)) chain_to("KVEXPORT");
        break;
      case MenuChoice::kIndex:
        index_entry();
        break;
      case MenuChoice::kFind:
        find();
        break;
      case MenuChoice::kBrowse:
        browse();
        break;
      case MenuChoice::kQuit:
        quit();
      case MenuChoice::kNone:
        break;
    }
  }
}

// Opens `name` with the indexes its description names; an index that cannot be opened, or is out of
// step and not rebuilt, is left out and reported, the database is still opened. The primary index
// is the one the description remembers (the first index when it remembers none). Once the file is
// open, `database_name` names it.
Outcome MainMenu::open_database(const std::string& name, bool walk_indexes) {
  offer_recovery(name);
  Outcome opened = database_.open(name);
  if (!opened.ok()) return opened;
  shared_.database_name = name;  // the index checks below name it
  const Description description = read_description(pc_, shared_, files_, name);
  carry_description_values(description, shared_);
  for (const std::string& index : description.index_names) {
    if (index.empty()) continue;
    Outcome added = indexes_.open(index);
    if (!added.ok() && problem_.empty()) problem_ = added.message;
  }
  if (walk_indexes) check_open_indexes();
  restore_primary(description);
  return {};
}

void MainMenu::offer_recovery(const std::string& name) {
  const std::string file = data_file_name(shared_, name, ".DBF");
  const std::optional<UncountedRecords> found = uncounted_records(pc_, file);
  if (!found) return;
  const std::string extra = std::to_string(found->whole - found->counted);
  common::Screen& s = console_.screen;
  clear_message_rows(console_);
  s.at(24, 1);
  s.print_in(common::Colour::kBright, 3,
             name + ".DBF holds " + extra + " records its header does not count.  Recover them  ");
  console_.fld_init = "N";
  common::ask_yes_no(console_);
  clear_message_rows(console_);
  if (console_.answer != "Y") return;
  const uint8_t error = take_in_records(pc_, file, found->whole);
  notice_ = error == 0
                ? extra + " records recovered in " + name + ".DBF"
                : "Cannot recover the records of " + name + ".DBF: " + runtime_reason(common::error_from_dos(error));
}

void MainMenu::close_database() {
  memos_.close();
  indexes_.close_all();
  database_.close();
}

// A search list stays while its file is a list of records of the current database; true when
// there is such a file.
bool MainMenu::check_search_list() {
  search_count_ = 0;
  std::optional<std::vector<uint16_t>> list;
  if (!shared_.database_name.empty()) list = read_search_list(pc_, shared_, shared_.database_name);
  const bool valid =
      list && std::all_of(list->begin(), list->end(), [&](uint16_t r) { return r >= 1 && r <= shared_.record_count; });
  if (!valid) {
    shared_.export_search_state = 0;
    return false;
  }
  search_count_ = static_cast<int>(list->size());
  return true;
}

MenuStatus MainMenu::status() const {
  MenuStatus s;
  s.database = database_place(shared_);
  s.notice = notice_;
  if (!database_.is_open()) return s;
  s.records = std::to_string(shared_.record_count);
  const int k = indexes_.primary();
  s.primary_index = k == 0 ? "Record Number" : indexes_.entry(k).name + "  " + indexes_.entry(k).expression;
  s.search_list = "none";
  if (shared_.export_search_state != 0) {
    s.search_list =
        std::to_string(search_count_) + " records" + (shared_.export_search_state == 1 ? ", in use" : ", not in use");
  }
  return s;
}

void MainMenu::select_database() {
  FilePicker picker{"S e l e c t   D a t a b a s e", "*.DBF", "Database", true, shared_.data_drive, shared_.data_path};
  std::string name;
  if (pick_file(console_, picker, name) != ScreenEnd::kContinue) return;
  const Selection before{shared_.data_drive, shared_.data_path, shared_.database_name, shared_.index_number,
                         shared_.export_search_state};
  close_database();
  shared_.data_drive = picker.drive;
  shared_.data_path = picker.path;
  Outcome opened = open_database(name);
  if (!opened.ok()) {
    problem_ = opened.message;
    restore_selection(before);
    return;
  }
  shared_.database_name = name;
  // A list found beside a newly chosen database is offered to the export, not used at once.
  shared_.export_search_state = check_search_list() ? -1 : 0;
}

// After a database could not be opened: the one that was current before, as it was.
void MainMenu::restore_selection(const Selection& before) {
  shared_.data_drive = before.data_drive;
  shared_.data_path = before.data_path;
  if (!before.database_name.empty() && open_database(before.database_name).ok()) {
    indexes_.set_primary(before.primary_index);
    shared_.export_search_state = before.search_state;
  } else {
    shared_.database_name.clear();
  }
  check_search_list();
}

// Makes the program drive the current drive and its program directory current, where the program
// files and the site file are; 0, or the run-time error of the failure.
int MainMenu::enter_program_directory() {
  if (shared_.program_drive.empty()) return common::basic_error::kPathNotFound;
  const int drive = common::upper_char(shared_.program_drive[0]) - 'A';
  if (drive < 0 || drive >= 26) return common::basic_error::kPathNotFound;
  pc::dos::select_drive(pc_, static_cast<uint8_t>(drive));
  return common::enter_directory(pc_, shared_.program_drive, shared_.program_path);
}

// Starts KVIMPORT or KVEXPORT with the database left open for it; returns only when the program
// cannot be started, with the database as it was.
void MainMenu::chain_to(const std::string& program) {
  database_.hand_over();
  indexes_.hand_over();
  common::close_all_files(exits_);
  console_.screen.clear_screen();
  int error = enter_program_directory();
  if (error == 0) error = common::file_io::try_dos(pc_, [&] { return pc_.loader().chain(program); });
  problem_ = "Cannot start " + program + ": " + runtime_reason(error);
}

void MainMenu::quit() {
  close_database();
  try {
    const int error = enter_program_directory();
    if (error != 0) common::raise_error(error, "quit");
    common::write_site_file(shared_, files_);
  } catch (const common::RuntimeError& error) {
    common::close_all_files(exits_);
    show_problem(console_, "Cannot write " + std::string(common::kSiteFileName) + ": " + runtime_reason(error.number()));
  }
  common::quit_to_dos(exits_);
}

void MainMenu::restart() {
  close_database();
  common::load_main_menu(exits_);
}

void register_main_menu(pc::ProgramRegistry& programs) {
  programs.add(pc::ProgramInfo{kMainMenuProgram, 0x1000, [](pc::ProgramContext& context) {
                                 MainMenu menu(context.pc);
                                 menu.run();
                               }});
}

}  // namespace kv::kvmain
