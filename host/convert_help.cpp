// The text of `korvane convert --help`: the formats from the command's table, the options and
// three examples.
#include "host/convert_formats.h"
#include "host/convert_options.h"

namespace kv::host {
namespace {

// Builds one line per table entry when the help is asked for, so a format added to the table shows
// up without a change here. The csv entry becomes "  csv      read, write  delimited ASCII
// (character separated); CSV ASC TXT".
std::string format_lines() {
  std::string text;
  for (const ConvertFormat& f : convert_formats()) {
    std::string line = "  " + std::string(f.name);
    // The resize pads a short name but would also cut a long one: with the two leading blanks, a
    // name may have at most 8 characters to keep a blank before the next column. "pellmark" uses
    // exactly that.
    line.resize(11, ' ');
    // The package's database has to be tested first: both its letters are 0, so the later tests
    // would call it "read" only. An entry with just an export letter, such as doc, gives "write";
    // what is left over is taken as readable.
    std::string ways = f.package_database                   ? "read, write"
                       : f.import_letter && f.export_letter ? "read, write"
                       : f.export_letter                    ? "write"
                                                            : "read";
    line += ways;
    // "read, write" ends at column 22, which leaves two blanks before the description.
    line.resize(24, ' ');
    line += std::string(f.description);
    // Formats chosen by name only have no extensions and end after the description, without a
    // dangling semicolon.
    if (!f.extensions.empty()) line += "; " + std::string(f.extensions);
    text += line + "\n";
  }
  return text;
}

}  // namespace

std::string convert_usage_text() {
  // The option lines are fixed text and are not built from the option maps in convert_options.cpp.
  // A new option, or a changed limit such as the 0..14 of --decimals, has to be written in both
  // places. The call to format_lines in the middle yields a std::string, which is what lets the
  // literals on either side be joined with +.
  return "usage: korvane convert [OPTIONS] INPUT OUTPUT\n"
         "       korvane convert [OPTIONS] INPUT... FOLDER\n"
         "Reads INPUT in its format and writes OUTPUT in another, as the import and export programs\n"
         "would with the same answers; several inputs and a folder convert a batch. Each format comes\n"
         "from the file's extension or from --from / --to:\n" +
         format_lines() +
         "Reading (the import's options; the defaults are the ones its screens propose):\n"
         "  --names / --no-names       the first row holds field names (also: write a name line)\n"
         "  --examine / --no-examine   examine the file for field types and widths\n"
         "  --decimals N               default decimal places of numeric fields, 0..14\n"
         "  --separator C              field separator: one character, tab, none or ^X (both ways)\n"
         "  --record-separator C       record separator (both ways)\n"
         "  --no-line-ends, --fields-per-record N   a delimited file without CR LF line ends\n"
         "  --types NAME=T,...         a field's type as Fields Adjust would set it (C, N, D or L)\n"
         "  --columns S:W,S:W,...      Table ASCII: start column and width of each field\n"
         "  --record-length N          Table ASCII with --no-line-ends: bytes in a record\n"
         "  --pellmark-version 1|2     Pellmark II databases of version 1.x or 2.x (default 2)\n"
         "  --charset auto|437|utf8|utf8bom         text files: how characters are read and written\n"
         "Writing (field selection, range and the format's settings):\n"
         "  --fields A,B,...           the fields to write, in the database's order (default: all)\n"
         "  --records FIRST-LAST       a record-number range\n"
         "  --index NAME               the order of the index NAME.NDX beside a .DBF input\n"
         "  --start-key K, --end-key K  with --index: the range of key values (as on the Range screen)\n"
         "  --deleted include|leave-out|only   deleted records (default include)\n"
         "  --quotes / --no-quotes     delimited: character fields in quotes (default quotes)\n"
         "  --keep-blanks              delimited: keep the trailing blanks of texts\n"
         "  --spacing N                Table ASCII: blanks between fields (default 0)\n"
         "  --date-separator C         dates written as MM C DD C YYYY (default -)\n"
         "  --date YYYY-MM-DD          today's date for headers and years left out (default: today)\n"
         "  --quiet                    no summary line per file\n"
         "A summary line per file goes to standard output; exit status 0 when every file converted,\n"
         "1 when one failed (the others still convert), 2 for a usage error. An output appears under\n"
         "its name only when it is complete.\n"
         "Examples:\n"
         "  korvane convert SALES.WK1 sales.csv\n"
         "  korvane convert --from dbase2 --to csv --deleted leave-out OLD/*.DBF out/\n"
         "  korvane convert --index BYNAME --fields NAME,CITY --records 1-500 PEOPLE.DBF people.wks\n";
}

}  // namespace kv::host
