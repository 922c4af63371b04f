// Records of the new database as text: the stored form of each value and the record the imported
// fields of a row make, and the way back from a record to the values.
//
// Stored forms (each exactly the field's width):
//   "C"  the text cut at its first character of code 0, padded with blanks or cut to the width
//   "N"  the numeric value of the text (leading blanks skipped, read as far as it forms a number,
//        empty = 0) with the field's decimals, right-aligned; asterisks when it does not fit (also
//        when the number formatter would need its exponent form, which other readers of the file
//        cannot parse). A text that starts with "*" is an overflow mark a reader already made and
//        is kept as it is.
//   "D"  the stored date the reader produced (or nothing) followed by blanks, cut to 8
//   "L"  "Y", "N", "T" or "F" for exactly those letters in either case, otherwise a blank
// The imported fields are the rows 1..FieldCount whose ImportFlag is 1, in table order.
#pragma once

#include <string>
#include <string_view>

#include "common/transfer_report.h"
#include "import/field_table.h"

namespace kv::import {

// What the stored forms lost on the way, for the Transfer Complete screen.
struct ValueLosses {
  int64_t texts_cut = 0;         // "C" texts longer than their width
  int64_t numbers_replaced = 0;  // numbers stored as asterisks
  int64_t dates_replaced = 0;    // texts that are no calendar date, stored blank
  int64_t rows_cut_short = 0;    // source rows with more fields than a record takes
};

// One report line for each kind of loss that happened ("3 texts cut to their field's width").
void note_losses(common::TransferReport& report, const ValueLosses& losses);

std::string stored_value(const FieldRow& row, std::string_view value, ValueLosses* losses = nullptr);

// The row's ValueText for a number text of a foreign file (the cleaned number), with its value kept
// beside it, so that its stored form is made without reading the text again.
void set_number_text(FieldRow& row, std::string_view text);

// The record of the imported fields' ValueText.
std::string record_text(const FieldTable& table, ValueLosses* losses = nullptr);

// The stored form of a date text of a foreign file for ValueText: the date parser's eight
// characters when the text is a calendar date; empty (stored as blanks) when the text is empty, or
// when it is no date or an impossible one ("abc", "00/00/0000", "02/30/1988"), which `losses`
// counts. A year left out is `current_year`, as the date parser has it.
std::string imported_date(std::string_view text, int current_year, ValueLosses* losses = nullptr);

// The sum of the imported fields' widths.
int record_length_of(const FieldTable& table);

// Cuts `record` at the imported fields' widths into their ValueText (stored forms).
void split_record(FieldTable& table, std::string_view record);

}  // namespace kv::import
