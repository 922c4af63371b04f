// The command line of `korvane convert`:
//
//   korvane convert [OPTIONS] INPUT... OUTPUT
//
// Each format comes from --from / --to or from the file's extension (convert_formats.h). With one
// INPUT, OUTPUT is the output file, or a folder that exists; with several, OUTPUT must be a folder.
// Options and files may come in any order; after "--" every argument is a file. Every fault is a
// `UsageError` whose message names it; parsing reads no file and writes none.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/convert_choices.h"
#include "platform/clock.h"

namespace kv::host {

struct ConvertRequest {
  std::vector<std::string> inputs;
  std::string output;
  std::string from;  // format names, empty = from the extension
  std::string to;
  std::optional<pc::DateTime> today;
  bool help = false;
  bool quiet = false;  // no summary lines
  ConvertChoices choices;
};

ConvertRequest parse_convert_line(const std::vector<std::string>& args);

std::string convert_usage_text();

}  // namespace kv::host
