// The main menu's work on records: Browse with its record form, Append, Delete/Recall and Pack; see
// main_menu.h.
#include <algorithm>

#include "common/basic_file_io.h"
#include "common/prompts.h"
#include "kvmain/database_pack.h"
#include "kvmain/main_menu.h"
#include "kvmain/menu_pieces.h"
#include "kvmain/record_changes.h"
#include "kvmain/record_order.h"
#include "kvmain/search_list.h"

namespace kv::kvmain {
namespace {

constexpr int kProgressRow = 14;

bool has_memo_field(const common::SharedBlock& shared) {
  for (int i = 1; i <= shared.field_count; ++i) {
    if (shared.field_type[static_cast<size_t>(i)] == 'M') return true;
  }
  return false;
}

// The cursor on `record` when the order holds it.
void put_cursor_on(const BrowseOrder& order, uint16_t record, BrowsePlace& place) {
  const auto found = std::find(order.records.begin(), order.records.end(), record);
  if (found != order.records.end()) place.cursor = static_cast<size_t>(found - order.records.begin());
}

}  // namespace

Outcome MainMenu::browse_order(bool use_list, BrowseOrder& order) {
  order = BrowseOrder{};
  if (use_list) {
    std::optional<std::vector<uint16_t>> list = read_search_list(pc_, shared_, shared_.database_name);
    if (list) {
      std::erase_if(*list, [&](uint16_t r) { return r < 1 || r > shared_.record_count; });
      order = BrowseOrder{"Search list", true, std::move(*list)};
      return {};
    }
  }
  const int k = indexes_.primary();
  order.name = k == 0 ? "Record Number" : indexes_.entry(k).name;
  return record_order(pc_, shared_, order.records);
}

void MainMenu::browse() {
  if (!have_database(false)) return;
  if (has_memo_field(shared_) && !memos_.is_open()) {
    Outcome opened = memos_.open(shared_.database_name);
    if (!opened.ok()) show_problem(console_, opened.message);
  }
  BrowseSession session{shared_.export_search_state == 1, {}, 0};
  for (;;) {
    BrowseOrder order;
    Outcome ordered = browse_order(session.use_list, order);
    if (!ordered.ok()) {
      problem_ = ordered.message;
      break;
    }
    if (session.follow != 0) put_cursor_on(order, session.follow, session.place);
    const BrowseAction action = browse_screen(
        console_, order, [this](uint16_t record, RecordView& view) { return database_.read(record, view); },
        session.place);
    session.follow = order.records.empty() ? 0 : order.records[session.place.cursor];
    if (action == BrowseAction::kLeave || !browse_action(action, order, session)) break;
  }
  memos_.close();
}

// One action of the browse screen; false when Browse must end (the database is gone).
bool MainMenu::browse_action(BrowseAction action, const BrowseOrder& order, BrowseSession& session) {
  switch (action) {
    case BrowseAction::kOpen:
      edit_records(order, session.place);
      session.follow = order.records[session.place.cursor];  // it may have moved in the order
      break;
    case BrowseAction::kDeleteRecall:
      toggle_deleted(session.follow);
      break;
    case BrowseAction::kAppend:
      if (const uint16_t added = append_new(); added != 0) {
        session.use_list = false;
        session.follow = added;
      }
      break;
    case BrowseAction::kToggleList:
      if (shared_.export_search_state != 0 && check_search_list()) {
        session = BrowseSession{!session.use_list, {}, 0};
      } else {
        show_problem(console_, shared_.database_name + " has no search list: Find makes one");
      }
      break;
    case BrowseAction::kPack:
      pack();
      session = BrowseSession{session.use_list && shared_.export_search_state == 1, {}, 0};
      return database_.is_open();
    case BrowseAction::kLeave:
      return false;
  }
  return true;
}

// The record form over the records of `order` from the cursor on; PgUp and PgDn step through it.
void MainMenu::edit_records(const BrowseOrder& order, BrowsePlace& place) {
  size_t at = place.cursor;
  for (;;) {
    RecordFormData data;
    Outcome loaded = load_record(order.records[at], data);
    if (!loaded.ok()) {
      show_problem(console_, loaded.message);
      break;
    }
    const FormEnd end = record_form(console_, data, [&](RecordEdit& edit) { return write_edit(data, edit); });
    if (end == FormEnd::kPrevious && at > 0) {
      --at;
    } else if (end == FormEnd::kNext && at + 1 < order.records.size()) {
      ++at;
    } else if (end == FormEnd::kLeft || end == FormEnd::kWritten) {
      break;
    }
  }
  place.cursor = at;
}

Outcome MainMenu::load_record(uint16_t record, RecordFormData& data) {
  data = RecordFormData{record, shared_.record_count, {}, {}, {}};
  Outcome read = database_.read(record, data.stored);
  if (!read.ok()) return read;
  data.memos.resize(data.stored.values.size());
  data.memo_cut.assign(data.stored.values.size(), false);
  for (int i = 1; i <= shared_.field_count; ++i) {
    const auto at = static_cast<size_t>(i);
    if (shared_.field_type[at] != 'M') continue;
    bool whole = true;
    // A memo that cannot be read (a memo file lost or damaged) keeps the rest of the record open; it
    // is shown empty and cannot be changed, so that its block number stays as it is.
    Outcome memo = memos_.read(data.stored.values[at - 1], data.memos[at - 1], whole);
    if (!memo.ok()) show_problem(console_, memo.message);
    data.memo_cut[at - 1] = !whole || !memo.ok();
  }
  return {};
}

// The changed memos are written first, as new memos whose block numbers go into the record; then
// the record with its keys.
Outcome MainMenu::write_edit(const RecordFormData& data, RecordEdit& edit) {
  for (size_t i = 0; i < edit.memo_changed.size(); ++i) {
    if (!edit.memo_changed[i]) continue;
    std::string block;
    Outcome written = memos_.write(edit.memos[i], block);
    if (!written.ok()) return written;
    edit.values.values[i] = block;
    edit.memo_changed[i] = false;
  }
  if (data.record != 0) {
    Outcome written = write_record(pc_, shared_, indexes_, data.record, data.stored, edit.values);
    if (written.ok()) notice_ = "Record " + std::to_string(data.record) + " written";
    return written;
  }
  uint16_t record = 0;
  Outcome added = append_record(pc_, shared_, indexes_, edit.values, record);
  if (added.ok()) notice_ = "Record " + std::to_string(record) + " added";
  return added;
}

// A blank record in the form; its number once written, else 0.
uint16_t MainMenu::append_new() {
  RecordFormData data;
  data.count = shared_.record_count;
  for (int i = 1; i <= shared_.field_count; ++i) {
    data.stored.values.emplace_back(static_cast<size_t>(shared_.field_length[static_cast<size_t>(i)]), ' ');
  }
  data.memos.resize(data.stored.values.size());
  const uint16_t before = shared_.record_count;
  const FormEnd end = record_form(console_, data, [&](RecordEdit& edit) { return write_edit(data, edit); });
  return end == FormEnd::kWritten && shared_.record_count > before ? shared_.record_count : 0;
}

void MainMenu::toggle_deleted(uint16_t record) {
  RecordView view;
  Outcome done = database_.read(record, view);
  if (done.ok()) done = mark_record(pc_, shared_, record, !view.deleted);
  if (!done.ok()) show_problem(console_, done.message);
}

// The number of deleted records once the user agreed to remove them, 0 when there is nothing to do
// or no room, or the answer was No.
uint32_t MainMenu::confirm_pack() {
  const std::string& name = shared_.database_name;
  uint32_t deleted = 0;
  Outcome counted = count_deleted(database_, shared_, deleted);
  if (!counted.ok() || deleted == 0) {
    show_problem(console_, counted.ok() ? name + " has no deleted records" : counted.message);
    return 0;
  }
  const auto kept = static_cast<uint32_t>(shared_.record_count) - deleted;
  const auto packed_size =
      32 * static_cast<uint32_t>(shared_.field_count + 1) + 2 + kept * static_cast<uint32_t>(shared_.record_length + 1);
  Outcome room = room_for(pc_, shared_, packed_size, "Pack stopped, " + name + ".DBF is unchanged");
  if (!room.ok()) {
    show_problem(console_, room.message);
    return 0;
  }
  const std::string question = "Remove the " + std::to_string(deleted) + " deleted records of " + name + " for good  ";
  return agrees(console_, question) ? deleted : 0;
}

// Removes the deleted records for good after the user agreed, then rebuilds every index; the search
// list goes, since its record numbers no longer name the same records.
void MainMenu::pack() {
  const std::string name = shared_.database_name;
  const uint32_t deleted = confirm_pack();
  if (deleted == 0) return;
  std::vector<std::string> index_names;
  for (int k = 1; k <= indexes_.count(); ++k) index_names.push_back(indexes_.entry(k).name);
  const int primary = indexes_.primary();
  memos_.close();
  indexes_.close_all();
  common::Screen& s = console_.screen;
  s.at(kProgressRow, 1);
  s.print_in(common::Colour::kNormal, 1, "Packing record : ");
  uint32_t kept = 0;
  const Outcome packed = pack_database(pc_, shared_, database_, name, kept, [&](uint16_t r) {
    s.at(kProgressRow, 18);
    s.print_in(common::Colour::kBright, 1, std::to_string(r) + " ");
  });
  if (!reopen_after_pack(name, index_names, primary)) {
    if (!packed.ok()) problem_ = packed.message;
    return;
  }
  if (!packed.ok()) {
    show_problem(console_, packed.message);
    return;
  }
  common::file_io::try_remove(pc_, data_file_name(shared_, name, ".SLT"));
  check_search_list();
  for (int k = 1; k <= indexes_.count(); ++k) {
    Outcome rebuilt = rebuild_index(k);
    if (!rebuilt.ok()) show_problem(console_, rebuilt.message);
  }
  notice_ = name + " packed: " + std::to_string(deleted) + " records removed, " + std::to_string(kept) + " kept";
}

// The database, its indexes (not rebuilt here) and its memo file open again after a pack that
// succeeded or failed; false when the database itself cannot be opened.
bool MainMenu::reopen_after_pack(const std::string& name, const std::vector<std::string>& index_names, int primary) {
  if (!database_.is_open()) {
    Outcome opened = database_.open(name);
    if (!opened.ok()) {
      shared_.database_name.clear();
      problem_ = opened.message;
      return false;
    }
  }
  for (const std::string& index : index_names) {
    Outcome reopened = indexes_.open(index);
    if (!reopened.ok() && problem_.empty()) problem_ = reopened.message;
  }
  indexes_.set_primary(primary);
  if (has_memo_field(shared_)) {
    Outcome memos = memos_.open(name);
    if (!memos.ok() && problem_.empty()) problem_ = memos.message;
  }
  return true;
}

}  // namespace kv::kvmain
