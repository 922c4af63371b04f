// Working with records from the main menu, end to end on the sample files: a record edited in the
// form under two open indexes, append, delete, recall and pack, a memo edited and read back by
// other programs, values the form refuses, sideways scrolling and the search list in Browse.
// The files are checked the way other programs read them: python3-dbfread and LibreOffice for
// records and memos, XBase::Index for the index files (each walked against keys made here from the
// records).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "common/date_number.h"
#include "common/text_utils.h"
#include "tests/engine/peer_support.h"
#include "tests/kvmain/menu_rig.h"

namespace kv::test {
namespace {

// The fields of every record of a dBASE III file, straight from its bytes: flag, then the values.
std::vector<std::vector<std::string>> dbf_records_of(const std::string& b) {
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

std::vector<std::vector<std::string>> dbf_records(const std::filesystem::path& path) {
  return dbf_records_of(file_text(path));
}

std::string hex(const std::string& bytes) {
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
std::string expected_walk(const std::vector<std::vector<std::string>>& records, bool by_name) {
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

bool have_xbase() { return run_command("perl -MXBase::Index -e 1").exit_code == 0; }

void expect_indexes_walk_with_the_records(MenuRig& rig) {
  const auto records = dbf_records(rig.sample() / "CUSTOMER.DBF");
  for (const bool by_name : {true, false}) {
    const char* file = by_name ? "CUSTNAME.NDX" : "JOINED.NDX";
    const RunResult walk = run_command("perl " + peers_dir() + "/walk_index.pl " + quoted(rig.sample() / file));
    ASSERT_EQ(walk.exit_code, 0) << file;
    EXPECT_EQ(walk.output, expected_walk(records, by_name)) << file;
  }
}

// CUSTNAME order of the sample: Abbott (2) first. The form edits record 2: a new name (CUSTNAME key)
// and a new date (JOINED key), F10 writes it.
TEST(RecordWork, AnEditIsWrittenWithBothIndexesKeptInStep) {
  MenuRig rig("B{Enter}Zeller, Grace{Down}{Down}{Down}2/3/1987{F10}{Esc}EQ", {"CUSTOMER", 0});
  rig.run();
  ASSERT_TRUE(rig.ended_at_dos);
  const int form = rig.find_wait(" R e c o r d");
  ASSERT_GE(form, 0);
  EXPECT_EQ(rig.row(static_cast<size_t>(form), 3).substr(0, 40), "Database : CUSTOMER    Record : 2 of 12 ");
  EXPECT_EQ(rig.row(static_cast<size_t>(form), 5).substr(0, 35), "NAME       C 20      Abbott, Grace_");
  EXPECT_EQ(rig.row(static_cast<size_t>(form), 7).substr(0, 30), "BALANCE    N 9.2     310.00   ");
  const int back = rig.find_wait("B r o w s e", static_cast<size_t>(form));
  ASSERT_GE(back, 0);
  EXPECT_EQ(rig.row(static_cast<size_t>(back), 16).substr(0, 66),
            "     2  Zeller, Grace        Chicago           310.00 02-03-1987 T");
  ASSERT_EQ(rig.exports.size(), 1u);
  EXPECT_EQ(rig.exports[0].primary_walk, (std::vector<uint16_t>{4, 8, 9, 11, 7, 5, 3, 6, 1, 10, 12, 2}));
  const auto records = dbf_records(rig.sample() / "CUSTOMER.DBF");
  ASSERT_EQ(records.size(), 12u);
  EXPECT_EQ(records[1][1], "Zeller, Grace       ");
  EXPECT_EQ(records[1][4], "19870203");
  EXPECT_EQ(records[1][2], "Chicago       ") << "the other fields keep their values";

  if (peer_available(Peer::kDbfread)) {
    const RunResult read = peer_dump(Peer::kDbfread, rig.sample() / "CUSTOMER.DBF");
    EXPECT_NE(read.output.find("A\tZeller, Grace\tChicago\t310.00\t19870203\tT\t"), std::string::npos) << read.output;
  } else if (peers_required()) {
    FAIL() << "python3-dbfread is not installed";
  }
  if (have_xbase()) {
    expect_indexes_walk_with_the_records(rig);
  } else if (peers_required()) {
    FAIL() << "XBase::Index is not installed";
  }
}

// A new record 13 is appended and lands on the cursor; D deletes it and D recalls it; Pack then
// removes the two deleted records of the sample (4 and 9) after saying how many.
TEST(RecordWork, AppendDeleteRecallAndPackKeepTheCountsAndIndexes) {
  MenuRig rig("BANew, Person{Down}Reno{Down}5{F10}DDPY{Esc}EQ", {"CUSTOMER", 0});
  rig.run();
  ASSERT_TRUE(rig.ended_at_dos);
  const int appended = rig.find_wait("Records 1-13 of 13");
  ASSERT_GE(appended, 0);
  const int deleted = appended + 1;
  const int recalled = appended + 2;
  const auto row_of_13 = [&](int wait) {
    for (int r = 5; r <= 22; ++r) {
      if (rig.row(static_cast<size_t>(wait), r).substr(0, 6) == "    13") return rig.row(static_cast<size_t>(wait), r);
    }
    return std::string();
  };
  EXPECT_EQ(row_of_13(appended).substr(0, 28), "    13  New, Person         ");
  EXPECT_EQ(row_of_13(deleted).substr(0, 8), "    13* ");
  EXPECT_EQ(row_of_13(recalled).substr(0, 8), "    13  ");
  EXPECT_GE(rig.find_wait("Remove the 2 deleted records of CUSTOMER for good  [Y/N]"), 0);
  EXPECT_GE(rig.find_wait("CUSTOMER packed: 2 records removed, 11 kept"), 0);
  ASSERT_EQ(rig.exports.size(), 1u);
  EXPECT_EQ(rig.exports[0].record_count, 11);
  EXPECT_EQ(rig.exports[0].primary_walk.size(), 11u);
  const auto records = dbf_records(rig.sample() / "CUSTOMER.DBF");
  ASSERT_EQ(records.size(), 11u);
  for (const auto& r : records) EXPECT_EQ(r[0], " ") << r[1];
  EXPECT_EQ(records[3][1], "Murphy, Sean        ") << "record 4 went, 5 moved up";
  EXPECT_EQ(records[10][1], "New, Person         ");
  EXPECT_EQ(records[10][3], "     5.00");
  EXPECT_FALSE(std::filesystem::exists(rig.sample() / "CUSTOMER.DB$"));
  EXPECT_FALSE(std::filesystem::exists(rig.sample() / "CUSTOMER.DB~"));
  if (have_xbase()) expect_indexes_walk_with_the_records(rig);
}

// The packed file cannot be made (a directory holds its name): the database stays whole and usable.
TEST(RecordWork, APackThatCannotWriteItsFileLeavesTheDatabase) {
  MenuRig rig("BPY{Enter}{Esc}EQ", {"CUSTOMER", 0});
  std::filesystem::create_directory(rig.sample() / "CUSTOMER.DB$");
  const std::string before = file_text(rig.sample() / "CUSTOMER.DBF");
  rig.run();
  ASSERT_TRUE(rig.ended_at_dos);
  const int refused = rig.find_wait("Pack stopped, CUSTOMER.DBF is unchanged: Cannot make the packed file");
  ASSERT_GE(refused, 0);
  EXPECT_EQ(rig.row(static_cast<size_t>(refused), 25).substr(0, 23), "Press Enter to Continue");
  EXPECT_EQ(file_text(rig.sample() / "CUSTOMER.DBF"), before);
  ASSERT_EQ(rig.exports.size(), 1u);
  EXPECT_EQ(rig.exports[0].record_count, 12);
  EXPECT_EQ(rig.exports[0].index_count, 2);
  EXPECT_EQ(rig.exports[0].primary_walk.size(), 12u);
}

// Drive C: of 4 MB, filled up by a file of the host just before the write: the new record, and a
// changed memo, cannot be written. The message says so and the files stay as they were (the quit
// that follows cannot write the site file either, and says so).
TEST(RecordWork, AWriteOnAFullDiskChangesNothing) {
  struct Case {
    const char* what;
    const char* keys;
    const char* message;
  };
  const Case cases[] = {
      {"append", "BAFull, Disk{F10}{Enter}{Esc}{Esc}EQ{Enter}", "Cannot add a record: "},
      {"memo", "XPAB{Enter}{Down}{Down}{Down}{Down}{Down}{Enter}More{F10}{F10}{Enter}{Esc}{Esc}EQ{Enter}",
       "Cannot write the memo to CUSTOMER.DBT: "},
  };
  constexpr uint64_t kCapacity = 4u << 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuRig rig(c.keys, {"CUSTOMER", 0, false, kCapacity});
    const std::string dbf = file_text(rig.sample() / "CUSTOMER.DBF");
    const std::string dbt = file_text(rig.sample() / "CUSTOMER.DBT");
    const std::string ndx = file_text(rig.sample() / "CUSTNAME.NDX");
    const int form = c.what == std::string("append") ? 2 : 11;  // the first key typed into the form
    rig.at_wait(form, [&] {
      uint64_t used = 0;
      for (const auto& e : std::filesystem::recursive_directory_iterator(rig.korvan().parent_path()))
        if (e.is_regular_file()) used += e.file_size();
      std::ofstream(rig.korvan() / "FILLER", std::ios::binary) << std::string(kCapacity - used - 10, 'x');
    });
    rig.run();
    ASSERT_TRUE(rig.ended_at_dos);
    std::filesystem::remove(rig.korvan() / "FILLER");
    const int shown = rig.find_wait(c.message);
    ASSERT_GE(shown, 0) << "no screen shows: " << c.message;
    EXPECT_NE(rig.row(static_cast<size_t>(shown), 1).find("R e c o r d"), std::string::npos) << "the form stays";
    ASSERT_EQ(rig.exports.size(), 1u);
    EXPECT_EQ(rig.exports[0].record_count, 12);
    EXPECT_EQ(rig.exports[0].primary_walk.size(), c.what == std::string("append") ? 12u : 0u);
    EXPECT_EQ(dbf_records(rig.sample() / "CUSTOMER.DBF"), dbf_records_of(dbf));
    EXPECT_EQ(file_text(rig.sample() / "CUSTNAME.NDX"), ndx);
    EXPECT_EQ(file_text(rig.sample() / "CUSTOMER.DBT").substr(0, dbt.size()), dbt);
  }
}

// Record 1 (record-number order) has a memo; two lines are added in the memo editor.
TEST(RecordWork, AMemoEditedInTheFormIsReadBackByOtherPrograms) {
  MenuRig rig("XPAB{Enter}{Down}{Down}{Down}{Down}{Down}{Enter}{End} Call first.{Enter}Second line{F10}{F10}{Esc}Q",
              {"CUSTOMER", 0});
  rig.run();
  ASSERT_TRUE(rig.ended_at_dos);
  const int form = rig.find_wait(" R e c o r d");
  ASSERT_GE(form, 0);
  EXPECT_EQ(rig.row(static_cast<size_t>(form), 10).substr(0, 55),
            "NOTES      M 10      Pays by the tenth of each month.  ");
  const int editor = rig.find_wait(" M e m o");
  ASSERT_GE(editor, 0);
  EXPECT_EQ(rig.row(static_cast<size_t>(editor), 3).substr(0, 50),
            "Memo : NOTES    Characters : 32 of 4093    Insert ");
  // LibreOffice gives a line break as LF alone.
  const auto check = [&](Peer peer) {
    const std::string memo = std::string("Pays by the tenth of each month. Call first.") +
                             (peer == Peer::kLibreOffice ? "\\n" : "\\r\\n") + "Second line";
    if (!peer_available(peer)) {
      if (peers_required()) ADD_FAILURE() << peer_name(peer) << " is not installed";
      return;
    }
    const RunResult read = peer_dump(peer, rig.sample() / "CUSTOMER.DBF", rig.sample() / "CUSTOMER.DBT");
    EXPECT_NE(read.output.find("\t" + memo + "\n"), std::string::npos) << peer_name(peer) << ":\n" << read.output;
    EXPECT_NE(read.output.find("\tMoved away; account kept for the records.\n"), std::string::npos)
        << peer_name(peer) << ": another memo is unchanged";
  };
  check(Peer::kDbfread);
  check(Peer::kLibreOffice);
}

// A memo of 5,000 characters that another program wrote (more than the editor can carry back) is
// shown by its beginning and kept as it is; a memo whose block is not in the memo file is shown
// empty and kept as it is, and the record still opens.
TEST(RecordWork, AMemoLongerThanTheEditorHoldsIsNotCutShort) {
  MenuRig rig("XPAB{Enter}{Down}{Down}{Down}{Down}{Down}{Enter}{Enter}{Esc}{Esc}Q", {"CUSTOMER", 0});
  std::string dbt = file_text(rig.sample() / "CUSTOMER.DBT");
  const uint32_t block = static_cast<uint8_t>(dbt[0]) | static_cast<uint32_t>(static_cast<uint8_t>(dbt[1])) << 8;
  dbt.resize(512 * size_t{block}, '\0');
  dbt += std::string(5000, 'x') + "\x1a\x1a";
  dbt.resize((dbt.size() + 511) / 512 * 512, '\0');
  const auto next = static_cast<uint32_t>(dbt.size() / 512);
  dbt[0] = static_cast<char>(next & 0xff);
  dbt[1] = static_cast<char>(next >> 8);
  std::ofstream(rig.sample() / "CUSTOMER.DBT", std::ios::binary) << dbt;
  std::string dbf = file_text(rig.sample() / "CUSTOMER.DBF");
  const size_t header = static_cast<uint8_t>(dbf[8]) | static_cast<size_t>(static_cast<uint8_t>(dbf[9])) << 8;
  dbf.replace(header + 1 + 20 + 14 + 9 + 8 + 1, 10,
              ("          " + std::to_string(block)).substr(std::to_string(block).size()));
  std::ofstream(rig.sample() / "CUSTOMER.DBF", std::ios::binary) << dbf;
  rig.run();
  ASSERT_TRUE(rig.ended_at_dos);
  EXPECT_GE(rig.find_wait("NOTES      M 10      xxxxxxxxxx"), 0);
  EXPECT_GE(rig.find_wait("The memo of NOTES cannot be changed here: unreadable, or over 4093 characters"), 0);
  EXPECT_EQ(rig.find_wait(" M e m o"), -1);
  EXPECT_EQ(file_text(rig.sample() / "CUSTOMER.DBT"), dbt);
  EXPECT_EQ(file_text(rig.sample() / "CUSTOMER.DBF"), dbf);

  // Record 2 after record 1, whose memo was read first: a bad block number, and one past the end.
  const std::pair<const char*, const char*> lost_cases[] = {{"       abc", "XPAB{Enter}{PgDn}{Enter}{Esc}{Esc}Q"},
                                                            {"      9999", "XPAB{Enter}{PgDn}{Esc}{Esc}Q"}};
  for (const auto& [field, keys] : lost_cases) {
    SCOPED_TRACE(field);
    MenuRig lost(keys, {"CUSTOMER", 0});
    std::string record_file = file_text(lost.sample() / "CUSTOMER.DBF");
    record_file.replace(header + 63 + 1 + 20 + 14 + 9 + 8 + 1, 10, field);
    std::ofstream(lost.sample() / "CUSTOMER.DBF", std::ios::binary) << record_file;
    lost.run();
    ASSERT_TRUE(lost.ended_at_dos);
    const int form = lost.find_wait("Record : 2 of 12");
    ASSERT_GE(form, 0);
    EXPECT_EQ(lost.row(static_cast<size_t>(form), 10).substr(0, 28), "NOTES      M 10      (empty)");
    EXPECT_EQ(file_text(lost.sample() / "CUSTOMER.DBF"), record_file);
  }
}

struct RefusedCase {
  const char* what;
  const char* keys;
  const char* message;
};

// Each refusal keeps the form open with the typed text; Esc then leaves without writing.
TEST(RecordWork, ValuesTheFieldCannotStoreAreRefusedAndNothingIsWritten) {
  const RefusedCase cases[] = {
      {"letters in a number", "B{Enter}{Down}{Down}12a{Enter}{Enter}{Esc}{Esc}Q",
       "BALANCE takes a number: 12a is not one"},
      {"number too wide", "B{Enter}{Down}{Down}12345678{Enter}{Enter}{Esc}{Esc}Q",
       "12345678 does not fit BALANCE (9 positions, 2 decimals)"},
      {"impossible date", "B{Enter}{Down}{Down}{Down}2/30/1988{F10}{Enter}{Esc}{Esc}Q",
       "2/30/1988 is no calendar date"},
      {"logical", "B{Enter}{Down}{Down}{Down}{Down}Q{Tab}{Enter}{Esc}{Esc}Q", "ACTIVE takes Y, N, T or F"},
      {"step away from a changed record", "B{Enter}X{PgDn}{Enter}{Esc}{Esc}Q",
       "The record was changed: F10 writes it, Esc leaves it unwritten"},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.what);
    MenuRig rig(c.keys, {"CUSTOMER", 0});
    const std::string dbf = file_text(rig.sample() / "CUSTOMER.DBF");
    const std::string ndx = file_text(rig.sample() / "CUSTNAME.NDX");
    rig.run();
    EXPECT_TRUE(rig.ended_at_dos);
    const int shown = rig.find_wait(c.message);
    ASSERT_GE(shown, 0) << "no screen shows: " << c.message;
    EXPECT_EQ(rig.row(static_cast<size_t>(shown), 1).substr(34, 11), "R e c o r d") << "the form stays";
    EXPECT_EQ(file_text(rig.sample() / "CUSTOMER.DBF"), dbf);
    EXPECT_EQ(file_text(rig.sample() / "CUSTNAME.NDX"), ndx);
  }
}

// F10 on a record nobody changed leaves the form without writing; after a change it writes.
TEST(RecordWork, OnlyAChangedRecordIsWritten) {
  MenuRig rig("B{Enter}{F10}{Enter}{Down}{F10}{Esc}Q", {"CUSTOMER", 0});
  rig.run();
  ASSERT_TRUE(rig.ended_at_dos);
  EXPECT_EQ(rig.find_wait("Record 2 written"), -1);
  MenuRig changed("B{Enter}Abbott, G.{F10}{Esc}Q", {"CUSTOMER", 0});
  changed.run();
  ASSERT_TRUE(changed.ended_at_dos);
  EXPECT_GE(changed.find_wait("Record 2 written"), 0);
}

// PgDn and PgUp step through the records in the current order without writing.
TEST(RecordWork, TheFormStepsThroughTheCurrentOrder) {
  MenuRig rig("B{Enter}{PgDn}{PgDn}{PgUp}{Esc}{Esc}Q", {"CUSTOMER", 0});
  rig.run();
  ASSERT_TRUE(rig.ended_at_dos);
  std::vector<std::string> shown;
  for (size_t w = 0; w < rig.snapshots().size(); ++w) {
    if (rig.row(w, 1).find("R e c o r d") != std::string::npos) shown.push_back(rig.row(w, 3));
  }
  // CUSTNAME order: Abbott 2, Brandt 4, Costa 8.
  ASSERT_GE(shown.size(), 4u);
  EXPECT_NE(shown[0].find("Record : 2 of 12"), std::string::npos);
  EXPECT_NE(shown[1].find("Record : 4 of 12    Deleted"), std::string::npos);
  EXPECT_NE(shown[2].find("Record : 8 of 12"), std::string::npos);
  EXPECT_NE(shown[3].find("Record : 4 of 12"), std::string::npos);
}

// The cursor moves the page when it leaves it, and paging keeps its row on the page; Enter opens the
// record under it.
TEST(RecordWork, TheBrowseCursorCarriesThePageAndEnterOpensItsRecord) {
  std::string keys = "B";
  for (int i = 0; i < 19; ++i) keys += "{Down}";
  keys += "{Up}{Up}{Up}{Home}{Enter}{Esc}{End}{Down}{Enter}{Esc}{Esc}Q";
  MenuRig rig(keys, {"NUMBERS", 0});
  std::vector<std::string> records;
  for (int r = 1; r <= 40; ++r) records.push_back((std::to_string(r) + "     ").substr(0, 5));
  rig.make_database("NUMBERS", {{"N", 'C', 5}}, records);
  rig.run();
  ASSERT_TRUE(rig.ended_at_dos);
  const int first = rig.find_wait("B r o w s e");
  ASSERT_GE(first, 0);
  const auto at = static_cast<size_t>(first);
  EXPECT_EQ(rig.row(at + 17, 5).substr(0, 6), "     1") << "18th record: the page has not moved";
  EXPECT_EQ(rig.row(at + 18, 5).substr(0, 6), "     2") << "19th: the page follows the cursor";
  EXPECT_EQ(rig.row(at + 19, 5).substr(0, 6), "     3");
  EXPECT_EQ(rig.row(at + 22, 5).substr(0, 6), "     3") << "Up within the page leaves it";
  EXPECT_EQ(rig.row(at + 23, 5).substr(0, 6), "     1");
  const int form = rig.find_wait(" R e c o r d");
  ASSERT_GE(form, 0);
  EXPECT_NE(rig.row(static_cast<size_t>(form), 3).find("Record : 15 of 40"), std::string::npos)
      << "Home keeps the cursor's row on the page";
  const int last = rig.find_wait(" R e c o r d", static_cast<size_t>(form) + 2);
  ASSERT_GE(last, 0);
  EXPECT_NE(rig.row(static_cast<size_t>(last), 3).find("Record : 40 of 40"), std::string::npos)
      << "End, then Down stops at the last record";
}

TEST(RecordWork, BrowseScrollsSidewaysAndTogglesTheSearchList) {
  MenuRig rig("FUPPER(CITY) = \"BOSTON\" .AND. BALANCE > 100{F10}{Enter}B{Right}{Right}{Left}S{Esc}Q", {"CUSTOMER", 0});
  rig.run();
  ASSERT_TRUE(rig.ended_at_dos);
  EXPECT_GE(rig.find_wait("Records found : 2"), 0) << "the example condition of the Find screen finds records";
  const int list = rig.find_wait("B r o w s e   S e a r c h   L i s t");
  ASSERT_GE(list, 0);
  const auto at = static_cast<size_t>(list);
  EXPECT_EQ(rig.row(at, 3).substr(0, 44), "Database : CUSTOMER    Order : Search list  ");
  EXPECT_EQ(rig.row(at, 5).substr(0, 27), "     9* Dubois, Claire     ");
  EXPECT_EQ(rig.row(at, 6).substr(0, 27), "     1  Ortega, Lucia      ");
  EXPECT_EQ(rig.row(at, 7).substr(0, 6), "      ");
  EXPECT_EQ(rig.row(at + 1, 4).substr(0, 20), "Record  CITY        ");
  EXPECT_EQ(rig.row(at + 2, 4).substr(0, 20), "Record  BALANCE   JO");
  EXPECT_EQ(rig.row(at + 3, 4).substr(0, 20), "Record  CITY        ");
  EXPECT_EQ(rig.row(at + 4, 1).substr(34, 11), "B r o w s e");
  EXPECT_EQ(rig.row(at + 4, 24).substr(0, 18), "Records 1-12 of 12");
}

TEST(RecordWork, AnEmptyDatabaseTakesItsFirstRecordInBrowse) {
  MenuRig rig("BAfirst{F10}{Esc}EQ", {"EMPTY", 0});
  rig.make_database("EMPTY", {{"WORD", 'C', 12}}, {});
  rig.run();
  ASSERT_TRUE(rig.ended_at_dos);
  EXPECT_GE(rig.find_wait("Records 0-0 of 0"), 0);
  ASSERT_EQ(rig.exports.size(), 1u);
  EXPECT_EQ(rig.exports[0].record_count, 1);
  EXPECT_EQ(rig.exports[0].first_record, "first       ");
}

// OTHER.NDX holds keys of NAME (which CUSTOMER has too) for two records of another database: the
// walk on opening catches it; N leaves it out, Y rebuilds it from CUSTOMER's records.
TEST(IndexUpkeep, AnIndexOfAnotherDatabaseIsCaughtWhenOpened) {
  struct Answer {
    const char* keys;
    int16_t index_count;
    size_t keys_in_file;
  };
  for (const Answer& a : {Answer{"XO3{Enter}{Enter}N{Enter}EQ", 2, 2}, Answer{"XO3{Enter}{Enter}YEQ", 3, 12}}) {
    SCOPED_TRACE(a.keys);
    MenuRig rig(a.keys, {"CUSTOMER", 0});
    rig.make_index_file("OTHER", "NAME", 20, {{"Jones", 1}, {"Smith", 2}});
    rig.run();
    ASSERT_TRUE(rig.ended_at_dos);
    EXPECT_GE(rig.find_wait("OTHER.NDX is out of step with CUSTOMER: the key of record 1 is not the record's"), 0);
    EXPECT_GE(rig.find_wait("Rebuild OTHER.NDX from its key expression  [Y/N]"), 0);
    ASSERT_EQ(rig.exports.size(), 1u);
    EXPECT_EQ(rig.exports[0].index_count, a.index_count);
    const std::string names = file_text(rig.sample() / "CUSTOMER.DRF").substr(32, 8);
    EXPECT_EQ(names, a.index_count == 3 ? "OTHER   " : "        ");
    if (!have_xbase()) continue;
    const RunResult walk = run_command("perl " + peers_dir() + "/walk_index.pl " + quoted(rig.sample() / "OTHER.NDX"));
    EXPECT_EQ(static_cast<size_t>(std::count(walk.output.begin(), walk.output.end(), '\n')), a.keys_in_file + 1);
  }
  // Listed in the description: caught at every start, also after the export program.
  MenuRig stray("{Enter}N{Enter}E{Enter}N{Enter}Q", {"CUSTOMER", 0});
  stray.make_index_file("STRAY", "NAME", 20, {{"Abbott, Grace", 2}});
  std::string drf = file_text(stray.sample() / "CUSTOMER.DRF");
  drf.replace(32, 8, "STRAY   ");
  std::ofstream(stray.sample() / "CUSTOMER.DRF", std::ios::binary) << drf;
  stray.run();
  ASSERT_TRUE(stray.ended_at_dos);
  EXPECT_GE(stray.find_wait("STRAY.NDX is out of step with CUSTOMER: 1 keys for 12 records"), 0);
  EXPECT_GE(stray.find_wait("STRAY.NDX was left closed: it is out of step with CUSTOMER"), 0);
  ASSERT_EQ(stray.exports.size(), 1u);
  EXPECT_EQ(stray.exports[0].index_names, (std::vector<std::string>{"CUSTNAME", "JOINED"}));

  // Selected while PARTS is current: the messages name the database being opened.
  MenuRig selected("S{Enter}{Enter}N{Enter}E{Enter}N{Enter}Q", {"PARTS", 0});
  selected.make_index_file("STRAY", "NAME", 20, {{"Abbott, Grace", 2}});
  std::ofstream(selected.sample() / "CUSTOMER.DRF", std::ios::binary) << drf;
  selected.run();
  ASSERT_TRUE(selected.ended_at_dos);
  EXPECT_GE(selected.find_wait("STRAY.NDX is out of step with CUSTOMER: 1 keys for 12 records"), 0);
  EXPECT_EQ(selected.find_wait("out of step with PARTS"), -1);
  ASSERT_EQ(selected.exports.size(), 1u);
  EXPECT_EQ(selected.exports[0].database_name, "CUSTOMER");
}

TEST(IndexUpkeep, RebuildEveryIndexAndDropOne) {
  MenuRig rig("XRXDAYXDANEQ", {"CUSTOMER", 0});
  rig.run();
  ASSERT_TRUE(rig.ended_at_dos);
  EXPECT_GE(rig.find_wait("2 indexes of CUSTOMER rebuilt with 12 keys each"), 0);
  EXPECT_GE(rig.find_wait("Delete CUSTNAME.NDX from the disk too  [Y/N]"), 0);
  EXPECT_GE(rig.find_wait("JOINED is no longer an index of CUSTOMER"), 0);
  EXPECT_FALSE(std::filesystem::exists(rig.sample() / "CUSTNAME.NDX"));
  EXPECT_TRUE(std::filesystem::exists(rig.sample() / "JOINED.NDX")) << "dropped from the list only";
  EXPECT_EQ(file_text(rig.sample() / "CUSTOMER.DRF").substr(16, 16), std::string(16, ' '));
  ASSERT_EQ(rig.exports.size(), 1u);
  EXPECT_EQ(rig.exports[0].index_count, 0);
  EXPECT_EQ(rig.exports[0].index_number, 0);
}

// Offset 56 of the description file: -1 record numbers, f the index of name field f, 0 nothing
// remembered (the first index).
TEST(IndexUpkeep, ThePrimaryIndexIsRememberedInTheDescriptionFile) {
  struct Case {
    const char* keys;
    int16_t stored_before;
    int16_t primary;  // what the export program finds
    int16_t stored_after;
  };
  const Case cases[] = {
      {"EQ", 0, 1, 0},    {"EQ", 2, 2, 2},     {"EQ", -1, 0, -1}, {"EQ", 7, 1, 7},  // no such field: the first index
      {"XPCEQ", 0, 2, 2}, {"XPAEQ", 2, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keys) + " with " + std::to_string(c.stored_before));
    MenuRig rig(c.keys, {"CUSTOMER", 0});
    std::string drf = file_text(rig.sample() / "CUSTOMER.DRF");
    drf[56] = static_cast<char>(c.stored_before & 0xff);
    drf[57] = static_cast<char>((c.stored_before >> 8) & 0xff);
    std::ofstream(rig.sample() / "CUSTOMER.DRF", std::ios::binary) << drf;
    rig.run();
    ASSERT_TRUE(rig.ended_at_dos);
    ASSERT_EQ(rig.exports.size(), 1u);
    EXPECT_EQ(rig.exports[0].index_number, c.primary);
    const std::string after = file_text(rig.sample() / "CUSTOMER.DRF");
    EXPECT_EQ(static_cast<int16_t>(static_cast<uint8_t>(after[56]) | static_cast<uint8_t>(after[57]) << 8),
              c.stored_after);
  }
}

}  // namespace
}  // namespace kv::test
