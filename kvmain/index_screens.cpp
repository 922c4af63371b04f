// The index menu and the primary index choice; see index_screens.h.
#include "kvmain/index_screens.h"

#include <algorithm>
#include <array>

#include "common/disk_prompts.h"
#include "common/pick_list.h"
#include "kvmain/menu_pieces.h"

namespace kv::kvmain {
namespace {

// Builds the three letter menus of the index screens and turns the picked entry into a menu choice
// or an index number. Each screen fills its menu from the index set, opens the screen, draws the
// menu and captions, and then waits for a choice. The set is only read here; acting on the result
// is left to the caller.
constexpr int kMenuColumn = 24;
constexpr int kListRow = 15;
constexpr int kPrimaryRow = 6;
constexpr int kPrimaryColumn = 20;
constexpr size_t kShownExpression = 50;

struct MenuEntry {
  char letter;
  const char* text;
  const char* help;
  IndexChoice choice;
};

// The order matters: entries go into the menu in this order, and the position chosen there is used
// to look up the choice here.
constexpr std::array<MenuEntry, 5> kMenu = {{
    {'C', "Create a new index", "Make an index from a name and a key expression", IndexChoice::kCreate},
    {'O', "Open an index file", "Add an index file of the data directory to the database", IndexChoice::kOpen},
    {'P', "Choose the primary index", "Choose the order of Browse, Find and Export", IndexChoice::kPrimary},
    {'R', "Rebuild every index", "Make every index again from its key expression", IndexChoice::kRebuild},
    {'D', "Drop an index from the list", "Take an index out of the database's list, and off the disk if asked",
     IndexChoice::kDrop},
}};

void list_indexes(common::Console& c, const IndexSet& indexes) {
  common::Screen& s = c.screen;
  s.at(kListRow, 1);
  s.print_in(common::Colour::kNormal, 1, "Indexes of " + c.shared.database_name + " :");
  if (indexes.count() == 0) {
    s.at(kListRow + 2, 4);
    s.print_in(common::Colour::kBright, 1, "none");
  }
  for (int k = 1; k <= indexes.count(); ++k) {
    const OpenIndexEntry& e = indexes.entry(k);
    std::string name = e.name;
    // Pads a short name with blanks, and cuts a longer one to 10 characters, so that the
    // expressions line up in one column.
    name.resize(10, ' ');
    // Index 1 goes to row 17, where "none" stands for an empty set, and index 5 to row 21.
    s.at(kListRow + 1 + k, 1);
    s.print_in(common::Colour::kBright, 1,
               std::string(k == indexes.primary() ? "* " : "  ") + std::to_string(k) + "  " + name +
                   e.expression.substr(0, kShownExpression));
  }
}

}  // namespace

IndexChoice index_menu_screen(common::Console& c, const IndexSet& indexes) {
  common::LetterMenu menu = menu_of_letters(4, kMenuColumn, 34);
  for (const MenuEntry& e : kMenu)
    menu.entries.push_back({e.letter, std::string(1, e.letter) + ".. " + e.text, e.help});
  common::open_screen(c.screen, " I n d e x");
  common::draw_letter_menu(c, menu);
  list_indexes(c, indexes);
  show_captions(c, {{"Esc", "Main Menu"}});
  const int chosen = common::letter_menu(c, menu);
  // Positions count from 1, so anything lower means no entry was chosen and must not reach the
  // subtraction below, which would index before the table.
  if (chosen < 1) return IndexChoice::kNone;
  return kMenu[static_cast<size_t>(chosen - 1)].choice;
}

int primary_index_screen(common::Console& c, const IndexSet& indexes) {
  common::LetterMenu menu = menu_of_letters(kPrimaryRow, kPrimaryColumn, 3);
  menu.keep_current = true;
  // Starts at 0 to give record numbers an entry of their own, which shifts the letters by one:
  // index 1 gets B and index 2 gets C. The menu therefore has an entry even when no index is open.
  for (int k = 0; k <= indexes.count(); ++k) {
    const char letter = static_cast<char>('A' + k);
    const std::string shown =
        k == 0 ? std::string("Record Number") : indexes.entry(k).expression.substr(0, kShownExpression);
    menu.entries.push_back({letter, std::string(1, letter) + ".. " + shown,
                            k == 0 ? std::string("Access records in entered order")
                                   : "Access records using the index: " + indexes.entry(k).name});
  }
  common::open_screen(c.screen, "S e l e c t   P r i m a r y   I n d e x");
  common::draw_letter_menu(c, menu);
  show_captions(c, {{"Esc", "Main Menu"}});
  int16_t current = static_cast<int16_t>(indexes.primary());
  // The position counts from 1 but the first entry stands for 0, hence the subtraction: picking C,
  // the third entry, returns index 2.
  return common::letter_menu(c, menu, current) - 1;
}

int drop_index_screen(common::Console& c, const IndexSet& indexes) {
  common::LetterMenu menu = menu_of_letters(kPrimaryRow, kPrimaryColumn, 3);
  for (int k = 1; k <= indexes.count(); ++k) {
    // Without an entry for record numbers, index 1 gets A, and a position in this menu is already
    // the index number.
    const char letter = static_cast<char>('A' + k - 1);
    std::string name = indexes.entry(k).name;
    name.resize(10, ' ');
    menu.entries.push_back(
        {letter, std::string(1, letter) + ".. " + name + indexes.entry(k).expression.substr(0, kShownExpression),
         "Take " + indexes.entry(k).name + " out of the list of " + c.shared.database_name});
  }
  common::open_screen(c.screen, " D r o p   I n d e x");
  common::draw_letter_menu(c, menu);
  show_captions(c, {{"Esc", "Main Menu"}});
  // A negative result is raised to 0, so the caller has a single value for "nothing to drop".
  return std::max(common::letter_menu(c, menu), 0);
}

}  // namespace kv::kvmain
