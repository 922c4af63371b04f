// What the format writers do to the field values of a record before they write them.
//
//   PadCharacterFields   every "C" field padded with blanks to its width (the walk delivers values
//                        already cut at the widths, so this only matters for values set by hand)
//   FormatDateForExport  a stored date "YYYYMMDD" as MM + separator + DD + separator + YYYY; a
//                        blank date is not treated apart (8 blanks give 2 blanks, separator, 2
//                        blanks, separator, 4 blanks), and a shorter text counts as blank-padded
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/shared_block.h"

namespace kv::exporter {

// `values` holds one text per field, field 1 first.
void PadCharacterFields(const common::SharedBlock& shared, std::vector<std::string>& values);

std::string FormatDateForExport(std::string_view stored, std::string_view separator);

}  // namespace kv::exporter
