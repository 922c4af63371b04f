// The printer driver file: read in full, ending early, or holding text where a number belongs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/basic_files.h"
#include "start/printer_driver.h"
#include "tests/start/start_rig.h"
#include "tests/support/temp_pc.h"

namespace kv::test {
namespace {

// Items 1 to 17, one line each (item 16 holds its six numbers on one line).
const std::vector<std::string> kFullDriver = {
    "Laser 2000",        "LPT2:", "27,69", "27,64", "extra", "3", "12", "7", "1", "2", "3", "4", "5", "27,15", "18",
    "1, 60, 2, 9, 9, 9", "end"};

// Checks which print settings a driver file changes when it is complete, cut short, wrong in one
// item or stored under another letter. driver_text joins the first items of kFullDriver, one per
// line, and can replace item 6, which has index 5. read_driver stores the bytes in the data
// directory of a temporary PC, runs the reader and returns the block for comparison. The last test
// takes the whole way from the site file to the main menu.
std::string driver_text(size_t items, const std::string& replace_item_6 = "") {
  std::string text;
  for (size_t i = 0; i < items; ++i)
    text += (i == 5 && !replace_item_6.empty() ? replace_item_6 : kFullDriver[i]) + "\r\n";
  return text;
}

// An empty file name writes no file at all. The start values go in before the reader runs, so an
// item that was not read shows up as its default.
common::SharedBlock read_driver(const std::string& file_name, const std::string& bytes, const std::string& letter) {
  TempPc pc;
  std::filesystem::create_directories(pc.folder('C') / "DATA");
  if (!file_name.empty()) std::ofstream(pc.folder('C') / "DATA" / file_name, std::ios::binary) << bytes;
  common::SharedBlock b;
  common::set_start_values(b, common::StartValues{});
  b.data_drive = "C:";
  b.data_path = "\\DATA\\";
  b.printer_letter = letter;
  common::BasicFiles files(pc.machine());
  start::read_printer_driver(b, files);
  // Holds for each case that passes through here, also when there was no file or the reading broke
  // off.
  EXPECT_FALSE(files.is_open(1)) << "the driver file is closed";
  return b;
}

TEST(PrinterDriver, AFullFileSetsEveryPrintSettingItNames) {
  const common::SharedBlock b = read_driver("KV.PTA", driver_text(17), "A");
  EXPECT_EQ(b.printer_name, "Laser 2000");
  EXPECT_EQ(b.printer_device, "LPT2:");
  // The comma is part of the text here: the whole line is one item, unlike item 16, where commas
  // separate numbers.
  EXPECT_EQ(b.printer_init_codes, "27,69");
  EXPECT_EQ(b.printer_end_codes, "27,64");
  EXPECT_EQ(b.printer_text_a, "extra");
  EXPECT_EQ(b.paper_handling, 3);
  EXPECT_EQ(b.page_eject_codes, "12");
  EXPECT_EQ(b.print_value_e, 7);
  EXPECT_EQ(b.printer_codes_1, "1");
  EXPECT_EQ(b.printer_codes_5, "5");
  EXPECT_EQ(b.compressed_on_codes, "27,15");
  EXPECT_EQ(b.compressed_off_codes, "18");
  // Item 16 is "1, 60, 2, 9, 9, 9". Its first three numbers go to this value, the page length and
  // the form feed delay.
  EXPECT_EQ(b.print_value_d, 1);
  EXPECT_EQ(b.page_length, 60);
  EXPECT_EQ(b.form_feed_delay, 2);
  EXPECT_EQ(b.page_width, 80) << "not in the file";
}

TEST(PrinterDriver, ReadingStopsAtTheFirstItemThatIsMissingOrNotANumber) {
  struct Case {
    const char* name;
    std::string file;
    std::string bytes;
    std::string letter;
    std::string printer_name;
    int paper_handling;
    std::string page_eject_codes;
    int page_length;
  };
  // What was read before the stop is kept, and the rest stays at its start value. With "three" or
  // 70000 as item 6 the name is already "Laser 2000", but the page length is still 66. In the file
  // that ends inside item 16, 60 is taken although numbers are missing after it, so the numbers
  // are stored one by one and not as a full set.
  const Case cases[] = {
      {"no file", "", "", "A", "Default", 0, "", 66},
      {"no letter names KV.PT", "KV.PT", driver_text(17), "", "Laser 2000", 3, "12", 60},
      {"text where item 6 is a number", "KV.PTA", driver_text(17, "three"), "A", "Laser 2000", 0, "", 66},
      {"item 6 beyond 16 bits", "KV.PTA", driver_text(17, "70000"), "A", "Laser 2000", 0, "", 66},
      {"ends inside item 16", "KV.PTA", driver_text(15) + "1, 60", "A", "Laser 2000", 3, "12", 60},
      {"another letter's file", "KV.PTB", driver_text(17), "A", "Default", 0, "", 66},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    const common::SharedBlock b = read_driver(t.file, t.bytes, t.letter);
    EXPECT_EQ(b.printer_name, t.printer_name);
    EXPECT_EQ(b.paper_handling, t.paper_handling);
    EXPECT_EQ(b.page_eject_codes, t.page_eject_codes);
    EXPECT_EQ(b.page_length, t.page_length);
  }
}

TEST(PrinterDriver, AFileEndingAfterItem6KeepsTheStartValuesOfTheRest) {
  // Six items end the file after "3", so item 7 is the first one missing.
  const common::SharedBlock b = read_driver("KV.PTA", driver_text(6), "A");
  EXPECT_EQ(b.printer_device, "LPT2:");
  EXPECT_EQ(b.printer_init_codes, "27,69");
  EXPECT_EQ(b.printer_end_codes, "27,64");
  EXPECT_EQ(b.printer_text_a, "extra");
  EXPECT_EQ(b.paper_handling, 3);
  EXPECT_EQ(b.print_value_e, 0);
  EXPECT_EQ(b.compressed_on_codes, "");
  EXPECT_EQ(b.page_length, 66);
}

TEST(PrinterDriver, IsTheOneTheSiteFileNamesInTheDataDirectory) {
  StartRig rig("{Poll}{F10}");
  // The site file has fixed positions: the drive at 0, the path in 64 bytes from 2, and the
  // printer letter at 76.
  std::string site(256, '\0');
  site.replace(0, 2, "C:");
  // 5 characters and 59 blanks make exactly 64, so the bytes after the path do not move.
  site.replace(2, 64, std::string("\\DATA") + std::string(59, ' '));
  // This letter completes the driver name to KV.PTA.
  site[76] = 'A';
  rig.write_program_file("KV.CFG", site);
  std::filesystem::create_directories(rig.folder('C') / "DATA");
  // The stream is a temporary, so the file is written and closed before the run starts.
  std::ofstream(rig.folder('C') / "DATA" / "KV.PTA", std::ios::binary) << driver_text(17);
  rig.run();
  ASSERT_TRUE(rig.main_menu.has_value());
  EXPECT_EQ(rig.main_menu->printer_name, "Laser 2000");
  EXPECT_EQ(rig.main_menu->page_length, 60);
}

}  // namespace
}  // namespace kv::test
