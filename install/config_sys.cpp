// CONFIG.SYS lines and their check; see config_sys.h.
#include "install/config_sys.h"

#include <cctype>

namespace kv::install {
namespace {

// Takes the bytes of a CONFIG.SYS apart into lines, corrects these and joins them again. Joining
// is the exact inverse of parsing, so a file that needs no correction comes back byte for byte.
// The check reads a squeezed copy of each line but changes only the text of the stored one, and it
// appends what is missing after the last line has been seen.
constexpr char kEndOfFile = 0x1A;
constexpr long kFilesNeeded = 20;
constexpr std::string_view kFilesLine = "FILES=24";
constexpr std::string_view kBuffersLine = "BUFFERS=32";
constexpr std::string_view kLineEnd = "\r\n";

std::string squeezed_upper(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != ' ' && c != '\t') out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  return out;
}

// The number the digits at the start of `text` make, at most kFilesNeeded (larger values need no more).
long leading_number(std::string_view text) {
  long value = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    value = value * 10 + (c - '0');
    // Stopping here keeps the value below 20 before each multiplication, so a long row of digits
    // cannot overflow: "1000" gives 1, 10, then 100, and the result is 20.
    if (value >= kFilesNeeded) return kFilesNeeded;
  }
  return value;
}

void append_line(ConfigText& config, std::string_view text) {
  // Only the last line can lack a line end, since parse_config leaves it empty just for bytes
  // after the last LF.
  if (!config.lines.empty() && config.lines.back().ending.empty()) config.lines.back().ending = kLineEnd;
  config.lines.push_back(ConfigLine{std::string(text), std::string(kLineEnd)});
}

}  // namespace

ConfigText parse_config(std::string_view bytes) {
  ConfigText config;
  size_t mark = bytes.find(kEndOfFile);
  if (mark != std::string_view::npos) {
    config.tail = std::string(bytes.substr(mark));
    bytes = bytes.substr(0, mark);
  }
  size_t start = 0;
  while (start < bytes.size()) {
    size_t lf = bytes.find('\n', start);
    if (lf == std::string_view::npos) {
      config.lines.push_back(ConfigLine{std::string(bytes.substr(start)), ""});
      break;
    }
    // For "A\r\n" at start 0, lf is 2 and text_end is 1. The test lf > start keeps the look back
    // inside this line, and inside the buffer when the bytes begin with LF.
    size_t text_end = lf > start && bytes[lf - 1] == '\r' ? lf - 1 : lf;
    config.lines.push_back(ConfigLine{std::string(bytes.substr(start, text_end - start)),
                                      std::string(bytes.substr(text_end, lf + 1 - text_end))});
    start = lf + 1;
  }
  return config;
}

std::string config_bytes(const ConfigText& config) {
  std::string bytes;
  for (const ConfigLine& line : config.lines) bytes += line.text + line.ending;
  return bytes + config.tail;
}

ConfigCheck amend_config(ConfigText& config) {
  ConfigCheck check;
  for (ConfigLine& line : config.lines) {
    std::string copy = squeezed_upper(line.text);
    // "files = 8" arrives here as "FILES=8" and is replaced; "REM FILES=8" becomes "REMFILES=8"
    // and does not count. The loop goes on after a match, so a second FILES line is checked too.
    if (copy.starts_with("FILES=")) {
      check.files_line = true;
      if (leading_number(std::string_view(copy).substr(6)) < kFilesNeeded) {
        line.text = kFilesLine;
        check.changed = true;
      }
    }
    if (copy.starts_with("BUFFERS=")) check.buffers_line = true;
  }
  if (!check.files_line) append_line(config, kFilesLine);
  if (!check.buffers_line) append_line(config, kBuffersLine);
  check.changed = check.changed || !check.files_line || !check.buffers_line;
  return check;
}

std::string new_config_bytes() { return std::string(kBuffersLine) + "\r\n" + std::string(kFilesLine) + "\r\n"; }

}  // namespace kv::install
