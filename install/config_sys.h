// The lines of a CONFIG.SYS and the check that it lets the package open enough files.
//
// A CONFIG.SYS is kept as it was read, byte for byte, so that writing it back changes only what the
// check changes:
//   - a line ends at LF; its line end ("\r\n", "\n", or nothing for a last line without one) is kept
//     with it, and a line may be of any length;
//   - everything from the first ^Z (the DOS end-of-file mark) on is kept apart as the tail and written
//     after the last line, so lines added at the end stay before the mark, where DOS reads them.
// The check: in a copy of each line without blanks (spaces and tabs) and in upper case, "FILES=" with
// a number below 20 (the digits that follow; none counts as 0) makes the line "FILES=24"; a FILES line
// of 20 or more is left; "BUFFERS=" marks a BUFFERS line, whatever its number. Then "FILES=24" is
// appended when there was no FILES line and "BUFFERS=32" when there was no BUFFERS line, each with
// CR LF; a last line without a line end gets CR LF first, so that no added line runs into it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv::install {

struct ConfigLine {
  std::string text;
  std::string ending;
};

struct ConfigText {
  std::vector<ConfigLine> lines;
  std::string tail;  // from the first ^Z on
};

ConfigText parse_config(std::string_view bytes);
std::string config_bytes(const ConfigText& config);

struct ConfigCheck {
  bool files_line = false;    // a FILES line was there
  bool buffers_line = false;  // a BUFFERS line was there
  bool changed = false;       // a line was replaced or appended
};

// Checks `config` and makes the changes above in it.
ConfigCheck amend_config(ConfigText& config);

// The CONFIG.SYS made where there was none: "BUFFERS=32" and "FILES=24".
std::string new_config_bytes();

}  // namespace kv::install
