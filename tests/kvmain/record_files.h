// What the main menu's record tests read back from the files: the records of a dBASE III file
// straight from its bytes, and the walks XBase::Index must give of CUSTOMER's two indexes, made
// here from the records.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/date_number.h"
#include "common/text_utils.h"
#include "tests/engine/peer_support.h"
#include "tests/kvmain/menu_rig.h"

namespace kv::test {

// The fields of every record of a dBASE III file, straight from its bytes: flag, then the values.
inline std::vector<std::vector<std::string>> dbf_records_of(const std::string& b) {
  const auto word = [&](size_t at) {
    return static_cast<size_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
  };
  const size_t count = word(4) | word(6) << 16;
  const size_t header = word(8);
  const size_t length = word(10);
  std::vector<size_t> widths;
  for (size_t at = 32; at + 32 <= header && b[at] != '\x0d'; at += 32)
    widths.push_back(static_cast<uint8_t>(b[at + 16]));
  std::vector<std::vector<std::string>> records;
  for (size_t r = 0; r < count; ++r) {
    size_t at = header + r * length;
    std::vector<std::string> values{b.substr(at, 1)};
    ++at;
    for (size_t w : widths) {
      values.push_back(b.substr(at, w));
      at += w;
    }
    records.push_back(values);
  }
  return records;
}

inline std::vector<std::vector<std::string>> dbf_records(const std::filesystem::path& path) {
  return dbf_records_of(file_text(path));
}

inline std::string hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    out += {digits[c >> 4], digits[c & 15]};
  }
  return out;
}

// What XBase::Index must print for CUSTOMER's indexes CUSTNAME (UPPER(NAME)) and JOINED (JOINED),
// made from the records of the file: one entry per record in key order.
inline std::string expected_walk(const std::vector<std::vector<std::string>>& records, bool by_name) {
  std::vector<std::pair<std::string, size_t>> keys;
  std::vector<std::pair<double, size_t>> days;
  for (size_t r = 0; r < records.size(); ++r) {
    keys.emplace_back(common::upper_cased(records[r][1]), r + 1);
    days.emplace_back(common::date_to_day_number(records[r][4]), r + 1);
  }
  std::sort(keys.begin(), keys.end());
  std::sort(days.begin(), days.end());
  std::string lines = by_name ? "type=0 length=20\n" : "type=1 length=8\n";
  for (size_t i = 0; i < records.size(); ++i) {
    if (by_name) {
      lines += hex(keys[i].first) + "\t" + std::to_string(keys[i].second) + "\n";
    } else {
      char number[40];
      std::snprintf(number, sizeof number, "%.17g", days[i].first);
      lines += std::string(number) + "\t" + std::to_string(days[i].second) + "\n";
    }
  }
  return lines;
}

inline bool have_xbase() { return run_command("perl -MXBase::Index -e 1").exit_code == 0; }

inline void expect_indexes_walk_with_the_records(MenuRig& rig) {
  const auto records = dbf_records(rig.sample() / "CUSTOMER.DBF");
  for (const bool by_name : {true, false}) {
    const char* file = by_name ? "CUSTNAME.NDX" : "JOINED.NDX";
    const RunResult walk = run_command("perl " + peers_dir() + "/walk_index.pl " + quoted(rig.sample() / file));
    ASSERT_EQ(walk.exit_code, 0) << file;
    EXPECT_EQ(walk.output, expected_walk(records, by_name)) << file;
  }
}

}  // namespace kv::test
