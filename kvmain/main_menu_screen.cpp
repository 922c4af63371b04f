// The main menu screen; see main_menu_screen.h.
#include "kvmain/main_menu_screen.h"

#include <array>

#include "common/disk_prompts.h"
#include "kvmain/menu_pieces.h"

namespace kv::kvmain {
namespace {

// Draws the main menu from one table and turns the user's pick back into a MenuChoice.
// `main_menu_screen` copies the table into a letter menu, opens the screen, draws the entries and
// the status lines, puts up a waiting problem and then lets the user choose. The menu answers with
// a position counted from 1, so the order of the table decides both where an entry stands and
// which choice comes back.
struct Entry {
  char letter;
  const char* text;
  const char* help;
  MenuChoice choice;
};

constexpr std::array<Entry, 7> kEntries = {{
    {'S', "Select Database", "Choose the database to work with", MenuChoice::kSelect},
    {'I', "Import", "Make a new database from a file of another program", MenuChoice::kImport},
    {'E', "Export", "Write records of the current database to a file for another program", MenuChoice::kExport},
    {'X', "Index", "Make or open an index of the current database, or choose its primary index", MenuChoice::kIndex},
    {'F', "Find", "Find the records that meet a condition and keep them as the search list", MenuChoice::kFind},
    {'B', "Browse", "Look through the records; read, change, add, delete and pack them", MenuChoice::kBrowse},
    {'Q', "Quit", "Leave Korvane", MenuChoice::kQuit},
}};

constexpr int kFirstRow = 4;
constexpr int kRowStep = 2;
constexpr int kColumn = 24;
constexpr int kBarWidth = 24;
constexpr int kStatusRow = 18;
constexpr int kNoticeRow = 22;

// `lines` holds pointers into `status`, so it is good only during this call. The four labels are
// 16 characters long each, which makes the values line up from column 17.
void draw_status(common::Console& c, const MenuStatus& status) {
  common::Screen& s = c.screen;
  const std::array<std::pair<const char*, const std::string*>, 4> lines = {{
      {"Database      : ", &status.database},
      {"Records       : ", &status.records},
      {"Primary index : ", &status.primary_index},
      {"Search list   : ", &status.search_list},
  }};
  for (size_t i = 0; i < lines.size(); ++i) {
    s.at(kStatusRow + static_cast<int>(i), 1);
    s.print_in(common::Colour::kNormal, 1, lines[i].first);
    s.print_in(common::Colour::kBright, 2, *lines[i].second);
  }
  if (status.notice.empty()) return;
  s.at(kNoticeRow, 1);
  s.print_in(common::Colour::kBright, 3, status.notice);
}

}  // namespace

MenuChoice main_menu_screen(common::Console& c, const MenuStatus& status, const std::string& problem,
                            int16_t& current) {
  common::LetterMenu menu = menu_of_letters(kFirstRow, kColumn, kBarWidth);
  menu.keep_current = true;
  for (const Entry& e : kEntries) menu.entries.push_back({e.letter, std::string(1, e.letter) + ".. " + e.text, e.help});
  common::open_screen(c.screen, " M a i n   M e n u");
  common::draw_letter_menu(c, menu);
  draw_status(c, status);
  // Shown after the screen is drawn and before the menu waits, so that it stands on the screen
  // while the user chooses.
  if (!problem.empty()) show_problem(c, problem);
  const int chosen = common::letter_menu(c, menu, current);
  if (chosen < 1) return MenuChoice::kNone;
  // Positions start at 1 and the table at 0: an answer of 4 reads element 3, the Index entry.
  return kEntries[static_cast<size_t>(chosen - 1)].choice;
}

}  // namespace kv::kvmain
