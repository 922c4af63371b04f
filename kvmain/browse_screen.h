// Browsing the current database: its records page by page in a given order (the primary index, or
// record numbers), one record to a row.
//
//   row 3        "Database : " + name, "Order : " + the order's name
//   row 4        the heading: "Record" and the field names over their columns
//   rows 5-22    18 records: the record number right-aligned in 6 columns, "*" for a deleted
//                record (else a blank), then the field values one blank apart, each column as wide
//                as its field or its name; dates shown with the date separator; the row is cut at
//                column 80
//   row 24       "Records 1-18 of 25"; row 25 the captions
// PgDn and PgUp move a page on or back (not beyond the first or last page), Home and End go to the
// first and last page, Esc returns; other keys change nothing.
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

// The column texts of one record row and of the heading (exposed for the tests of the layout).
std::string browse_heading(const common::SharedBlock& shared);
std::string browse_row(const common::SharedBlock& shared, uint16_t record, const RecordView& view);

// Runs the screen over `order`; a record that cannot be read ends it with the reader's message.
Outcome browse_screen(common::Console& c, const std::string& order_name, const std::vector<uint16_t>& order,
                      const RecordReader& read);

}  // namespace kv::kvmain
