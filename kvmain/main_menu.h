// KVMAIN, the main menu: the program from which the user reaches everything else of the package.
//
// One `MainMenu` is the running program: it is made when KVMAIN starts and is gone when KVMAIN
// chains on or leaves for DOS. What it holds:
//   - the console, the file table and the ways out of every interactive program;
//   - the current database (current_database.h) and its indexes (index_set.h) in the engine;
//   - the menu's own state: the highlighted entry, a notice for row 22, a problem for row 24.
//
// Start (`start`): whatever the program before left open in the engine is closed and its handed-over
// buffers freed; then `database_name` of the shared block is opened again with its indexes, so the
// menu continues with the database the last program left current (a new one after an import). The
// primary index survives when the database comes back with the indexes the shared block still
// describes (a program that emptied the index table leaves the first index primary); a search list
// survives while its file is still a valid list for the database. `menu_request` 1 (the export
// program was left on one of its exit paths) becomes a notice.
//
// Every index opened with a database, or added to it, is walked against the database first
// (index_check.h): one that is out of step says why and is rebuilt when the user agrees, or left
// closed (still listed in the description file) when not. The primary index chosen last is kept in
// the description file and chosen again when the database is opened (the first index when the file
// remembers none).
//
// Opening a database whose file holds whole records after the ones its header counts (a run that
// ended without closing it) says so and offers to take them in (record_recovery.h); only the
// answer Y changes the file.
//
// Ways out: the import and export programs by chaining, with the database, its indexes and their
// buffers left open for them (`chain_to`); the quit key and the general error handler through
// `load_main_menu`, which starts KVMAIN afresh, after closing everything; Quit through the site
// file and `quit_to_dos`. Nothing else ends the program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/basic_files.h"
#include "common/chaining.h"
#include "common/console.h"
#include "common/shared_block.h"
#include "kvmain/browse_screen.h"
#include "kvmain/current_database.h"
#include "kvmain/description_names.h"
#include "kvmain/index_set.h"
#include "kvmain/main_menu_screen.h"
#include "kvmain/memo_file.h"
#include "kvmain/record_form.h"
#include "kvmain/text_form.h"

namespace kv::pc {
class Machine;
}

namespace kv::kvmain {

class MainMenu {
 public:
  explicit MainMenu(pc::Machine& pc);
  MainMenu(const MainMenu&) = delete;
  MainMenu& operator=(const MainMenu&) = delete;

  // The program: start, then the menu until a chain or the way to DOS ends it.
  void run();

 private:
  // main_menu.cpp
  void start();
  void menu_loop();
  // `walk_indexes` false: the indexes are known to be in step (a restart after a chain).
  Outcome open_database(const std::string& name, bool walk_indexes = true);
  void offer_recovery(const std::string& name);
  void close_database();
  bool check_search_list();
  MenuStatus status() const;
  // What Select Database puts back when the chosen database cannot be opened.
  struct Selection {
    std::string data_drive;
    std::string data_path;
    std::string database_name;
    int16_t primary_index = 0;
    int16_t search_state = 0;
  };
  void select_database();
  void restore_selection(const Selection& before);
  int enter_program_directory();
  void chain_to(const std::string& program);
  [[noreturn]] void quit();
  [[noreturn]] void restart();

  // menu_actions.cpp
  bool have_database(bool need_records);
  void index_entry();
  void choose_primary(int k);
  void create_index();
  Outcome accept_index(std::vector<FormField>& fields);
  void open_index_file();
  Outcome add_index_to_database(const std::string& name);
  void find();
  Outcome run_search(const std::string& condition);

  // index_actions.cpp
  Outcome offer_rebuild(int k);
  void check_open_indexes();
  void restore_primary(const Description& description);
  void rebuild_indexes();
  void drop_index();
  Outcome rebuild_index(int k);
  std::string primary_name() const;  // the primary index's name, empty for record numbers

  // record_actions.cpp
  struct BrowseSession {
    bool use_list = false;  // the search list, else the primary order
    BrowsePlace place;
    uint16_t follow = 0;  // the record the cursor stays on when the order is made again
  };
  void browse();
  bool browse_action(BrowseAction action, const BrowseOrder& order, BrowseSession& session);
  Outcome browse_order(bool use_list, BrowseOrder& order);
  void edit_records(const BrowseOrder& order, BrowsePlace& place);
  Outcome load_record(uint16_t record, RecordFormData& data);
  Outcome write_edit(const RecordFormData& data, RecordEdit& edit);
  uint16_t append_new();
  void toggle_deleted(uint16_t record);
  void pack();
  uint32_t confirm_pack();
  bool reopen_after_pack(const std::string& name, const std::vector<std::string>& index_names, int primary);

  pc::Machine& pc_;
  common::SharedBlock& shared_;
  common::Console console_;
  common::BasicFiles files_;
  common::ProgramExits exits_;
  CurrentDatabase database_;
  IndexSet indexes_;
  MemoFile memos_;            // open while Browse works on a database with memo fields
  std::string notice_;        // shown on row 22 of the menu until the next choice
  std::string problem_;       // shown on row 24 when the menu is drawn next
  int search_count_ = 0;      // entries of the search list file, while there is one
  int16_t menu_current_ = 0;  // the highlighted menu entry
};

}  // namespace kv::kvmain
