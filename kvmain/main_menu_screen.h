// The main menu: title " M a i n   M e n u", seven entries chosen by their letters, and below them
// the current database, its record count, its primary index and the search list.
//
//   row   column 24
//   4     S.. Select Database        the bar covers the whole entry; the letter in front is the
//   6     I.. Import                 key that chooses it (hot letters), so that every entry keeps
//   8     E.. Export                 its own letter (Index is X)
//   10    X.. Index
//   12    F.. Find
//   14    B.. Browse
//   16    Q.. Quit
//   18-21 the status lines (column 1); row 22 a notice in the message colours
// The cursor keys and Enter choose too; Esc chooses nothing and the menu stays.
#pragma once

#include <cstdint>
#include <string>

#include "common/console.h"

namespace kv::kvmain {

enum class MenuChoice { kNone, kSelect, kImport, kExport, kIndex, kFind, kBrowse, kQuit };

struct MenuStatus {
  std::string database;       // database_place
  std::string records;        // "12", or empty without a database
  std::string primary_index;  // "Record Number", "CUSTNAME  UPPER(NAME)"
  std::string search_list;    // "12 records, in use", "none"
  std::string notice;         // row 22, empty for none
};

// Draws the menu, shows `problem` on row 24 first when it is not empty, and returns the choice;
// `current` is the highlighted entry in and out.
MenuChoice main_menu_screen(common::Console& c, const MenuStatus& status, const std::string& problem, int16_t& current);

}  // namespace kv::kvmain
