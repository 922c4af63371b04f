// The main menu's upkeep of the indexes: the walk of each opened index against its database with the
// offer to rebuild it, the primary index remembered in the description file, Rebuild every index
// and Drop an index; see main_menu.h.
#include "common/basic_file_io.h"
#include "common/prompts.h"
#include "kvmain/index_screens.h"
#include "kvmain/main_menu.h"
#include "kvmain/menu_pieces.h"

namespace kv::kvmain {
namespace {

constexpr int kProgressRow = 14;

}  // namespace

// Index k in step with the database, after a rebuild when the user agreed to one; otherwise it is
// taken out of the open set and the message says why.
Outcome MainMenu::offer_rebuild(int k) {
  Outcome checked = indexes_.check(k, database_);
  if (checked.ok()) return {};
  shared_.indexes_in_step.clear();  // asked again at the next start
  const std::string name = indexes_.entry(k).name;
  show_problem(console_, checked.message);
  Outcome outcome = Outcome::failed(name + ".NDX was left closed: it is out of step with " + shared_.database_name);
  if (agrees(console_, "Rebuild " + name + ".NDX from its key expression  ")) {
    outcome = rebuild_index(k);
    if (outcome.ok()) return {};
  }
  if (k <= indexes_.count() && indexes_.entry(k).name == name) indexes_.remove(k);
  return outcome;
}

void MainMenu::check_open_indexes() {
  bool all_in_step = true;
  for (int k = indexes_.count(); k >= 1; --k) {
    Outcome checked = offer_rebuild(k);
    all_in_step = all_in_step && checked.ok();
    if (!checked.ok() && problem_.empty()) problem_ = checked.message;
  }
  shared_.indexes_in_step = all_in_step ? data_file_name(shared_, shared_.database_name, "") : std::string();
}

void MainMenu::restore_primary(const Description& description) {
  const int field = description.primary_field;
  int k = indexes_.count() > 0 ? 1 : 0;
  if (field < 0) k = 0;
  if (field >= 1 && field <= kIndexNameFields) {
    const std::string& name = description.index_names[static_cast<size_t>(field - 1)];
    for (int j = 1; j <= indexes_.count(); ++j) {
      if (indexes_.entry(j).name == name) k = j;
    }
  }
  indexes_.set_primary(k);
}

std::string MainMenu::primary_name() const {
  const int k = indexes_.primary();
  return k > 0 ? indexes_.entry(k).name : std::string();
}

Outcome MainMenu::rebuild_index(int k) {
  common::Screen& s = console_.screen;
  s.at(kProgressRow, 1);
  s.print_in(common::Colour::kNormal, 1, "Indexing " + indexes_.entry(k).name + ", record : ");
  const int col = static_cast<int>(std::string("Indexing , record : ").size() + indexes_.entry(k).name.size()) + 1;
  return indexes_.rebuild(k, database_, [&](uint16_t r) {
    s.at(kProgressRow, col);
    s.print_in(common::Colour::kBright, 1, std::to_string(r) + " ");
  });
}

void MainMenu::rebuild_indexes() {
  if (indexes_.count() == 0) {
    problem_ = shared_.database_name + " has no open index";
    return;
  }
  const int count = indexes_.count();
  for (int k = 1; k <= count && k <= indexes_.count(); ++k) {
    Outcome rebuilt = rebuild_index(k);
    if (!rebuilt.ok()) {
      problem_ = rebuilt.message;
      return;
    }
  }
  notice_ = std::to_string(count) + (count == 1 ? " index" : " indexes") + " of " + shared_.database_name +
            " rebuilt with " + std::to_string(shared_.record_count) + " keys each";
}

// Takes an index out of the open set and the description's list; the file goes only when asked.
void MainMenu::drop_index() {
  if (indexes_.count() == 0) {
    problem_ = shared_.database_name + " has no open index";
    return;
  }
  const int k = drop_index_screen(console_, indexes_);
  if (k < 1) return;
  const std::string name = indexes_.entry(k).name;
  const bool erase = agrees(console_, "Delete " + name + ".NDX from the disk too  ");
  indexes_.remove(k);
  Outcome unlisted = remove_index_name(pc_, shared_, files_, shared_.database_name, name);
  if (unlisted.ok()) unlisted = remember_primary(pc_, shared_, files_, shared_.database_name, primary_name());
  if (!unlisted.ok()) problem_ = unlisted.message;
  notice_ = name + " is no longer an index of " + shared_.database_name;
  if (!erase) return;
  const int error = common::file_io::try_remove(pc_, data_file_name(shared_, name, ".NDX"));
  if (error != 0) {
    problem_ = "Cannot delete " + name + ".NDX: " + runtime_reason(error);
  } else {
    notice_ += "; " + name + ".NDX deleted";
  }
}

}  // namespace kv::kvmain
