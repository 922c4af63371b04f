// The index menu and the primary index choice; see index_screens.h.
#include "kvmain/index_screens.h"

#include <array>

#include "common/disk_prompts.h"
#include "common/pick_list.h"
#include "kvmain/menu_pieces.h"

namespace kv::kvmain {
namespace {

constexpr int kMenuColumn = 24;
constexpr int kListRow = 12;
constexpr int kPrimaryRow = 6;
constexpr int kPrimaryColumn = 20;
constexpr size_t kShownExpression = 50;

struct MenuEntry {
  char letter;
  const char* text;
  const char* help;
  IndexChoice choice;
};

constexpr std::array<MenuEntry, 3> kMenu = {{
    {'C', "Create a new index", "Make an index from a name and a key expression", IndexChoice::kCreate},
    {'O', "Open an index file", "Add an index file of the data directory to the database", IndexChoice::kOpen},
    {'P', "Choose the primary index", "Choose the order of Browse, Find and Export", IndexChoice::kPrimary},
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
    name.resize(10, ' ');
    s.at(kListRow + 1 + k, 1);
    s.print_in(common::Colour::kBright, 1,
               std::string(k == indexes.primary() ? "* " : "  ") + std::to_string(k) + "  " + name +
                   e.expression.substr(0, kShownExpression));
  }
}

}  // namespace

IndexChoice index_menu_screen(common::Console& c, const IndexSet& indexes) {
  common::Screen& s = c.screen;
  common::open_screen(s, " I n d e x");
  common::PickList p = letter_menu(4, kMenuColumn, 31);
  for (size_t i = 0; i < kMenu.size(); ++i) {
    s.at(4 + 2 * static_cast<int>(i), kMenuColumn);
    s.use(common::Colour::kNormal, 1);
    s.scr_text = std::string(1, kMenu[i].letter) + ".. " + kMenu[i].text;
    s.print_hot_at();
    p.pk_letters.push_back(kMenu[i].letter);
    p.pk_help.emplace_back(kMenu[i].help);
  }
  list_indexes(c, indexes);
  show_captions(c, {{"Esc", "Main Menu"}});
  p.pk_count = static_cast<int16_t>(kMenu.size());
  common::pick_list(c, p);
  if (p.pk_number < 1) return IndexChoice::kNone;
  return kMenu[static_cast<size_t>(p.pk_number - 1)].choice;
}

int primary_index_screen(common::Console& c, const IndexSet& indexes) {
  common::Screen& s = c.screen;
  common::open_screen(s, "S e l e c t   P r i m a r y   I n d e x");
  common::PickList p = letter_menu(kPrimaryRow, kPrimaryColumn, 3);
  p.pk_flags = static_cast<int16_t>(p.pk_flags | common::pick::kKeepCurrent);
  for (int k = 0; k <= indexes.count(); ++k) {
    const char letter = static_cast<char>('A' + k);
    s.at(kPrimaryRow + 2 * k, kPrimaryColumn);
    s.use(common::Colour::kNormal, 1);
    s.scr_text = std::string(1, letter) + ".. ";
    s.print_hot_at();
    s.at(kPrimaryRow + 2 * k, kPrimaryColumn + 4);
    s.print_in(common::Colour::kNormal, 1,
               k == 0 ? std::string("Record Number") : indexes.entry(k).expression.substr(0, kShownExpression));
    p.pk_letters.push_back(letter);
    p.pk_help.push_back(k == 0 ? std::string("Access records in entered order")
                               : "Access records using the index: " + indexes.entry(k).name);
  }
  show_captions(c, {{"Esc", "Main Menu"}});
  p.pk_count = static_cast<int16_t>(indexes.count() + 1);
  p.pk_current = static_cast<int16_t>(indexes.primary());
  common::pick_list(c, p);
  return p.pk_number < 1 ? -1 : p.pk_number - 1;
}

}  // namespace kv::kvmain
