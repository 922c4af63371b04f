// Worksheets written by KVEXPORT in each of the four versions, read by LibreOffice, Gnumeric and
// SheetJS: the same names, texts and numbers, and the dates as dates.
#include <gtest/gtest.h>

#include "tests/export/export_samples.h"
#include "tests/formats/lotus_peer_cells.h"

namespace kv::test {
namespace {

TEST(LotusExportPeers, EveryVersionIsReadWithItsValuesAndDates) {
  const struct {
    char letter;
    const char* file;
  } versions[] = {{'A', "PEOPLE.WKS"}, {'B', "PEOPLE.WK1"}, {'C', "PEOPLE.WRK"}, {'D', "PEOPLE.WR1"}};
  for (const auto& v : versions) {
    SCOPED_TRACE(v.file);
    ExportRig rig(std::string("L") + v.letter + "{Enter}{F10}{F3}{F10}{Enter}");
    rig.Build("PEOPLE", kPeople, PeopleRows(5));
    rig.Open("PEOPLE");
    rig.Run();
    const std::string bytes = rig.Output(v.file);
    const SheetCells ours = OurCells(bytes);
    ASSERT_EQ(ours.size(), 30u);  // names and 5 records of 5 fields
    EXPECT_EQ(ours.at({0, 3}), (SheetCell{'t', "BORN"}));
    EXPECT_EQ(ours.at({2, 2}), (SheetCell{'n', "22.5"}));
    EXPECT_EQ(ours.at({2, 3}), (SheetCell{'d', "19860102"}));
    for (const LotusPeer& peer : kLotusPeers) {
      SCOPED_TRACE(peer.program);
      if (!LotusPeerAvailable(peer)) {
        if (peers_required()) ADD_FAILURE() << peer.program << " is not installed";
        continue;
      }
      bool read = false;
      const SheetCells theirs = PeerCells(peer.name, rig.data_file(v.file), read);
      ASSERT_TRUE(read);
      EXPECT_EQ(theirs, ours);
    }
  }
}

}  // namespace
}  // namespace kv::test
