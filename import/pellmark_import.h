// "Pellmark II" (menu letter A): the import of Pellmark II databases, versions 1.x and 2.x, through
// the Pellmark II codec (formats/pellmark_files.h, pellmark_header.h, pellmark_records.h).
//
// Steps: the version menu ("A.. PMKII   Version 1.x", "B.. PMKII   Version 2.x"); the source
// dialog in list mode 1 or 2, which lists the databases of a directory by their descriptor files;
// then, while examining, the descriptor (version 2.x: the record count; a count of 0 is refused),
// the header (names and widths; every field "C" with 2 decimals) and, for version 1.x, whose
// descriptor is not read, the record count as the number of whole records of the data file (none:
// refused as for a count of 0). The transfer reads the data file's records 1 up to that count.
//
// Bad input: a file that cannot be opened is shown with " not found or corrupt !!!", a damaged one
// the same way with what is wrong on the next row, and the database list comes again. A data file
// that ends before the count ends the transfer after the records it holds, with a line saying so on
// the Transfer Complete screen.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "formats/pellmark_header.h"
#include "import/import_format.h"
#include "import/record_text.h"
#include "import/source_file.h"

namespace kv::import {

class PellmarkImport final : public ImportFormat {
 public:
  void set_up(ImportProgram& p) override;
  SourceDialogText dialog_text() const override;
  ScreenEnd select_source(ImportProgram& p) override;
  // The version chosen without the menu: 1 or 2 (anything else leaves the menu to ask).
  void set_version(int version) { version_ = version == 1 || version == 2 ? version : 0; }
  bool examine(ImportProgram& p) override;
  bool open_for_transfer(ImportProgram& p) override;
  void transfer(ImportProgram& p) override;

 private:
  int version_ = 0;  // 1 or 2 once chosen; 0 shows the version menu
  formats::PellmarkHeader header_;
  uint16_t records_ = 0;
  std::unique_ptr<DosSource> data_;
};

// The ValueText of `row` for a text read from a file of fixed fields or forms: as set_value_text
// (delimited_import.h) makes it, counting what is lost in `losses`, except that a date text without
// any digit (the blank date an export left as "  -  -    ") is an empty date and no loss.
void set_fixed_value(FieldRow& row, std::string_view text, int current_year, ValueLosses* losses);

// The year of DOS's date, for dates read without one.
int year_of_today(ImportProgram& p);

// The " not found or corrupt !!!" screen for `file` (drive, path and name), with `detail` on the
// row below when it is not empty.
void ShowNotFoundOrCorrupt(ImportProgram& p, const std::string& file, const std::string& detail);

// " does not contain any records !!!" after `name`, and the Enter prompt.
void ShowNoRecords(ImportProgram& p, const std::string& name);

}  // namespace kv::import
