// Working with records from the main menu, end to end on the sample files: a record edited in the
// form under two open indexes, append, delete, recall and pack, full disks, memos edited and read
// back by other programs. The files are checked the way other programs read them: python3-dbfread
// and LibreOffice for records and memos, XBase::Index for the index files (each walked against keys
// made here from the records).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "tests/kvmain/record_files.h"

namespace kv::test {
namespace {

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

}  // namespace
}  // namespace kv::test
