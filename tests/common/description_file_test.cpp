// The description file of a new database, byte by byte as the main-menu program reads it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/description_file.h"
#include "tests/common/program_rig.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

// The test fills the shared block with distinct values, lets the program write its record, and
// then reads the file from the host side to compare it at fixed offsets. Reading the raw bytes
// here, without the program's own file routines, keeps an error in those routines from hiding
// itself. A second test checks how the file's name is put together.
std::string host_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The low byte comes first. Going through uint8_t stops bytes from 80h up from spreading their
// sign into the other half; FD FF becomes FFFDh and then -3. The caller must make sure that offset
// + 1 is inside the string.
int word_at(const std::string& bytes, size_t offset) {
  return static_cast<int16_t>(static_cast<uint8_t>(bytes[offset]) | static_cast<uint8_t>(bytes[offset + 1]) << 8);
}

TEST(DescriptionFile, DefaultRecordOfANewDatabase) {
  ProgramRig rig;
  common::SharedBlock& shared = rig.shared;
  shared.colour_table.set_1.normal = {7, 1};
  shared.colour_table.set_2.normal = {14, 0};
  shared.colour_table.set_3.normal = {-3, 0};  // negative values keep their 16 bits
  // 513 is 0201h, so exchanged bytes would read as 258 and be noticed.
  shared.colour_table.spare = 513;
  shared.colour_help = 2;
  shared.colour_bar = 4;
  shared.colour_select = 3;
  // An older file of the same name: every byte of its record is written anew.
  std::ofstream(rig.program_folder() / "PEOPLE.DRF") << std::string(256, 'z');
  rig.run([](common::ProgramExits& exits) {
    common::write_default_description(exits.console.pc, exits.console.shared, exits.files, "PEOPLE");
    EXPECT_FALSE(exits.files.is_open(1)) << "the file is closed again";
  });
  const std::string bytes = host_bytes(rig.program_folder() / "PEOPLE.DRF");
  // An assertion, because the offsets below reach up to the last of these bytes.
  ASSERT_EQ(bytes.size(), 256u);

  // Together with the text checks below, these words cover all 256 bytes; the last word sits at
  // the odd offset 99, right after ten NULs.
  const std::pair<size_t, int> words[] = {{0, 7},  {2, 14}, {4, -3}, {6, 1},  {8, 513}, {10, 2}, {12, 4},
                                          {14, 3}, {56, 0}, {58, 1}, {60, 1}, {62, 0},  {99, 1}};
  for (const auto& [offset, value] : words) EXPECT_EQ(word_at(bytes, offset), value) << "offset " << offset;
  EXPECT_EQ(bytes.substr(16, 40), std::string(40, ' '));
  EXPECT_EQ(bytes.substr(64, 10), "12-23-2026");  // the test machine's clock starts on 23 December 2026
  EXPECT_EQ(bytes.substr(74, 10), "12-23-2026");
  EXPECT_EQ(bytes.substr(84, 5), "     ");
  EXPECT_EQ(bytes.substr(89, 10), std::string(10, '\0'));
  EXPECT_EQ(bytes.substr(101), std::string(155, '\0'));
}

TEST(DescriptionFile, NameFollowsTheDataDriveAndPath) {
  common::SharedBlock shared;
  shared.data_drive = "B:";
  EXPECT_EQ(common::description_file_name(shared, "SALES"), "B:SALES.DRF");
  shared.data_drive = "C:";
  shared.data_path = "\\DATA\\";
  EXPECT_EQ(common::description_file_name(shared, "SALES"), "C:\\DATA\\SALES.DRF");
}

}  // namespace
}  // namespace kv::test
