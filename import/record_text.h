// Records of the new database as text: the stored form of each value and the record the imported
// fields of a row make, and the way back from a record to the values.
//
// Stored forms (each exactly the field's width):
//   "C"  the text cut at its first character of code 0, padded with blanks or cut to the width
//   "N"  the numeric value of the text (leading blanks skipped, read as far as it forms a number,
//        empty = 0) with the field's decimals, right-aligned; asterisks when it does not fit. A text
//        that starts with "*" is an overflow mark a reader already made and is kept as it is.
//   "D"  the stored date the reader produced (or nothing) followed by blanks, cut to 8
//   "L"  "Y", "N", "T" or "F" for exactly those letters in either case, otherwise a blank
// The imported fields are the rows 1..FieldCount whose ImportFlag is 1, in table order.
#pragma once

#include <string>
#include <string_view>

#include "import/field_table.h"

namespace kv::import {

std::string stored_value(const FieldRow& row, std::string_view value);

// The record of the imported fields' ValueText.
std::string record_text(const FieldTable& table);

// The sum of the imported fields' widths.
int record_length_of(const FieldTable& table);

// Cuts `record` at the imported fields' widths into their ValueText (stored forms).
void split_record(FieldTable& table, std::string_view record);

}  // namespace kv::import
