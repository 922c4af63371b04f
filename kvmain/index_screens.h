// The screens of the main menu's Index entry: the index menu and the choice of the primary index.
//
// Index menu (" I n d e x"): "C.. Create a new index", "O.. Open an index file", "P.. Choose the
// primary index", "R.. Rebuild every index", "D.. Drop an index from the list" at column 24, rows
// 4 to 12, chosen by letter or bar; below them, from row 15, the indexes of the current database,
// one to a row: number, name and key expression, the primary index marked with "*".
// Primary index ("S e l e c t   P r i m a r y   I n d e x"): "A.. Record Number" at row 6, column
// 20, then one row per index two rows apart, "B.. " + the first 50 characters of its key expression.
// Drop index (" D r o p   I n d e x"): the same rows from "A.. " for index 1, each with its name.
#pragma once

#include "common/console.h"
#include "kvmain/index_set.h"

namespace kv::kvmain {

enum class IndexChoice { kNone, kCreate, kOpen, kPrimary, kRebuild, kDrop };

IndexChoice index_menu_screen(common::Console& c, const IndexSet& indexes);

// The chosen primary index (0 = record numbers, k = index k), or -1 after Esc.
int primary_index_screen(common::Console& c, const IndexSet& indexes);

// The index to drop from the database's list (k = index k), or 0 after Esc.
int drop_index_screen(common::Console& c, const IndexSet& indexes);

}  // namespace kv::kvmain
