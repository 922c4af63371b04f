// Parsing of the `korvane convert` command line; see convert_options.h.
#include "host/convert_options.h"

#include <charconv>
#include <functional>
#include <map>

#include "common/shared_block.h"
#include "common/text_utils.h"
#include "formats/delimited_common.h"
#include "host/command_line.h"
#include "host/convert_formats.h"

namespace kv::host {
namespace {

// The whole text must be the number: "12x" leaves a rest and "" or " 5" has no digits at the
// start, so all are refused, as is a value too large for an int. A minus sign is parsed, but -1
// lies below every low bound used in this file. Callers narrow the result to smaller types and
// rely on high for that.
int number_in(const std::string& text, const std::string& option, int low, int high) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    throw UsageError(option + " takes a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                     ", not \"" + text + "\"");
  }
  return value;
}

// A separator: one character, "tab", "none", or a control character in caret notation ("^I").
std::string separator(const std::string& text, const std::string& option) {
  // "none" returns an empty text, which the caller stores as a choice that was made; it is not the
  // same as leaving the option out.
  if (text == "none") return "";
  if (text == "tab") return "\t";
  // One character stands for itself, so a lone "^" is the caret and not the start of a control
  // character.
  if (text.size() == 1) return text;
  if (text.size() == 2 && text[0] == '^') return formats::parse_separator(text, ",");
  throw UsageError(option + " takes one character, tab, none or ^X, not \"" + text + "\"");
}

// "FIRST-LAST", "FIRST-", "-LAST" or "N".
void record_range(const std::string& text, ConvertChoices& c) {
  // Without a dash, find gives npos, first is the whole text and last repeats it: "7" means
  // records 7 to 7. "100-" sets only the first record and "-50" only the last, and the other end
  // stays unset. In "1-2-3" last is "2-3", which number_in refuses. The limit 65535 is the largest
  // value the uint16_t fields hold.
  const size_t dash = text.find('-');
  const std::string first = text.substr(0, dash);
  const std::string last = dash == std::string::npos ? first : text.substr(dash + 1);
  if (!first.empty()) c.first_record = static_cast<uint16_t>(number_in(first, "--records", 1, 65535));
  if (!last.empty()) c.last_record = static_cast<uint16_t>(number_in(last, "--records", 1, 65535));
  if (first.empty() && last.empty()) throw UsageError("--records takes FIRST-LAST, not \"" + text + "\"");
}

std::vector<std::string> field_list(const std::string& text) {
  std::vector<std::string> names;
  // The <= gives a trailing comma one more, empty, name, so "NAME," is refused rather than read as
  // one field; an empty text is refused in the same way. For "NAME,CITY" the commas are found at 4
  // and 9, and the loop ends with at = 10.
  for (size_t at = 0; at <= text.size();) {
    const size_t comma = std::min(text.find(',', at), text.size());
    std::string name = common::upper_cased(text.substr(at, comma - at));
    if (name.empty()) throw UsageError("--fields takes names separated by commas, not \"" + text + "\"");
    names.push_back(name);
    at = comma + 1;
  }
  return names;
}

// "START:WIDTH,START:WIDTH,...".
std::vector<std::pair<int, int>> column_list(const std::string& text) {
  std::vector<std::pair<int, int>> columns;
  for (size_t at = 0; at <= text.size();) {
    const size_t comma = std::min(text.find(',', at), text.size());
    const std::string item = text.substr(at, comma - at);
    const size_t colon = item.find(':');
    if (colon == std::string::npos) throw UsageError("--columns takes START:WIDTH,..., not \"" + text + "\"");
    // "1:10,11:5" gives the pairs (1,10) and (11,5). Only the limits of each number are tested
    // here; whether a column fits the record is known only once the file's options are set, so
    // apply_table_columns tests that.
    columns.emplace_back(number_in(item.substr(0, colon), "--columns", 1, 32767),
                         number_in(item.substr(colon + 1), "--columns", 1, 254));
    at = comma + 1;
  }
  if (columns.size() > 128) throw UsageError("--columns names more than 128 fields");
  return columns;
}

// "NAME=T,NAME=T,..." with T one of C, N, D, L.
std::vector<std::pair<std::string, char>> type_list(const std::string& text) {
  std::vector<std::pair<std::string, char>> types;
  for (size_t at = 0; at <= text.size();) {
    const size_t comma = std::min(text.find(',', at), text.size());
    const std::string item = common::upper_cased(text.substr(at, comma - at));
    const size_t equals = item.find('=');
    // equals + 2 == size asks for exactly one letter after the sign: "AGE=N" has the sign at 3 and
    // size 5, while "AGE=" and "AGE=NN" fail. The sign was found by then, so the item is not empty
    // and back() may be called. The item is already in upper case, so "age=n" is accepted too.
    if (equals == std::string::npos || equals == 0 || equals + 2 != item.size() ||
        std::string_view("CNDL").find(item.back()) == std::string_view::npos) {
      throw UsageError("--types takes NAME=C|N|D|L,..., not \"" + text + "\"");
    }
    types.emplace_back(item.substr(0, equals), item.back());
    at = comma + 1;
  }
  return types;
}

pc::DateTime date_of(const std::string& text) {
  // The size is tested first so that positions 4 and 7 exist. The fixed places also mean that
  // months and days need their leading zero: "2024-3-5" is refused.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-')
    throw UsageError("--date takes YYYY-MM-DD, not \"" + text + "\"");
  pc::DateTime d;
  d.year = number_in(text.substr(0, 4), "--date", 1980, 2099);
  d.month = number_in(text.substr(5, 2), "--date", 1, 12);
  d.day = number_in(text.substr(8, 2), "--date", 1, 31);
  // The option gives no time of day, so every date it sets carries the same hour.
  d.hour = 12;
  return d;
}

int16_t charset_of(const std::string& text) {
  if (text == "auto") return common::kTextAsFound;
  if (text == "437") return common::kTextAlways437;
  if (text == "utf8") return common::kTextUtf8;
  if (text == "utf8bom") return common::kTextUtf8WithMark;
  throw UsageError("--charset takes auto, 437, utf8 or utf8bom, not \"" + text + "\"");
}

DeletedRecords deleted_of(const std::string& text) {
  if (text == "include") return DeletedRecords::kInclude;
  if (text == "leave-out") return DeletedRecords::kLeaveOut;
  if (text == "only") return DeletedRecords::kOnly;
  throw UsageError("--deleted takes include, leave-out or only, not \"" + text + "\"");
}

// Tested while the line is parsed, so a misspelt format is a usage error before any file is
// touched. The handlers below call this before they store the name, and they store it as typed,
// since format_named ignores case.
void check_format(const std::string& name, const std::string& option) {
  if (format_named(name) == nullptr) throw UsageError(option + ": no format \"" + name + "\" (see --help)");
}

using ValueOption = std::function<void(ConvertRequest&, const std::string&)>;
using FlagOption = std::function<void(ConvertRequest&)>;

// Built on the first call and kept for the rest of the run. The keys are the names without their
// dashes. The handlers hold no state and write into the request they are given, so an option given
// twice keeps its last value.
const std::map<std::string, ValueOption>& value_options() {
  static const std::map<std::string, ValueOption> options{
      {"from", [](ConvertRequest& r, const std::string& v) { check_format(v, "--from"), r.from = v; }},
      {"to", [](ConvertRequest& r, const std::string& v) { check_format(v, "--to"), r.to = v; }},
      {"decimals",
       [](ConvertRequest& r, const std::string& v) { r.choices.decimals = number_in(v, "--decimals", 0, 14); }},
      {"separator",
       [](ConvertRequest& r, const std::string& v) { r.choices.field_separator = separator(v, "--separator"); }},
      {"record-separator",
       [](ConvertRequest& r, const std::string& v) {
         r.choices.record_separator = separator(v, "--record-separator");
       }},
      {"fields-per-record",
       [](ConvertRequest& r, const std::string& v) {
         r.choices.fields_per_record = number_in(v, "--fields-per-record", 1, 128);
       }},
      {"fields", [](ConvertRequest& r, const std::string& v) { r.choices.fields = field_list(v); }},
      {"types", [](ConvertRequest& r, const std::string& v) { r.choices.types = type_list(v); }},
      {"columns", [](ConvertRequest& r, const std::string& v) { r.choices.columns = column_list(v); }},
      {"record-length",
       [](ConvertRequest& r, const std::string& v) {
         // The upper limit is the largest int16_t, the type make_reader narrows the length to.
         r.choices.record_length = number_in(v, "--record-length", 1, 32767);
       }},
      {"spacing",
       [](ConvertRequest& r, const std::string& v) { r.choices.spacing = number_in(v, "--spacing", 0, 99); }},
      {"pellmark-version",
       [](ConvertRequest& r, const std::string& v) {
         r.choices.pellmark_version = number_in(v, "--pellmark-version", 1, 2);
       }},
      {"records", [](ConvertRequest& r, const std::string& v) { record_range(v, r.choices); }},
      {"index", [](ConvertRequest& r, const std::string& v) { r.choices.index = v; }},
      {"start-key", [](ConvertRequest& r, const std::string& v) { r.choices.start_key = v; }},
      {"end-key", [](ConvertRequest& r, const std::string& v) { r.choices.end_key = v; }},
      {"deleted", [](ConvertRequest& r, const std::string& v) { r.choices.deleted = deleted_of(v); }},
      {"date-separator",
       [](ConvertRequest& r, const std::string& v) {
         if (v.size() != 1) throw UsageError("--date-separator takes one character, not \"" + v + "\"");
         r.choices.date_separator = v;
       }},
      {"charset", [](ConvertRequest& r, const std::string& v) { r.choices.charset = charset_of(v); }},
      {"date", [](ConvertRequest& r, const std::string& v) { r.today = date_of(v); }},
  };
  return options;
}

// The two options of a pair write the same optional field: with --names --no-names the later one
// wins, and with neither it stays empty and the format's own default holds. A name in this map is
// looked up before value_options, so it must not be in both.
const std::map<std::string, FlagOption>& flag_options() {
  static const std::map<std::string, FlagOption> options{
      {"help", [](ConvertRequest& r) { r.help = true; }},
      {"quiet", [](ConvertRequest& r) { r.quiet = true; }},
      {"names", [](ConvertRequest& r) { r.choices.field_names = true; }},
      {"no-names", [](ConvertRequest& r) { r.choices.field_names = false; }},
      {"examine", [](ConvertRequest& r) { r.choices.examine = true; }},
      {"no-examine", [](ConvertRequest& r) { r.choices.examine = false; }},
      {"no-line-ends", [](ConvertRequest& r) { r.choices.line_ends = false; }},
      {"quotes", [](ConvertRequest& r) { r.choices.quote_texts = true; }},
      {"no-quotes", [](ConvertRequest& r) { r.choices.quote_texts = false; }},
      {"keep-blanks", [](ConvertRequest& r) { r.choices.keep_trailing_blanks = true; }},
  };
  return options;
}

// One option at args[i]; returns the index of its last argument.
size_t take_option(const std::vector<std::string>& args, size_t i, ConvertRequest& r) {
  const std::string& arg = args[i];
  const size_t equals = arg.find('=');
  // Only the first equals sign splits the argument. "--decimals=3" has it at 10, so the name is
  // the 8 characters from position 2; "--types=AGE=N" keeps "AGE=N" as its value.
  const std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
  if (auto flag = flag_options().find(name); flag != flag_options().end()) {
    if (equals != std::string::npos) throw UsageError("--" + name + " takes no value");
    flag->second(r);
    return i;
  }
  auto option = value_options().find(name);
  if (option == value_options().end()) throw UsageError("unknown option " + arg + " (see korvane convert --help)");
  if (equals != std::string::npos) {
    option->second(r, arg.substr(equals + 1));
    return i;
  }
  if (i + 1 >= args.size()) throw UsageError("--" + name + " needs a value");
  // The next argument is taken as the value whatever it looks like, so "--records -50" works
  // without an equals sign. Returning i + 1 makes the caller's loop step past it.
  option->second(r, args[i + 1]);
  return i + 1;
}

}  // namespace

ConvertRequest parse_convert_line(const std::vector<std::string>& args) {
  ConvertRequest r;
  std::vector<std::string> files;
  bool only_files = false;
  for (size_t i = 0; i < args.size(); ++i) {
    // A bare "--" ends the options, so later names may begin with dashes. An argument with a
    // single dash counts as a file either way.
    if (!only_files && args[i] == "--") {
      only_files = true;
    } else if (!only_files && args[i].size() > 2 && args[i].compare(0, 2, "--") == 0) {
      i = take_option(args, i, r);
    } else {
      files.push_back(args[i]);
    }
  }
  // Help returns before the files are counted, so "--help" alone is enough. The options around it
  // have been parsed by then, and a fault in one of them is still reported.
  if (r.help) return r;
  if (files.size() < 2) throw UsageError("convert needs an INPUT and an OUTPUT (see korvane convert --help)");
  // The last file is the output. It is taken off the list before the rest become the inputs.
  r.output = files.back();
  files.pop_back();
  r.inputs = std::move(files);
  return r;
}

}  // namespace kv::host
