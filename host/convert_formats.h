// The formats `korvane convert` reads and writes, one entry each: its name for --from and --to, the
// extensions that choose it, and the import and export sides it is read and written through (the
// letters of the programs' own format tables, so the command reads and writes every format exactly
// as KVIMPORT and KVEXPORT do). The package's own databases (.DBF with .DBT memos) are the entry
// "dbf": read as the main menu opens a current database, written as the import creates one.
//
// Adding a format is one line in convert_formats.cpp, once its import or export side is in the
// programs' tables.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "export/export_format.h"
#include "host/convert_choices.h"
#include "import/import_format.h"

namespace kv::host {

struct ConvertFormat {
  std::string_view name;          // "csv", "wk1", "dbase2" ...
  std::string_view extensions;    // upper case, separated by blanks; "" = chosen by name only
  std::string_view description;   // for --help
  char import_letter = 0;         // the import menu's letter, 0 when the format is not read
  char export_letter = 0;         // the export menu's letter, 0 when the format is not written
  int lotus_version = -1;         // worksheets: the entry of the export's version menu
  bool package_database = false;  // the package's own database
  bool options_screen = false;    // the export side's options step is a screen (settings set here)
  // The files of one item of the format, as suffixes after its name: ".DBF" ... or, for Pellmark II
  // databases, "HD.DTA IX.DTA DR.DTA"; "" for a file without extension (PFS).
  std::string_view files;
};

std::span<const ConvertFormat> convert_formats();

// The format named `name` (any case), or nullptr.
const ConvertFormat* format_named(std::string_view name);
// The format an extension chooses ("CSV", any case), or nullptr. ".DBF" is the package's database.
const ConvertFormat* format_of_extension(std::string_view extension);

// The suffixes of `files`, in order.
std::vector<std::string> file_suffixes(const ConvertFormat& format);

// The import side of a foreign format, set up as the import's screens would leave it after the
// source was chosen and the option screen was accepted with `choices` typed in. nullptr when the
// programs' table has no import side for it (yet).
std::unique_ptr<import::ImportFormat> make_reader(const ConvertFormat& format, import::ImportProgram& p,
                                                  const ConvertChoices& choices);
// The export side, with its settings as its screens would leave them with `choices`.
std::unique_ptr<exporter::ExportFormat> make_writer(const ConvertFormat& format, common::Console& console,
                                                    const ConvertChoices& choices);

}  // namespace kv::host
