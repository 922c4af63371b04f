// Whole SYLK exports through KVEXPORT's screens (menu letter S): the file written byte for byte, the
// dialog's snapshot, and the names, numbers, dates and logical values of the sample database.
#include <gtest/gtest.h>

#include "tests/export/export_samples.h"
#include "tests/support/golden.h"

namespace kv::test {
namespace {

// Menu S, the file dialog, the Range screen, every field selected; no options screen.
const std::string kSylkExport = "S{Enter}{F10}{F3}{F10}{Enter}";

TEST(SylkExport, TheFileOfTwoRecordsByteForByte) {
  ExportRig rig(kSylkExport);
  rig.Build("SAMPLE", {{"NAME", 'C', 6}, {"AMOUNT", 'N', 7, 2}, {"DUE", 'D', 8}, {"OK", 'L', 1}},
            {{"a;b\"c", "12.50", "19860704", "T"}, {"", "", "        ", "F"}});
  rig.Open("SAMPLE");
  rig.Run();
  EXPECT_EQ(rig.Output("SAMPLE.SLK"),
            "ID;PSAMPLE\r\nF;DG0G9\r\nB;Y3;X4\r\n"
            "C;Y1;X1;K\"NAME\"\r\nC;X2;K\"AMOUNT\"\r\nC;X3;K\"DUE\"\r\nC;X4;K\"OK\"\r\n"
            "F;W1 1 7\r\nF;W2 2 8\r\nF;W3 3 9\r\nF;W4 4 3\r\n"
            "C;Y2;X1;K\"a;;b\"c\"\r\nC;X2;K12.50\r\nC;X3;K\"07-04-1986\"\r\nC;X4;K\"T\"\r\n"
            "C;Y3;X1;K\"\"\r\nC;X2;K\r\nC;X3;K\"  -  -    \"\r\nC;X4;K\"F\"\r\n"
            "W;N1;A1 1\r\nE\r\n");
  EXPECT_EQ(rig.main_menu_starts, 1);
  const int dialog = [&rig] {
    for (size_t i = 0; i < rig.snapshots().size(); ++i)
      if (rig.snapshots()[i].find("S Y L K") != std::string::npos) return static_cast<int>(i);
    return -1;
  }();
  ASSERT_GE(dialog, 0);
  EXPECT_TRUE(matches_golden(rig.snapshots()[static_cast<size_t>(dialog)], "export/sylk_file_dialog"));
}

}  // namespace
}  // namespace kv::test
