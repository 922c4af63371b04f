// What the format writers do to the field values of a record before they write them.
//
//   PadCharacterFields   every "C" field padded with blanks to its width (the walk delivers values
//                        already cut at the widths, so this only matters for values set by hand)
//   FormatDateForExport  a stored date "YYYYMMDD" as MM + separator + DD + separator + YYYY; a
//                        blank date is not treated apart (8 blanks give 2 blanks, separator, 2
//                        blanks, separator, 4 blanks), and a shorter text counts as blank-padded
//   SelectedCells        the selected fields of a record, in field order, as the writers' typed
//                        texts: dates formatted for export, the other values as they stand
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/shared_block.h"
#include "export/field_selection.h"
#include "formats/delimited_writer.h"

namespace kv::exporter {

// `values` holds one text per field, field 1 first.
void PadCharacterFields(const common::SharedBlock& shared, std::vector<std::string>& values);

std::string FormatDateForExport(std::string_view stored, std::string_view separator);

// The texts of `cells` point into `values` and `dates`, which must outlive them.
void SelectedCells(const common::SharedBlock& shared, const FieldSelection& selection,
                   const std::vector<std::string>& values, std::vector<std::string>& dates,
                   std::vector<formats::DelimitedCell>& cells);

}  // namespace kv::exporter
