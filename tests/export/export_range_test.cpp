// The Range screen with an index primary (start and end values, F1/F2, directions, deleted modes),
// the Select Primary Index screen, and exports through search lists.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/export/export_samples.h"
#include "tests/support/golden.h"

namespace kv::test {
namespace {

// NAMES: NAME C10, NO N3 (the record number). In the index BYNAME (on NAME) the records come as
// Adams 2, 4, 9; Brown 5; Clark 7; Jones 3, 8; Smith 1, 6.
const std::vector<FieldSpec> kNames = {{"NAME", 'C', 10}, {"NO", 'N', 3}};
// The value at position i belongs to record i + 1. The repeated names are needed: they show
// whether a range takes in all records that share its start or end value. The expected lists below
// depend on this exact order.
const std::vector<std::string> kNameValues = {"Smith", "Adams", "Jones", "Adams", "Brown",
                                              "Smith", "Clark", "Jones", "Adams"};

// NO holds the record number as text, so an exported line tells which record it came from. Deleted
// records get their keys in both indexes too, so a walk meets them and has to sort them out by
// mode.
void BuildNames(ExportRig& rig, const std::set<int>& deleted = {}) {
  std::vector<Row> rows;
  for (size_t i = 0; i < kNameValues.size(); ++i) rows.push_back({kNameValues[i], std::to_string(i + 1)});
  rig.Build("NAMES", kNames, rows, deleted);
  rig.AddIndex("NAMES", "BYNAME", "NAME");
  rig.AddIndex("NAMES", "BYNO", "NO");
}

// The NO column of the export (written without names).
std::vector<int> ExportedNumbers(const std::string& file) {
  // Looks for the quote and comma that close each name and reads the number behind them; std::stoi
  // stops at the next comma. From "Adams",2,, it takes 2. A name line would break this, since
  // "NAME", is followed by a quote and std::stoi would throw.
  std::vector<int> numbers;
  size_t at = 0;
  while ((at = file.find("\",", at)) != std::string::npos) {
    at += 2;
    numbers.push_back(std::stoi(file.substr(at)));
  }
  return numbers;
}

// Keys after the Range screen: every field, no name line.
const std::string kAfterRange = "{F3}{F10}{Down}{Down}N{F10}{Enter}";

// The deleted set comes last and has a default, so cases without deleted records can leave it out.
struct IndexCase {
  const char* what;
  std::string range_keys;  // from the Mode field to F10
  std::vector<int> expected;
  std::set<int> deleted = {};
};

TEST(ExportRange, AnIndexInByteOrderDeliversEveryRecordInItsOrder) {
  // Mixed-case names in an index ordered byte by byte (capitals first), as other programs write it.
  std::vector<Row> rows;
  // The expected order is worked out here on its own, from the names and record numbers, without
  // asking the engine.
  std::vector<std::pair<std::string, int>> keys;
  // No two names are equal: the digits repeat only after 1000 records, and by then the word in
  // front has changed. Record 1 is Zeta919 and record 1001 is Mu919. The order is therefore fully
  // determined and no tie between equal keys can blur the result.
  for (int n = 1; n <= 1200; ++n) {
    // Capitals sort before small letters byte by byte: "Zeta" comes before "alpha".
    std::string name = (n % 3 == 0 ? "alpha" : n % 3 == 1 ? "Zeta" : "Mu") + std::to_string((n * 7919) % 1000);
    rows.push_back({name, std::to_string(n)});
    // Padded to the key length, as the rig pads its keys. A blank sorts before a digit, so a
    // shorter number comes ahead of a longer one that begins with it.
    name.resize(10, ' ');
    keys.emplace_back(name, n);
  }
  std::sort(keys.begin(), keys.end());
  std::vector<int> expected;
  for (const auto& k : keys) expected.push_back(k.second);
  for (const std::string& range : {std::string("{F10}"), std::string("{Enter}R{F10}")}) {
    ExportRig rig("C{Enter}" + range + kAfterRange);
    // NO is 4 wide here, not 3 as in kNames, because the rig cuts values to the field width and
    // record 1000 would turn into 100.
    rig.Build("NAMES", {{"NAME", 'C', 10}, {"NO", 'N', 4}}, rows);
    // The last argument switches on exact comparison before the first key is added; that puts Zeta
    // ahead of alpha in the file.
    rig.AddIndex("NAMES", "BYNAME", "NAME", true);
    rig.Open("NAMES", {"BYNAME"}, 1);
    rig.Run();
    std::vector<int> want = expected;
    if (range != "{F10}") std::reverse(want.begin(), want.end());
    EXPECT_EQ(ExportedNumbers(rig.Output("NAMES.ASC")), want) << range;
  }
}

TEST(ExportRange, IndexWalks) {
  // Typed values match without regard to case, so brown finds Brown. F1 and F2 move by distinct
  // value, not by record: from Adams, F2 twice and F1 once go to Brown, Clark and back to Brown,
  // while F1 on the end goes from Smith to Jones. A start that isn't in the index moves to the
  // next value, B to Brown, or to the last one if nothing follows. In reverse, records with equal
  // keys come in reverse order too, so Jones gives 8 before 3.
  const IndexCase cases[] = {
      {"whole index in key order", "{F10}", {2, 4, 9, 5, 7, 3, 8, 1, 6}},
      {"end value shared by two records: both delivered", "{Enter}{Enter}brown{Enter}jones{F10}", {5, 7, 3, 8}},
      {"start value shared by three records: all of them first", "{Enter}{Enter}{Enter}Clark{F10}", {2, 4, 9, 5, 7}},
      {"F2, F2, F1 on the start and F1 on the end", "{Enter}{Enter}{F2}{F2}{F1}{Enter}{F1}{F10}", {5, 7, 3, 8}},
      {"F1 before the first value beeps and keeps it",
       "{Enter}{Enter}{F1}{Enter}{Enter}{F10}",
       {2, 4, 9, 5, 7, 3, 8, 1, 6}},
      {"a start beyond the largest key starts at the last value", "{Enter}{Enter}ZZZ{F10}", {1, 6}},
      {"a value between keys starts at the next one", "{Enter}{Enter}B{Enter}C{F10}", {5, 7}},
      {"reverse: from the last entry back to the first", "{Enter}R{F10}", {6, 1, 8, 3, 7, 5, 9, 4, 2}},
      {"reverse from Jones down to Brown", "{Enter}R{Enter}Jones{Enter}Brown{F10}", {8, 3, 7, 5}},
      {"not deleted", "N{F10}", {2, 9, 5, 7, 3, 8, 1}, {4, 6}},
      {"deleted only", "D{F10}", {4, 6}, {4, 6}},
  };
  for (const IndexCase& c : cases) {
    ExportRig rig("C{Enter}" + c.range_keys + kAfterRange);
    BuildNames(rig, c.deleted);
    // Both indexes are open, but the primary number 1 makes BYNAME the one that is walked; 2 would
    // take BYNO.
    rig.Open("NAMES", {"BYNAME", "BYNO"}, 1);
    rig.Run();
    EXPECT_EQ(ExportedNumbers(rig.Output("NAMES.ASC")), c.expected) << c.what;
    EXPECT_EQ(rig.main_menu_starts, 1) << c.what;
  }
}

TEST(ExportRange, IndexRangeScreenShowsValuesStepsAndWarns) {
  // Start F2 (Brown), end F1 F1 (Clark); then the start typed as Jones: the end lies before it.
  ExportRig rig("C{Enter}{Enter}{Enter}{F2}{Enter}{F1}{F1}{Up}Jones{Enter}{Esc}{Esc}{Esc}");
  BuildNames(rig);
  rig.Open("NAMES", {"BYNAME", "BYNO"}, 1);
  rig.Run();
  const auto& s = rig.snapshots();
  // Jones takes five keys and so five snapshots. Snapshot 15 is the first one after the Enter that
  // completes it, with the end still at Clark.
  ASSERT_EQ(s.size(), 18u);
  EXPECT_TRUE(matches_golden(s[2], "export/range_by_index"));
  EXPECT_TRUE(matches_golden(s[6], "export/range_start_stepped"));  // start Brown, editing the end
  EXPECT_TRUE(matches_golden(s[15], "export/range_end_before_start"));
  EXPECT_EQ(rig.shared.index_label, "NAME");
  EXPECT_FALSE(rig.OutputExists("NAMES.ASC"));
}

TEST(ExportRange, NumericIndexValues) {
  // BYNO: numeric keys 1..9; start typed as 3.5 lands on 4, end 7.
  ExportRig rig("C{Enter}{Enter}{Enter}3.5{Enter}7{F10}" + kAfterRange);
  BuildNames(rig);
  // Number keys are stored as 8-byte doubles, so 3.5 is compared by value and falls between 3 and
  // 4; compared as text it would prove much less.
  rig.Open("NAMES", {"BYNAME", "BYNO"}, 2);
  rig.Run();
  EXPECT_EQ(ExportedNumbers(rig.Output("NAMES.ASC")), (std::vector<int>{4, 5, 6, 7}));
}

TEST(ExportRange, SelectPrimaryIndexSwitchesTheWalk) {
  struct Case {
    const char* what;
    std::string keys;  // on the Range screen
    std::vector<int> expected;
  };
  // B and C pick the first and second open index and D the search list. No range is typed after
  // the switch, so the full results show that start and end were set anew for the chosen order.
  const Case cases[] = {
      {"record numbers to the name index", "{F9}B{F10}", {2, 4, 9, 5, 7, 3, 8, 1, 6}},
      {"to the number index, then Esc on the pick list keeps it", "{F9}C{F9}{Esc}{Enter}R{F10}", Records(9, 1)},
      {"to the search list", "{F9}D{F10}", {7, 1}},
  };
  for (const Case& c : cases) {
    ExportRig rig("C{Enter}" + c.keys + kAfterRange);
    BuildNames(rig);
    // Primary 0 with search state -1 starts on record numbers while the search list can still be
    // picked; with state 1, as in the tests below, the list is already in use.
    rig.Open("NAMES", {"BYNAME", "BYNO"}, 0, -1);
    rig.WriteFile("NAMES.SLT", ExportRig::SearchList({7, 1}));
    rig.Run();
    EXPECT_EQ(ExportedNumbers(rig.Output("NAMES.ASC")), c.expected) << c.what;
  }
  ExportRig rig("C{Enter}{F9}{Esc}{Esc}{Esc}{Esc}");
  BuildNames(rig);
  rig.Open("NAMES", {"BYNAME", "BYNO"}, 0, -1);
  rig.Run();
  // Only the fourth screen matters here, the one after F9, so the check asks for enough snapshots
  // rather than an exact count.
  ASSERT_GE(rig.snapshots().size(), 4u);
  EXPECT_TRUE(matches_golden(rig.snapshots()[3], "export/select_primary_index"));
}

TEST(ExportRange, SearchListWalks) {
  // The list is followed as written: it is neither sorted nor freed of repeats, so record 2 is
  // exported twice, and both its entries are skipped when it is deleted.
  const IndexCase cases[] = {
      {"in list order", "{F10}", {5, 2, 9, 2}},
      {"reverse", "{Enter}R{F10}", {2, 9, 2, 5}},
      {"not deleted skips the deleted entries", "N{F10}", {5, 9}, {2}},
  };
  for (const IndexCase& c : cases) {
    ExportRig rig("C{Enter}" + c.range_keys + kAfterRange);
    BuildNames(rig, c.deleted);
    // The primary index is 1, yet the search list must win: by BYNAME, record 2 would come first
    // instead of 5.
    rig.Open("NAMES", {"BYNAME"}, 1, 1);
    rig.WriteFile("NAMES.SLT", ExportRig::SearchList({5, 2, 9, 2}));
    rig.Run();
    EXPECT_EQ(ExportedNumbers(rig.Output("NAMES.ASC")), c.expected) << c.what;
    EXPECT_EQ(rig.shared.menu_request, 0) << c.what;
  }
}

TEST(ExportRange, SearchListRangeScreenAsksForModeAndDirectionOnly) {
  ExportRig rig("C{Enter}{Enter}{Enter}{Esc}{Esc}{Esc}");
  BuildNames(rig);
  rig.Open("NAMES", {"BYNAME"}, 1, 1);
  rig.WriteFile("NAMES.SLT", ExportRig::SearchList({5, 2}));
  rig.Run();
  ASSERT_EQ(rig.snapshots().size(), 7u);
  EXPECT_TRUE(matches_golden(rig.snapshots()[2], "export/range_search_list"));
  // Enter on the direction goes back to the mode, not on to a start value.
  EXPECT_NE(rig.snapshots()[4].find("Process All, Not Deleted or Deleted records"), std::string::npos);
}

TEST(ExportRange, EmptySearchListHasNoRecordsInRange) {
  ExportRig rig("C{Enter}{F10}{Enter}{Esc}{Esc}{Esc}");
  BuildNames(rig);
  rig.Open("NAMES", {}, 0, 1);
  // A list of no entries is still a valid file, two zero bytes for the count. It leads to a
  // message and back to the Range screen, whereas a missing file ends the export.
  rig.WriteFile("NAMES.SLT", ExportRig::SearchList({}));
  rig.Run();
  const auto& s = rig.snapshots();
  ASSERT_EQ(s.size(), 7u);
  EXPECT_TRUE(matches_golden(s[3], "export/no_records_in_range"));
  EXPECT_NE(s[4].find("R a n g e"), std::string::npos);
  EXPECT_FALSE(rig.OutputExists("NAMES.ASC"));
}

TEST(ExportRange, BadOrMissingSearchListLeavesForTheMainMenu) {
  struct Case {
    const char* what;
    std::optional<std::string> file;
  };
  // The database has 9 records, so 10 is out of range, and numbering starts at 1. A full list of
  // three takes 8 bytes, 2 for the count and 2 for each entry; cut to 6 it still promises three
  // but holds only 1 and 2.
  const Case cases[] = {
      {"missing", std::nullopt},
      {"names a record beyond the file", ExportRig::SearchList({3, 10})},
      {"names record 0", ExportRig::SearchList({0})},
      {"shorter than its count says", ExportRig::SearchList({1, 2, 3}).substr(0, 6)},
      {"not even a count", std::string("\x01")},
  };
  for (const Case& c : cases) {
    // The script has no key to spare for answering a message. If the export waited for one, the
    // keys would run out and the first check below would fail.
    ExportRig rig("C{Enter}{F10}");
    BuildNames(rig);
    rig.Open("NAMES", {}, 0, 1);
    if (c.file) rig.WriteFile("NAMES.SLT", *c.file);
    rig.Run();
    EXPECT_FALSE(rig.keys_ran_out) << c.what;
    EXPECT_EQ(rig.main_menu_starts, 1) << c.what;
    // Unlike an export that is finished or left with Esc, a bad list leaves the request at 1, the
    // same value the quit key gives.
    EXPECT_EQ(rig.shared.menu_request, 1) << c.what;
    EXPECT_FALSE(rig.OutputExists("NAMES.ASC")) << c.what;
    EXPECT_EQ(rig.OutputExists("NAMES.SLT"), c.file.has_value()) << c.what;  // never created
    ASSERT_FALSE(rig.snapshots().empty());
  }
}

}  // namespace
}  // namespace kv::test
