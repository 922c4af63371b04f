// What a transfer tells the user at its end beyond its own screens: the records written and, one
// line each, what had to be left out, cut or replaced on the way (fields beyond a format's limit,
// records beyond a worksheet's rows, texts cut to a width, characters another character set lacks).
//
// The import and export programs show the lines on their "T r a n s f e r   C o m p l e t e"
// screen. A transfer that lost nothing has no lines, and its screens are the ones it always had.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/console.h"

namespace kv::common {

struct TransferReport {
  int32_t records_written = 0;
  int64_t characters_replaced = 0;  // characters of the source the character set lacks (a note too)
  int64_t records_left_out = 0;    // of those, records the format had no room for (counted in a note too)
  std::vector<std::string> notes;  // one screen line each, at most 78 characters

  void note(std::string line) { notes.push_back(std::move(line)); }
  bool has_notes() const { return !notes.empty(); }
  void clear() { *this = TransferReport{}; }
};

// "1,234": a count with thousands separators, for the report's lines.
std::string count_text(int64_t n);

// The notes from row `first_row` down, column 1, in the normal colours, stopping above row 23.
void show_report_notes(Console& c, const TransferReport& report, int first_row);

}  // namespace kv::common
