// The Select Primary Index screen; see range_screen.h.
//
// Entries from row 6, two rows apart, at column 20: "A.. Record Number", one entry per index with
// the first 50 characters of its key expression, and "Search List" when a search list exists.
#include <algorithm>
#include <string>

#include "client/far_memory.h"
#include "common/disk_prompts.h"
#include "common/pick_list.h"
#include "export/range_screen.h"

namespace kv::exporter {
namespace {

using common::Colour;

// Lets the user choose the order in which records are walked: record numbers, one of the indexes,
// or the search list. The entries are drawn first, with their help texts collected in the same
// order, and the pick list then runs over them. The choice is left in the shared block as
// `index_number` and `export_search_state`, which the record walk reads when it positions itself.
constexpr int kFirstRow = 6;
constexpr int kRowStep = 2;
constexpr int kEntryCol = 20;
constexpr size_t kShownExpression = 50;
constexpr size_t kExpressionBytes = 256;
constexpr std::string_view kLetters = "ABCDEFGH";

std::string KeyExpression(common::Console& c, ExportEngine& engine, int index) {
  int16_t key_type = 0;
  int16_t key_length = 0;
  const uint16_t buffer = c.shared.buffer_segment;
  engine.GetIndexInfo(static_cast<int16_t>(index - 1), buffer, key_type, key_length);
  std::string text(kExpressionBytes, '\0');
  client::copy_from_far(c.pc, buffer, 0, text);
  // Cuts at the first NUL; when there is none, find returns npos and the minimum keeps all 256
  // characters.
  text.resize(std::min(text.find('\0'), text.size()));
  return text.substr(0, kShownExpression);
}

void ShowEntry(common::Screen& s, int entry, std::string_view text) {
  s.at(kFirstRow + kRowStep * entry, kEntryCol);
  s.print_in(Colour::kBright, 1, std::string(1, kLetters[static_cast<size_t>(entry)]) + ".. ");
  s.print_in(Colour::kNormal, 1, text);
}

}  // namespace

void SelectPrimaryIndex(common::Console& c, ExportEngine& engine) {
  common::SharedBlock& b = c.shared;
  common::Screen& s = c.screen;
  common::open_screen(s, "S e l e c t   P r i m a r y   I n d e x");
  common::PickList p;
  ShowEntry(s, 0, "Record Number");
  p.pk_help.push_back("Access records in entered order");
  // Two of the eight letters are set aside for "Record Number" and "Search List", so at most 6
  // indexes are offered.
  const int indexes = std::clamp<int>(b.index_count, 0, static_cast<int>(kLetters.size()) - 2);
  for (int i = 1; i <= indexes; ++i) {
    ShowEntry(s, i, KeyExpression(c, engine, i));
    p.pk_help.push_back("Access records using the index: " + b.index_names[static_cast<size_t>(i - 1)]);
  }
  // State 1 means the list is in use and -1 that it is there but not chosen; it is offered in both
  // cases.
  const bool with_list = b.export_search_state != 0;
  if (with_list) {
    ShowEntry(s, indexes + 1, "Search List");
    p.pk_help.push_back("Access records using the Search list");
  }
  // Three indexes and a search list give 3 + 1 + 1 = 5 entries with the letters "ABCDE".
  p.pk_count = static_cast<int16_t>(indexes + 1 + (with_list ? 1 : 0));
  p.pk_flags = common::pick::kHotLetters;
  p.pk_first_row = kFirstRow;
  p.pk_row_step = kRowStep;
  p.pk_first_col = kEntryCol;
  p.pk_letters = std::string(kLetters.substr(0, static_cast<size_t>(p.pk_count)));
  common::pick_list(c, p);
  // Number 0 means nothing was picked, and the former order stays in force.
  if (p.pk_number == 0) return;
  if (with_list && p.pk_number == p.pk_count) {
    // `index_number` may keep its old value, since the walk looks at the search list before the
    // index.
    b.export_search_state = 1;
    return;
  }
  // Entry 1 gives 0, record-number order; entry 3 gives index 2.
  b.index_number = static_cast<int16_t>(p.pk_number - 1);
  if (b.export_search_state == 1) b.export_search_state = -1;
}

}  // namespace kv::exporter
