// Whole DIF exports through KVEXPORT's screens (menu letter V): the file written byte for byte and
// the dialog's snapshot.
#include <gtest/gtest.h>

#include "tests/export/export_samples.h"
#include "tests/support/golden.h"

namespace kv::test {
namespace {

// Menu V, the file dialog, the Range screen, every field selected; no options screen.
const std::string kDifExport = "V{Enter}{F10}{F3}{F10}{Enter}";

TEST(DifExport, TheFileOfTwoRecordsByteForByte) {
  ExportRig rig(kDifExport);
  rig.Build("SAMPLE", {{"NAME", 'C', 6}, {"AMOUNT", 'N', 7, 2}, {"DUE", 'D', 8}, {"OK", 'L', 1}},
            {{"ab\"c", "12.50", "19860704", "T"}, {"x\"\"y", "", "        ", "F"}});
  rig.Open("SAMPLE");
  rig.Run();
  EXPECT_EQ(rig.Output("SAMPLE.DIF"),
            "TABLE\r\n0,1\r\n\"\"\r\nVECTORS\r\n0, 4\r\n\"\"\r\nTUPLES\r\n0, 3\r\n\"\"\r\nDATA\r\n0,0\r\n\"\"\r\n"
            "-1,0\r\nBOT\r\n1,0\r\n\"NAME\"\r\n1,0\r\n\"AMOUNT\"\r\n1,0\r\n\"DUE\"\r\n1,0\r\n\"OK\"\r\n"
            "-1,0\r\nBOT\r\n1,0\r\n\"ab\"c\"\r\n0,  12.50\r\nV\r\n1,0\r\n\"07-04-1986\"\r\n1,0\r\n\"T\"\r\n"
            "-1,0\r\nBOT\r\n1,0\r\n\"x\"\"\"\"y\"\r\n0,\r\nV\r\n1,0\r\n\"  -  -    \"\r\n1,0\r\n\"F\"\r\n"
            "-1,0\r\nEOD\r\n");
  EXPECT_EQ(rig.main_menu_starts, 1);
  const int dialog = [&rig] {
    for (size_t i = 0; i < rig.snapshots().size(); ++i)
      if (rig.snapshots()[i].find("V I S I C A L C") != std::string::npos) return static_cast<int>(i);
    return -1;
  }();
  ASSERT_GE(dialog, 0);
  EXPECT_TRUE(matches_golden(rig.snapshots()[static_cast<size_t>(dialog)], "export/dif_file_dialog"));
}

}  // namespace
}  // namespace kv::test
