// KVEXPORT writing Pellmark II databases and PFS files through its screens: the three Pellmark II
// files byte for byte (names of 8 characters cut to 6, widths cut to 60, fields past the 40th left
// out and said so on the Transfer Complete screen), and the PFS file of the 3-record, 2-field
// example with its header words.
#include <gtest/gtest.h>

#include "formats/pfs_reader.h"
#include "tests/export/export_samples.h"

namespace kv::test {
namespace {

uint16_t Word(const std::string& file, size_t block, size_t offset) {
  const size_t at = block * 128 + offset;
  return static_cast<uint16_t>(static_cast<uint8_t>(file[at]) | (static_cast<uint8_t>(file[at + 1]) << 8));
}

TEST(PellmarkExport, ThreeFilesNamedByTheFirstSixCharacters) {
  ExportRig rig("A{Enter}{F10}{F3}{F10}{Enter}");
  rig.Build("CUSTOMER", kPeople, PeopleRows(2));
  rig.Open("CUSTOMER");
  rig.Run();
  EXPECT_EQ(rig.main_menu_starts, 1);
  EXPECT_EQ(rig.Output("CUSTOMHD.DTA"), "5\r\nNAME\r\n10\r\nCITY\r\n8\r\nAGE\r\n5\r\nBORN\r\n10\r\nPAID\r\n1\r\n");
  EXPECT_EQ(rig.Output("CUSTOMIX.DTA"),
            "P1        Oslo     21.501-01-1986T     "
            "P2        Rome     22.501-02-1986T     ");
  const std::string dr = rig.Output("CUSTOMDR.DTA");
  ASSERT_EQ(dr.size(), 93u);
  EXPECT_EQ(dr.substr(0, 23), std::string("\x02\x00", 2) + "12-23-202612-23-2026 ");
  EXPECT_FALSE(rig.OutputExists("CUSTOMER.DTA"));
}

TEST(PellmarkExport, TheDialogListsTheDatabasesOfTheDirectoryByTheirDescriptors) {
  // ADRESS is there as three files; typing its name replaces it (Y to the question).
  ExportRig rig("AADRESS{Enter}Y{F10}{F3}{F10}{Enter}");
  rig.Build("PEOPLE", kPeople, PeopleRows(2));
  for (const char* role : {"DR", "HD", "IX"}) rig.WriteFile(std::string("ADRESS") + role + ".DTA", "old");
  rig.Open("PEOPLE");
  rig.Run();
  ASSERT_GE(rig.snapshots().size(), 2u);
  const std::string& dialog = rig.snapshots()[1];
  EXPECT_NE(dialog.find("ADRESS "), std::string::npos) << dialog;
  EXPECT_EQ(dialog.find("ADRESSHD"), std::string::npos) << dialog;
  EXPECT_EQ(rig.Output("ADRESSDR.DTA").size(), 93u);
  EXPECT_EQ(rig.Output("ADRESSHD.DTA").substr(0, 3), "5\r\n");
}

TEST(PellmarkExport, WhatDoesNotFitIsCutOrLeftOutAndTheCompleteScreenSaysSo) {
  std::vector<FieldSpec> fields = {{"REMARK", 'C', 70}};
  Row row = {std::string(60, 'x') + "0123456789"};
  for (int i = 2; i <= 42; ++i) {
    fields.push_back({"F" + std::to_string(i), 'C', 2});
    row.push_back("ab");
  }
  ExportRig rig("A{Enter}{F10}{F3}{F10}{Enter}");
  rig.Build("NOTES", fields, {row});
  rig.Open("NOTES");
  rig.Run();
  const std::string header = rig.Output("NOTESHD.DTA");
  EXPECT_EQ(header.substr(0, 20), "40\r\nREMARK\r\n60\r\nF2\r\n");
  EXPECT_EQ(header.find("F41"), std::string::npos);
  std::string record = std::string(60, 'x');
  for (int i = 0; i < 39; ++i) record += "ab";
  EXPECT_EQ(rig.Output("NOTESIX.DTA"), record + std::string(40, ' '));
  const std::string& last = rig.snapshots().back();
  EXPECT_NE(last.find("T r a n s f e r   C o m p l e t e"), std::string::npos) << last;
  EXPECT_NE(last.find("2 fields left out: a Pellmark II database holds 40"), std::string::npos) << last;
  EXPECT_NE(last.find("1 field wider than 60 characters cut to 60"), std::string::npos) << last;
  EXPECT_NE(last.find("1 value lost the characters past the 60th"), std::string::npos) << last;
}

TEST(PfsExport, ThreeRecordsOfTwoFieldsGiveTheExampleFile) {
  // Field selection: NAME and CITY with Enter (each moves the cursor on).
  ExportRig rig("P{Enter}{F10}{Enter}{Enter}{F10}{Enter}");
  rig.Build("PEOPLE", kPeople, PeopleRows(3));
  rig.Open("PEOPLE");
  rig.Run();
  EXPECT_EQ(rig.main_menu_starts, 1);
  const std::string file = rig.Output("PEOPLE");
  ASSERT_EQ(file.size(), 128u * 128);
  const uint16_t header[] = {127, 127, 1, 3, 124, 31, 60, 123};
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(Word(file, 0, 2 * i), header[i]) << "offset " << 2 * i;
  EXPECT_EQ(file.substr(16, 6), "TYPE 3");
  formats::MemoryRandomSource source(file);
  formats::PfsReader reader(source);
  const formats::PfsExamination ex = formats::examine_pfs(reader, nullptr);
  ASSERT_EQ(ex.fault, formats::PfsFault::kNone);
  EXPECT_EQ(ex.names, (std::vector<std::string>{"NAME", "CITY"}));
  formats::PfsRecordWalk walk(reader, ex.first_record);
  formats::PfsGroup g;
  ASSERT_TRUE(walk.next(g));
  EXPECT_EQ(g.texts, (std::vector<std::string>{"P1", "Oslo"}));  // without the blanks of the fields
}

TEST(PfsExport, AnExistingLongerFileIsReplaced) {
  ExportRig rig("P{Enter}Y{F10}{Enter}{F10}{Enter}");
  rig.Build("PEOPLE", kPeople, PeopleRows(3));
  rig.WriteFile("PEOPLE", std::string(50000, 'z'));
  rig.Open("PEOPLE");
  rig.Run();
  EXPECT_EQ(rig.Output("PEOPLE").size(), 128u * 128);
}

}  // namespace
}  // namespace kv::test
