// Multimate secondary documents written through KVEXPORT's screens: the header and tables that the
// count and the selected fields give, one page per record, and the refusal of an export that the
// record tables cannot describe (no file is made).
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/export/export_samples.h"
#include "tests/support/golden.h"

namespace kv::test {
namespace {

unsigned Byte(const std::string& doc, size_t at) { return static_cast<unsigned char>(doc.at(at)); }

// The field pairs of a record page as they stand after its 79-byte prefix.
std::string Pair(const std::string& name, const std::string& value) {
  return "\xC3" + name + "\xC3\xAE" + value + "\xC3\xAE";
}

TEST(MultimateExport, OnePagePerRecordWithTheTablesOfTheCount) {
  ExportRig rig("M{Enter}{F10}{F3}{F10}{Enter}");
  rig.Build("PEOPLE", kPeople, PeopleRows(3));
  rig.Open("PEOPLE");
  rig.Run();
  const std::string doc = rig.Output("PEOPLE.DOC");
  // 80 + (4+10+5) + (4+8+5) + (3+5+5) + (4+10+5) + (4+1+5) = 158 bytes: one block per record.
  ASSERT_EQ(doc.size(), (2u + 3u) * 512u);
  EXPECT_EQ(doc.substr(0, 23), "PEOPLE              KVX");
  EXPECT_EQ(Byte(doc, 483), 5u * 2u + 2u);
  EXPECT_EQ(Byte(doc, 508) + 256 * Byte(doc, 509), 3u);
  EXPECT_EQ(doc.substr(404, 16), "12-23-2612-23-26");  // the test PC's clock, twice
  EXPECT_EQ(doc.substr(512, 4), std::string("\x02\x03\x04\x00", 4));
  EXPECT_EQ(doc.substr(512 + 256, 5), std::string("\x00\x04\x01\x01\x01", 5));
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    const Row r = PeopleRow(i);
    const std::string page = doc.substr(static_cast<size_t>(1 + i) * 512, 512);
    EXPECT_EQ(page.substr(0, 6), std::string("\x01\x00\xFF\x03\xB3\x31", 6));
    std::string age = r[2];
    age.insert(0, 5 - age.size(), ' ');  // "N" values keep their leading blanks
    const std::string date = r[3].substr(4, 2) + "-" + r[3].substr(6, 2) + "-" + r[3].substr(0, 4);
    const std::string pairs =
        Pair("NAME", r[0]) + Pair("CITY", r[1]) + Pair("AGE", age) + Pair("BORN", date) + Pair("PAID", r[4]);
    EXPECT_EQ(page.substr(79, pairs.size() + 1), pairs + std::string(1, '\0'));
    EXPECT_EQ(page.find_first_not_of('\0', 79 + pairs.size()), std::string::npos);
  }
  EXPECT_EQ(rig.main_menu_starts, 1);
}

TEST(MultimateExport, MoreRecordsThanTheTablesHoldAreRefusedBeforeAnyFileIsMade) {
  // 255 one-block records: refused, back at the field selection; Esc, Esc, Esc back to the menu.
  ExportRig rig("M{Enter}{F10}{F3}{F10}{Enter}{Esc}{Esc}{Esc}{Esc}");
  rig.Build("MANY", {{"N", 'C', 4}}, std::vector<Row>(255, Row{"x"}));
  rig.Open("MANY");
  rig.Run();
  const auto& shots = rig.snapshots();
  const auto refusal = std::find_if(shots.begin(), shots.end(), [](const std::string& s) {
    return s.find("at most 254 records") != std::string::npos;
  });
  ASSERT_NE(refusal, shots.end());
  EXPECT_TRUE(matches_golden(*refusal, "export/multimate_too_many"));
  ASSERT_NE(refusal + 1, shots.end());
  EXPECT_NE((refusal + 1)->find("Select"), std::string::npos) << "back at the field selection";
  EXPECT_FALSE(rig.OutputExists("MANY.DOC"));
  EXPECT_FALSE(rig.keys_ran_out);
  EXPECT_EQ(rig.main_menu_starts, 1);
}

TEST(MultimateExport, TheLargestDocumentIsWritten) {
  ExportRig rig("M{Enter}{F10}{F3}{F10}{Enter}");
  rig.Build("FULL", {{"N", 'C', 4}}, std::vector<Row>(254, Row{"x"}));
  rig.Open("FULL");
  rig.Run();
  const std::string doc = rig.Output("FULL.DOC");
  ASSERT_EQ(doc.size(), (2u + 254u) * 512u);
  EXPECT_EQ(Byte(doc, 512 + 253), 255u);  // the first block of record 254
  EXPECT_EQ(Byte(doc, 512 + 257), 255u);  // N + 1
  EXPECT_EQ(Byte(doc, 1023), 1u);         // the B entry of record 254 ends the block
}

}  // namespace
}  // namespace kv::test
