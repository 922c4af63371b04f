// Memo fields chosen for an export are written as their texts, not as block numbers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "client/engine_client.h"
#include "client/far_memory.h"
#include "tests/export/export_rig.h"

namespace kv::test {
namespace {

std::vector<std::string> WriteMemos(ExportRig& rig, const std::vector<std::string>& texts) {
  return rig.WriteMemos("NOTES", texts);
}

TEST(ExportMemos, ASelectedMemoFieldIsWrittenAsItsTextOnOneLine) {
  // Menu C, file dialog, Range; F3 selects the text field, Down + Enter the memo; settings; end.
  ExportRig rig("C{Enter}{F10}{F3}{Down}{Enter}{F10}{F10}{Enter}");
  const std::vector<std::string> blocks =
      WriteMemos(rig, {"Call on \"Mondays\"", "First line\r\nsecond line", std::string(600, 'x')});
  rig.Build("NOTES", {{"NAME", 'C', 5}, {"NOTE", 'M', 10}},
            {{"Ann", blocks[0]}, {"Bob", blocks[1]}, {"Cy", "          "}, {"Di", blocks[2]}});
  rig.Open("NOTES");
  rig.Run();
  // Each line ends in the format's two trailing separators.
  EXPECT_EQ(rig.Output("NOTES.ASC"),
            "\"NAME\",\"NOTE\",,\r\n\"Ann\",\"Call on \"\"Mondays\"\"\",,\r\n"
            "\"Bob\",\"First line second line\",,\r\n\"Cy\",\"\",,\r\n\"Di\",\"" +
                std::string(600, 'x') + "\",,\r\n");
  const std::string& complete = rig.snapshots().back();
  EXPECT_NE(complete.find("Records exported: 4"), std::string::npos) << complete;
  EXPECT_NE(complete.find("1 memo text written on one line, line breaks as blanks"), std::string::npos) << complete;
}

TEST(ExportMemos, AMissingMemoFileGivesEmptyTextsAndSaysSo) {
  ExportRig rig("C{Enter}{F10}{F3}{Down}{Enter}{F10}{F10}{Enter}");
  rig.Build("NOTES", {{"NAME", 'C', 5}, {"NOTE", 'M', 10}}, {{"Ann", "         1"}});
  rig.Open("NOTES");
  rig.Run();
  EXPECT_EQ(rig.Output("NOTES.ASC"), "\"NAME\",\"NOTE\",,\r\n\"Ann\",\"\",,\r\n");
  const std::string& complete = rig.snapshots().back();
  EXPECT_NE(complete.find("The memo file NOTES.DBT could not be opened"), std::string::npos) << complete;
  EXPECT_EQ(rig.main_menu_starts, 1);
}

}  // namespace
}  // namespace kv::test
