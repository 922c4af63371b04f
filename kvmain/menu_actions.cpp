// The menu entries that work on the current database: Index, Find and Browse; see main_menu.h.
#include <algorithm>

#include "common/directory_dialog.h"
#include "common/prompts.h"
#include "common/text_utils.h"
#include "expression/expression_evaluator.h"
#include "kvmain/description_names.h"
#include "kvmain/file_picker.h"
#include "kvmain/index_screens.h"
#include "kvmain/main_menu.h"
#include "kvmain/menu_pieces.h"
#include "kvmain/record_evaluation.h"
#include "kvmain/record_order.h"
#include "kvmain/search_list.h"

namespace kv::kvmain {
namespace {

// Carries out the Index and Find entries of the menu and holds the check that a database is there
// to work on. Creating an index and searching run inside a form, whose handler (`accept_index`,
// `run_search`) does the work and returns an Outcome. Creating and opening an index both end in
// `choose_primary`, which also takes a search list out of use. Messages for the menu are left in
// `problem_` and `notice_`.
constexpr int kProgressRow = 14;
constexpr int kResultRow = 16;
constexpr int kExpressionWidth = 160;  // two screen rows

// The comparison is exact, so the case of the name matters; `accept_index` passes it in capitals.
bool lists(const Description& d, const std::string& name) {
  return std::find(d.index_names.begin(), d.index_names.end(), name) != d.index_names.end();
}

bool has_free_name(const Description& d) {
  return std::find(d.field_free.begin(), d.field_free.end(), true) != d.field_free.end();
}

// A counter at (row, 1): the label once, then each number over the last.
struct Progress {
  common::Console& c;
  int row;
  void label(const std::string& text) {
    c.screen.at(row, 1);
    c.screen.print_in(common::Colour::kNormal, 1, text);
  }
  void show(uint32_t n, int col) {
    c.screen.at(row, col);
    c.screen.print_in(common::Colour::kBright, 1, std::to_string(n) + " ");
  }
};

}  // namespace

bool MainMenu::have_database(bool need_records) {
  if (!database_.is_open()) {
    problem_ = "Select a database first";
    return false;
  }
  if (need_records && shared_.record_count == 0) {
    problem_ = shared_.database_name + " has no records";
    return false;
  }
  return true;
}

void MainMenu::index_entry() {
  // An empty database is accepted here, while `find` asks for records too.
  if (!have_database(false)) return;
  switch (index_menu_screen(console_, indexes_)) {
    case IndexChoice::kCreate:
      create_index();
      break;
    case IndexChoice::kOpen:
      open_index_file();
      break;
    case IndexChoice::kPrimary:
      // A negative answer means that nothing was chosen, and the primary index stays as it is.
      if (const int k = primary_index_screen(console_, indexes_); k >= 0) choose_primary(k);
      break;
    case IndexChoice::kRebuild:
      rebuild_indexes();
      break;
    case IndexChoice::kDrop:
      drop_index();
      break;
    case IndexChoice::kNone:
      break;
  }
}

// The user's choice of the primary index: a search list in use is no longer used.
// It is remembered in the description file for the next time the database is opened.
void MainMenu::choose_primary(int k) {
  indexes_.set_primary(k);
  // 1 means that the list is in use; other values are left alone, so a database without a list in
  // use does not gain a state.
  if (shared_.export_search_state == 1) shared_.export_search_state = -1;
  Outcome remembered = remember_primary(pc_, shared_, files_, shared_.database_name, primary_name());
  // A problem already waiting is kept: `accept_index` may have just stored one about the
  // description file.
  if (!remembered.ok() && problem_.empty()) problem_ = remembered.message;
}

void MainMenu::create_index() {
  if (indexes_.count() >= kMaxIndexes) {
    problem_ = "A database can have at most 5 indexes";
    return;
  }
  // `accept_index` reads these by position, the name as fields[0] and the key expression as
  // fields[1].
  std::vector<FormField> fields = {
      {"Index name     : ", 6, 6, 18, kIndexNameWidth, "The name of the index file: 1 to 8 letters, digits or $", ""},
      {"Key expression : ", 8, 10, 1, kExpressionWidth, "Fields, functions and operators, such as UPPER(NAME)", ""},
  };
  run_form(console_, " C r e a t e   I n d e x", fields, [this](std::vector<FormField>& f) { return accept_index(f); });
}

Outcome MainMenu::accept_index(std::vector<FormField>& fields) {
  const std::string name = common::upper_cased(fields[0].text);
  if (common::check_name_characters(name) != common::NameVerdict::kAccepted) {
    return Outcome::failed("An index name is 1 to 8 letters, digits or $");
  }
  if (common::is_device_name(name)) return Outcome::failed(name + " is the name of a DOS device, not of a file");
  if (indexes_.contains(name)) return Outcome::failed(shared_.database_name + " already has the index " + name);
  IndexPlan plan{name, fields[1].text, CompileExpression(fields[1].text, shared_)};
  if (!plan.compiled.ok()) return Outcome::failed("Key expression: " + plan.compiled.message());
  const Description description = read_description(pc_, shared_, files_, shared_.database_name);
  const bool listed = lists(description, name);
  // Tested before anything is built, so that no index file is made that the description file
  // cannot list. A name already listed, such as that of an index left closed, needs no free place.
  if (!listed && !has_free_name(description)) {
    return Outcome::failed("The description file of " + shared_.database_name + " has no free index name");
  }
  // Asked after the other checks, so the user is not asked to give up a file for an index that
  // would be refused anyway.
  if (file_exists(pc_, data_file_name(shared_, name, ".NDX")) &&
      !agrees(console_, name + ".NDX exists.  Overwrite existing file  ")) {
    return Outcome::failed("Choose another name for the index");
  }
  Progress progress{console_, kProgressRow};
  progress.label("Indexing record : ");
  // Column 19 follows the 18 characters of the label, so each number is printed over the one
  // before.
  Outcome built = indexes_.create(database_, plan, [&](uint16_t r) { progress.show(r, 19); });
  if (!built.ok()) return built;
  if (!listed) {
    Outcome named = add_index_name(pc_, shared_, files_, shared_.database_name, name);
    // The index is built and open by now, so a failure here is reported on the menu but does not
    // undo it.
    if (!named.ok()) problem_ = named.message;
  }
  // The new index is the last of the set, and indexes are numbered from 1, so the count is its
  // number.
  choose_primary(indexes_.count());
  notice_ = "Index " + name + " made with " + std::to_string(shared_.record_count) + " keys";
  return {};
}

void MainMenu::open_index_file() {
  if (indexes_.count() >= kMaxIndexes) {
    problem_ = "A database can have at most 5 indexes";
    return;
  }
  FilePicker picker{"O p e n   I n d e x   F i l e", "*.NDX", "Index", false, shared_.data_drive, shared_.data_path};
  std::string name;
  // Leaving the picker by any other way changes nothing and is not a problem to report.
  if (pick_file(console_, picker, name) != ScreenEnd::kContinue) return;
  Outcome added = add_index_to_database(name);
  if (!added.ok()) problem_ = added.message;
}

// Opens the index file `name` for the current database and lists it in the description file.
Outcome MainMenu::add_index_to_database(const std::string& name) {
  const Description description = read_description(pc_, shared_, files_, shared_.database_name);
  const bool listed = lists(description, name);
  if (!listed && !has_free_name(description)) {
    return Outcome::failed("The description file of " + shared_.database_name + " has no free index name");
  }
  Outcome opened = indexes_.open(name);
  // Checks the index just opened, which is the last one. If this fails, the index is neither
  // listed nor made primary.
  if (opened.ok()) opened = offer_rebuild(indexes_.count());
  if (!opened.ok()) return opened;
  if (!listed) {
    Outcome named = add_index_name(pc_, shared_, files_, shared_.database_name, name);
    if (!named.ok()) return named;
  }
  choose_primary(indexes_.count());
  return {};
}

void MainMenu::find() {
  if (!have_database(true)) return;
  std::vector<FormField> fields = {
      {"Condition : ", 6, 8, 1, kExpressionWidth,
       "A logical expression, such as UPPER(CITY) = \"BOSTON\" .AND. BALANCE > 100", ""},
  };
  run_form(console_, " F i n d", fields, [this](std::vector<FormField>& f) { return run_search(f[0].text); });
}

Outcome MainMenu::run_search(const std::string& condition) {
  const CompiledExpression compiled = CompileExpression(condition, shared_);
  // The compiler's key-length checks only concern character results, which are no conditions.
  if (!compiled.ok() && compiled.error.rfind("Key ", 0) != 0)
    return Outcome::failed("Condition: " + compiled.message());
  if (!compiled.ok() || compiled.result_type != 'L')
    return Outcome::failed("The condition must be a logical expression");
  std::vector<uint16_t> order;
  // The records are tested in this order and `found` keeps it, so the search list has the same
  // order.
  Outcome ordered = record_order(pc_, shared_, order);
  if (!ordered.ok()) return ordered;
  Progress progress{console_, kProgressRow};
  progress.label("Searching record : ");
  const expr::EvalServices services = expr::DosEvalServices(pc_);
  std::vector<uint16_t> found;
  RecordView view;
  for (size_t i = 0; i < order.size(); ++i) {
    Outcome read = database_.read(order[i], view);
    // Nothing has been written yet: a record that cannot be read ends the search with the earlier
    // list and its state unchanged.
    if (!read.ok()) return read;
    const expr::EvalOutputs result = evaluate_record(shared_, services, compiled.code, view, true);
    // A record for which the condition cannot be evaluated counts as not found and does not stop
    // the search.
    if (result.EvalError == 0 && result.ResultText == "Y") found.push_back(order[i]);
    // Shows how many records have been tested, not the number of the record, which may differ in
    // another order.
    progress.show(static_cast<uint32_t>(i + 1), 20);
  }
  Outcome written = write_search_list(pc_, shared_, shared_.database_name, found);
  if (!written.ok()) return written;
  // Set only after the list is written, so the state never announces a list that failed to be
  // stored. A search that finds nothing also gets here and leaves an empty list in use.
  shared_.export_search_state = 1;
  search_count_ = static_cast<int>(found.size());
  Progress result{console_, kResultRow};
  result.label("Records found : ");
  result.show(static_cast<uint32_t>(found.size()), 17);
  clear_message_rows(console_);
  console_.screen.at(24, 1);
  // Waits so that the count can be read before the form returns to its caller.
  common::press_enter(console_);
  return {};
}

}  // namespace kv::kvmain
