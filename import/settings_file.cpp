// Reading and writing import settings files; see settings_file.h.
#include "import/settings_file.h"

#include <algorithm>
#include <array>

#include "common/basic_errors.h"

namespace kv::import {
namespace {

// Saves import options and the field table as lines of comma-separated items and loads them again.
// The items carry no names, so options_line and row_line must write them in the order in which
// read_into and read_row take them; a change on one side needs the same change on the other.
// Loading fills a copy of the state, which replaces the caller's only once the whole file has been
// read and closed. A bad value raises a run-time error that read_settings_file turns into false,
// whereas write_settings_file passes errors on to its caller.
constexpr int kOptionValues = 9;
// The code of the comma, so a state saved with an empty separator is loaded with a comma as its
// separator.
constexpr int kNoSeparatorCode = 44;

std::string number(int value) { return std::to_string(value); }

std::string options_line(int field_count, const ImportOptionValues& o) {
  // The field count leads the nine options, hence the extra element. An initializer left out would
  // still compile and would put a 0 at the end of the line.
  const std::array<int, kOptionValues + 1> values = {field_count,       o.HasFieldNames,
                                                     o.DefaultDecimals, o.HasLineEnds,
                                                     o.FieldsPerRecord, separator_code(o.FieldSeparator),
                                                     o.DefaultTypeCode, o.DefaultWidth,
                                                     o.DefaultSpacing,  o.RecordLength};
  std::string line;
  for (int v : values) {
    if (!line.empty()) line += ',';
    line += number(v);
  }
  return line;
}

// The quotes keep a comma inside the name from being read as the end of the item.
std::string row_line(const FieldRow& r) {
  return number(r.ImportFlag) + ",\"" + r.FieldName + "\"," + number(r.FieldType) + "," + number(r.FieldWidth) + "," +
         number(r.Decimals) + "," + number(r.StartColumn) + "," + number(r.InputWidth);
}

// A number item in `minimum`..`maximum`; any other value makes the file unreadable.
int16_t ranged(common::BasicFiles& files, int number_of_file, int minimum, int maximum) {
  const double value = files.input_number(number_of_file);
  // The range is tested before the conversion, because converting a double that int cannot hold is
  // undefined. The last test refuses fractions: 2.5 becomes 2 and no longer matches.
  if (value < minimum || value > maximum || value != static_cast<int>(value)) {
    common::raise_error(common::basic_error::kIllegalFunctionCall, "settings file value");
  }
  return static_cast<int16_t>(value);
}

bool is_field_type(int16_t code) {
  return code == kTypeCharacter || code == kTypeNumeric || code == kTypeDate || code == kTypeLogical;
}

void read_row(common::BasicFiles& files, int f, FieldRow& r) {
  r.ImportFlag = ranged(files, f, 0, 1);
  r.FieldName = files.input_text(f);
  r.FieldType = ranged(files, f, 0, 255);
  // The range check alone would let through codes that stand for no type; 70, for example, lies
  // within 0..255 and is refused here.
  if (!is_field_type(r.FieldType)) common::raise_error(common::basic_error::kIllegalFunctionCall, "field type");
  r.FieldWidth = ranged(files, f, 1, kMaxFieldWidth);
  r.Decimals = ranged(files, f, 0, kMaxDecimals);
  r.StartColumn = ranged(files, f, -32768, 32767);
  r.InputWidth = ranged(files, f, -32768, 32767);
}

// Overwrites st item by item and may stop halfway with an error, so it must be given a copy and
// not the live state.
void read_into(common::BasicFiles& files, int f, ImportState& st) {
  st.SettingsDescription = files.line_input(f);
  ImportOptionValues& o = st.ImportOptions;
  const int field_count = ranged(files, f, -32768, 32767);
  o.HasFieldNames = ranged(files, f, -32768, 32767);
  o.DefaultDecimals = ranged(files, f, 0, kMaxDecimals);
  o.HasLineEnds = ranged(files, f, -32768, 32767);
  o.FieldsPerRecord = ranged(files, f, -32768, 32767);
  // Read here because items come in file order, though it is turned into the separator only after
  // the rest of the line.
  const int code = ranged(files, f, 0, 255);
  o.DefaultTypeCode = ranged(files, f, -32768, 32767);
  o.DefaultWidth = ranged(files, f, -32768, 32767);
  o.DefaultSpacing = ranged(files, f, -32768, 32767);
  o.RecordLength = ranged(files, f, -32768, 32767);
  o.FieldSeparator = std::string(1, static_cast<char>(code));
  FieldTable& table = st.FieldTable;
  // A count of -5 becomes 0 and one of 200 becomes kMaxFields, so the loop below stays within the
  // table.
  table.FieldCount = std::clamp(field_count, 0, kMaxFields);
  // Resets every row first, so that rows past the loaded count do not keep the names, types,
  // widths and flags of the table in use before.
  for (int n = 1; n <= kMaxFields; ++n) {
    FieldRow& r = table.row(n);
    r.ImportFlag = 1;
    r.FieldName = default_field_name(n);
    r.FieldWidth = 10;
    r.FieldType = kTypeCharacter;
  }
  for (int n = 1; n <= table.FieldCount; ++n) read_row(files, f, table.row(n));
}

}  // namespace

std::string settings_file_name(const common::SharedBlock& shared, const ImportState& state, char letter) {
  return shared.data_drive + shared.data_path + std::string(kSettingsFileName) + "." + state.SettingsCode + letter;
}

int separator_code(const std::string& separator) {
  // Without the cast, a character of code 200 would give -56 where char is signed, and ranged
  // would refuse that on loading. Only the first character counts.
  return separator.empty() ? kNoSeparatorCode : static_cast<unsigned char>(separator[0]);
}

void write_settings_file(common::BasicFiles& files, const std::string& name, const std::string& description,
                         const ImportOptionValues& options, const FieldTable& table) {
  const int f = files.free_file();
  // Stands outside the try block: if opening fails, there is no open file to close and the error
  // goes straight to the caller.
  files.open(f, name, common::FileMode::output);
  try {
    files.print_line(f, description);
    files.print_line(f, options_line(table.FieldCount, options));
    for (int n = 1; n <= table.FieldCount; ++n) files.print_line(f, row_line(table.row(n)));
    // Closing belongs inside the try block, so an error raised while closing is handled like a
    // failed write.
    files.close(f);
  } catch (const common::RuntimeError&) {
    try {
      files.close(f);
    } catch (const common::RuntimeError&) {
      // The file may stay incomplete; the first error is the one to report.
    }
    // The inner handler has ended by now, so this rethrows the first error and not one from
    // closing.
    throw;
  }
}

bool read_settings_file(common::BasicFiles& files, const std::string& name, ImportState& state) {
  // Starting from the current state keeps whatever the file does not hold, such as the source
  // drive and path.
  ImportState loaded = state;
  const int f = files.free_file();
  try {
    // Opening is inside the try block here, so a file that cannot be opened gives false like an
    // unreadable one.
    files.open(f, name, common::FileMode::input);
    read_into(files, f, loaded);
    files.close(f);
  } catch (const common::RuntimeError&) {
    try {
      files.close(f);
    } catch (const common::RuntimeError&) {
      // Reading failed already; the file is given up either way.
    }
    return false;
  }
  state = std::move(loaded);
  return true;
}

}  // namespace kv::import
