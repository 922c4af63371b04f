// Browsing the current database: its records page by page in a given order (the primary index, the
// search list, or record numbers), one record to a row, with a record cursor.
//
//   row 1        "B r o w s e", or "B r o w s e   S e a r c h   L i s t" over the search list
//   row 3        "Database : " + name, "Order : " + the order's name
//   row 4        the heading: "Record" and the field names over their columns
//   rows 5-22    18 records: the record number right-aligned in 6 columns, "*" for a deleted
//                record (else a blank), then the field values one blank apart from the first field
//                shown on, each column as wide as its field or its name; dates shown with the date
//                separator; the row is cut at column 80. The cursor's row is in the select colours.
//   row 24       "Records 1-18 of 25"
//   row 25       the captions, with "*" "Deleted" for the mark
// Keys: Up and Down move the cursor (the page follows it); PgDn and PgUp move a page on or back
// (not beyond the first or last page), Home and End go to the first and last page; Right or Tab
// and Left or Shift-Tab show the fields from the next or previous one on. Enter, A, D, S and P end
// the screen with their action for the caller and the cursor kept in `BrowsePlace`; Esc leaves.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/console.h"
#include "kvmain/current_database.h"
#include "kvmain/engine_outcome.h"

namespace kv::kvmain {

using RecordReader = std::function<Outcome(uint16_t record, RecordView& view)>;

enum class BrowseAction { kLeave, kOpen, kAppend, kDeleteRecall, kToggleList, kPack };

// Where the screen stands: the cursor and the first row as positions in the order, the first
// field shown (1-based). The caller keeps it from one run of the screen to the next.
struct BrowsePlace {
  size_t cursor = 0;
  size_t first = 0;
  int first_field = 1;
};

struct BrowseOrder {
  std::string name;          // "Record Number", an index name, "Search list"
  bool search_list = false;  // the order is the search list in use
  std::vector<uint16_t> records;
};

// The column texts of one record row and of the heading from field `first_field` on (exposed for
// the tests of the layout).
std::string browse_heading(const common::SharedBlock& shared, int first_field = 1);
std::string browse_row(const common::SharedBlock& shared, uint16_t record, const RecordView& view, int first_field = 1);

// Runs the screen over `order` from `place`; a record that cannot be read is shown as the problem
// on row 24, with the records before it kept on the screen.
BrowseAction browse_screen(common::Console& c, const BrowseOrder& order, const RecordReader& read, BrowsePlace& place);

}  // namespace kv::kvmain
