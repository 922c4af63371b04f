// The layer table of cmake/layers.txt, and the check of one file's includes against it.
//
// A row holds the files of one library target (path prefixes: "folder/" or a module path without
// extension) and the headers they may include ("folder/" or a header path). A file belongs to the
// row with the longest prefix it matches; rows named "except" add headers for the single files they
// name. Files of the folders that may include everything (host/, tests/, bench/, fuzz/) have no row;
// a file of any other folder without a row is a fault of its own, so a new folder cannot slip past
// the table.
//
// An include is checked when it names a header of the project (its first path part is a folder of
// the project), in quotes or angle brackets. It must name the header from the project folder (no
// "..", no path relative to the including file), the header must exist, and the including file's row
// must allow it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace kv::test {

struct LayerRow {
  std::string name;
  std::vector<std::string> files;
  std::vector<std::string> allowed;
};

inline std::vector<std::string> split_words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Rows are the lines "NAME | FILES | MAY INCLUDE"; comments and blank lines are skipped.
inline std::vector<LayerRow> parse_layer_table(const std::string& text) {
  std::vector<LayerRow> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const size_t first = line.find('|');
    const size_t second = first == std::string::npos ? first : line.find('|', first + 1);
    if (second == std::string::npos) continue;
    LayerRow row;
    const std::vector<std::string> name = split_words(line.substr(0, first));
    row.name = name.empty() ? "" : name[0];
    row.files = split_words(line.substr(first + 1, second - first - 1));
    row.allowed = split_words(line.substr(second + 1));
    rows.push_back(row);
  }
  return rows;
}

inline constexpr std::string_view kFreeFolders[] = {"host/", "tests/", "bench/", "fuzz/"};
inline constexpr std::string_view kProjectFolders[] = {
    "platform/", "engine/",  "client/", "common/", "expression/", "formats/", "start/", "import/",
    "export/",   "install/", "kvmain/", "host/",   "diag/",       "tests/",   "bench/", "fuzz/"};

// How much of `path` the prefix covers: its length, or 0 when it does not match. A module prefix
// matches only its own files ("common/text_utils" matches common/text_utils.h, not
// common/text_utils_extra.h).
inline size_t prefix_match(std::string_view prefix, std::string_view path) {
  if (!path.starts_with(prefix)) return 0;
  if (prefix.ends_with('/') || path.size() == prefix.size() || path[prefix.size()] == '.') return prefix.size();
  return 0;
}

inline bool allowed_by(const std::vector<std::string>& allowed, std::string_view header) {
  return std::any_of(allowed.begin(), allowed.end(), [&](const std::string& item) {
    return item.ends_with('/') ? header.starts_with(item) : header == item;
  });
}

// The faults of one file, one text each ("formats/x.cpp:3: common/screen.h: not allowed for
// kv_formats"); empty when every include is in order. `exists` tells whether a project path exists.
inline std::vector<std::string> check_includes(const std::vector<LayerRow>& rows, const std::string& path,
                                               const std::string& content,
                                               const std::function<bool(const std::string&)>& exists) {
  const LayerRow* own = nullptr;
  size_t best = 0;
  std::vector<std::string> extra;
  for (const LayerRow& row : rows) {
    if (row.name == "except") {
      if (std::find(row.files.begin(), row.files.end(), path) != row.files.end())
        extra.insert(extra.end(), row.allowed.begin(), row.allowed.end());
      continue;
    }
    for (const std::string& prefix : row.files) {
      const size_t length = prefix_match(prefix, path);
      if (length > best) best = length, own = &row;
    }
  }
  std::vector<std::string> faults;
  const bool free = std::any_of(std::begin(kFreeFolders), std::end(kFreeFolders),
                                [&](std::string_view folder) { return path.starts_with(folder); });
  if (own == nullptr && !free) faults.push_back(path + ": no row of the layer table holds this file");

  static const std::regex include(R"(^\s*#\s*include\s*["<]([^">]+)[">])");
  std::istringstream in(content);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    std::smatch match;
    if (!std::regex_search(line, match, include)) continue;
    const std::string header = match[1];
    const std::string where = path + ":" + std::to_string(number) + ": " + header + ": ";
    const bool project = header.find("..") != std::string::npos ||
                         std::any_of(std::begin(kProjectFolders), std::end(kProjectFolders),
                                     [&](std::string_view folder) { return header.starts_with(folder); });
    const bool quoted = line.find('"') < line.find('<');
    if (!project && !quoted) continue;  // a header of the C++ library or the system
    if (header.find("..") != std::string::npos) {
      faults.push_back(where + "a header is named from the project folder, without \"..\"");
    } else if (!exists(header)) {
      faults.push_back(where + "no such header in the project (headers are named from the project folder)");
    } else if (own != nullptr && !allowed_by(own->allowed, header) && !allowed_by(extra, header)) {
      faults.push_back(where + "not allowed for " + own->name);
    }
  }
  return faults;
}

}  // namespace kv::test
