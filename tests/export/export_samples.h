// Sample databases of the export tests and the lines the delimited writer makes of them with the
// default settings (every field selected).
//
// PEOPLE: NAME C10, CITY C8, AGE N5.1, BORN D8, PAID L1; record i is P<i>, Oslo or Rome, 20+i.5,
// January <i> 1986 (day 1..31, then the months go on), T or F.
#pragma once

#include <string>
#include <vector>

#include "tests/export/export_rig.h"

namespace kv::test {

inline const std::vector<FieldSpec> kPeople = {
    {"NAME", 'C', 10}, {"CITY", 'C', 8}, {"AGE", 'N', 5, 1}, {"BORN", 'D', 8}, {"PAID", 'L', 1}};

inline std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

inline Row PeopleRow(int i) {
  const int month = 1 + (i - 1) / 28 % 12, day = 1 + (i - 1) % 28;
  return {"P" + std::to_string(i), i % 2 ? "Oslo" : "Rome", std::to_string(20 + i % 900) + ".5",
          "1986" + TwoDigits(month) + TwoDigits(day), i % 3 ? "T" : "F"};
}

inline std::vector<Row> PeopleRows(int count) {
  std::vector<Row> rows;
  for (int i = 1; i <= count; ++i) rows.push_back(PeopleRow(i));
  return rows;
}

inline const std::string kPeopleNames = "\"NAME\",\"CITY\",\"AGE\",\"BORN\",\"PAID\",,\r\n";

// Record i as the default settings write it.
inline std::string PeopleLine(int i) {
  const Row r = PeopleRow(i);
  const std::string date = r[3].substr(4, 2) + "-" + r[3].substr(6, 2) + "-" + r[3].substr(0, 4);
  return "\"" + r[0] + "\",\"" + r[1] + "\"," + r[2] + ",\"" + date + "\",\"" + r[4] + "\",,\r\n";
}

// The name line and the records in this order.
inline std::string PeopleFile(const std::vector<int>& records, bool names = true) {
  std::string file = names ? kPeopleNames : std::string();
  for (int i : records) file += PeopleLine(i);
  return file;
}

inline std::vector<int> Records(int from, int to) {
  std::vector<int> r;
  for (int i = from; from <= to ? i <= to : i >= to; i += from <= to ? 1 : -1) r.push_back(i);
  return r;
}

// Keys that take the defaults from the export menu to the end: letter C, the proposed name, the
// Range screen as it stands, every field, the default settings.
inline const std::string kDefaultExport = "C{Enter}{F10}{F3}{F10}{F10}{Enter}";

}  // namespace kv::test
