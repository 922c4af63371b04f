// CONFIG.KV; see configuration.h.
#include "start/configuration.h"

#include "common/basic_numbers.h"
#include "common/text_utils.h"
#include "start/optional_input.h"

namespace kv::start {
namespace {

using common::SharedBlock;

bool colour_adapter(const SharedBlock& shared) { return shared.adapter > 0; }

// With a colour adapter, X=1 gives 1 and X=0 gives 2. Neither result is 0, so a later X or A line
// still passes the adapter test.
void apply_adapter_key(SharedBlock& shared, const std::string& value) {
  if (value.empty() || !colour_adapter(shared)) return;
  shared.adapter = common::val(value) > 0 ? 1 : 2;
}

void apply_colour_key(SharedBlock& shared, const std::string& value) {
  if (value.empty() || !colour_adapter(shared)) return;
  const int16_t bar = common::cint(common::val(value));  // before anything is set: all or nothing
  shared.colour_help = 2;
  shared.colour_bar = bar;
  shared.colour_select = 3;
}

// An empty value keeps what the field already holds, so the line "C=" leaves the currency symbol
// alone.
void set_unless_empty(std::string& field, const std::string& value) {
  if (!value.empty()) field = value;
}

}  // namespace

// A root path is dropped because its backslash would double the one before the file name. C: with
// \KORVAN gives C:\KORVAN\CONFIG.KV.
std::string configuration_file_name(const SharedBlock& shared) {
  const std::string directory = shared.program_path == "\\" ? std::string() : shared.program_path;
  return shared.program_drive + directory + "\\CONFIG.KV";
}

// " run drive = c:" becomes "RUN DRIVE = C:" with the value "C:", and the run drive is C. Values
// are upper-cased too, so M=Mark stores MARK.
void apply_configuration_line(SharedBlock& shared, std::string_view line) {
  const std::string text = common::trim_left(common::upper_cased(common::trim_right(line)));
  const size_t equals = text.find('=');
  if (text.empty() || equals == std::string::npos) return;
  const std::string value = common::trim(std::string_view(text).substr(equals + 1));
  switch (text[0]) {
    case 'R':
      if (!value.empty()) shared.run_drive = value.substr(0, 1);
      break;
    case 'C':
      set_unless_empty(shared.currency_symbol, value);
      break;
    case 'M':
      set_unless_empty(shared.currency_name, value);
      break;
    case 'D':
      set_unless_empty(shared.date_separator, value);
      break;
    case 'V':
      // Works in one direction only: another value does not reset the flag, just as B below can
      // only switch the sound off.
      if (value == ",") shared.comma_decimal = 1;
      break;
    case 'X':
      apply_adapter_key(shared, value);
      break;
    case 'A':
      apply_colour_key(shared, value);
      break;
    case 'B':
      if (value == "0") shared.sound_on = 0;
      break;
    case 'P':
      // OR keeps the bit of an F line, so P and F together give 3 in either order. P=0 does not
      // clear a bit that is already set.
      if (value != "0") shared.config_bits = static_cast<int16_t>(shared.config_bits | 2);
      break;
    case 'F':
      if (value != "0") shared.config_bits = static_cast<int16_t>(shared.config_bits | 1);
      break;
    case 'T':
      if (value == "UTF8" || value == "UTF-8") shared.text_charset = common::kTextUtf8;
      if (value == "UTF8BOM" || value == "UTF-8-BOM") shared.text_charset = common::kTextUtf8WithMark;
      if (value == "437") shared.text_charset = common::kTextAlways437;
      break;
    default:
      break;
  }
}

void read_configuration(SharedBlock& shared, common::BasicFiles& files) {
  read_optional_file(files, configuration_file_name(shared), [&](int number) {
    // The loop has no exit of its own: the error raised at the end of the file leaves it, and
    // `read_optional_file` catches that and closes the file. An A line with too large a number
    // ends the reading the same way, so the lines after it are not applied.
    for (;;) apply_configuration_line(shared, files.line_input(number));  // ends at the end of the file
  });
}

}  // namespace kv::start
