// KV.CFG: read at start (also when it is short, empty or garbage), and written when the set-up
// switched the retrace wait on.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/start/start_rig.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

// A site record built byte by byte from the file's layout.
std::string site_record(std::string drive, std::string path, std::string name, int16_t show_help, char printer_letter,
                        int16_t adapter) {
  std::string r(256, '\0');
  auto put_text = [&r](size_t offset, size_t width, std::string text) {
    text.resize(width, ' ');
    r.replace(offset, width, text);
  };
  auto put_word = [&r](size_t offset, int16_t value) {
    r[offset] = static_cast<char>(value & 0xFF);
    r[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
  };
  put_text(0, 2, std::move(drive));
  put_text(2, 64, std::move(path));
  put_text(66, 8, std::move(name));
  put_word(74, show_help);
  r[76] = printer_letter;
  put_word(77, adapter);
  return r;
}

int16_t word_at(const std::string& bytes, size_t offset) {
  return static_cast<int16_t>(static_cast<uint8_t>(bytes[offset]) | (static_cast<uint8_t>(bytes[offset + 1]) << 8));
}

TEST(SiteFile, ItsRecordSetsTheDataDirectoryLastDatabaseHelpAndPrinter) {
  StartRig rig("{Poll}{F10}");
  fs::create_directories(rig.folder('C') / "DATA");
  rig.write_program_file("KV.CFG", site_record("C:", "data", "SALES", 0, 'A', 2));
  rig.write_program_file("CONFIG.KV", "X=1\r\n");  // the retrace wait on; the site file turns it off
  rig.run();
  ASSERT_TRUE(rig.main_menu.has_value());
  const common::SharedBlock& b = *rig.main_menu;
  EXPECT_EQ(b.data_drive, "C:");
  EXPECT_EQ(b.data_path, "\\DATA\\");
  EXPECT_EQ(b.database_name, "SALES");
  EXPECT_EQ(b.show_help, 0);
  EXPECT_EQ(b.printer_letter, "A");
  EXPECT_EQ(b.adapter, 2);
}

TEST(SiteFile, CanSwitchTheRetraceWaitOffButNeverOn) {
  struct Case {
    const char* config;
    int16_t site_adapter;
    bool monochrome;
    int16_t expected;
  };
  const Case cases[] = {
      {"X=1\r\n", 2, false, 2},
      {"", 1, false, 2},
      {"X=1\r\n", 1, false, 1},
      {"", 2, true, 0},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(std::string("config \"") + t.config + "\", site adapter " + std::to_string(t.site_adapter));
    StartRig rig("{Poll}{F10}", StartRigOptions{{'C'}, 'C', "KORVAN", t.monochrome});
    rig.write_program_file("KV.CFG", site_record("C:", "\\KORVAN\\", "", 1, ' ', t.site_adapter));
    rig.write_program_file("CONFIG.KV", t.config);
    rig.run();
    ASSERT_TRUE(rig.main_menu.has_value());
    EXPECT_EQ(rig.main_menu->adapter, t.expected);
  }
}

TEST(SiteFile, DamagedFilesNeverStopTheStart) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string keys;  // after F10 during the pause
    bool drive_path_error;
  };
  std::string garbage(256, '\0');
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 37 + 11) % 256);
  const Case cases[] = {
      {"empty", "", "", false},
      {"a blank drive field", site_record("", "\\ELSEWHERE\\", "X", 0, 'Z', 2), "", false},
      {"shorter than a record", std::string("C:\\KORVAN"), "", false},
      // The garbage names a directory that cannot be entered: the set-up screen comes back with the
      // drive and path of the program directory, and F10 there goes on.
      {"garbage", garbage, "{Enter}{F10}", true},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    StartRig rig("{Poll}{F10}" + t.keys);
    rig.write_program_file("KV.CFG", t.bytes);
    rig.run();
    ASSERT_TRUE(rig.main_menu.has_value());
    EXPECT_EQ(rig.main_menu->data_drive, "C:");
    EXPECT_EQ(rig.main_menu->data_path, "\\KORVAN\\");
    EXPECT_EQ(rig.main_menu->printer_name, "Default");
    EXPECT_EQ(rig.read_program_file("KV.CFG"), t.bytes) << "the site file is not rewritten";
    EXPECT_EQ(!rig.snapshots().empty() && rig.snapshots()[0].find("Drive/Path error  ") != std::string::npos,
              t.drive_path_error);
  }
}

TEST(SiteFile, IsRewrittenWhenTheSetUpSwitchesTheRetraceWaitOn) {
  // Field 5 (reached with cursor up from field 1) answered Y, then F10.
  StartRig rig("{Poll}x{Up}Y{F10}");
  fs::create_directories(rig.folder('C') / "DATA");
  rig.write_program_file("KV.CFG", site_record("C:", "\\DATA\\", "SALES", 1, 'B', 2));
  rig.run();
  ASSERT_TRUE(rig.main_menu.has_value());
  EXPECT_EQ(rig.main_menu->adapter, 1);
  const std::string written = rig.read_program_file("KV.CFG");
  ASSERT_EQ(written.size(), 256u);
  EXPECT_EQ(written.substr(0, 2), "C:");
  EXPECT_EQ(written.substr(2, 64), std::string("\\DATA\\") + std::string(58, ' '));
  EXPECT_EQ(written.substr(66, 8), "SALES   ");
  EXPECT_EQ(word_at(written, 74), 1);
  EXPECT_EQ(written[76], 'B');
  EXPECT_EQ(word_at(written, 77), 1);
}

TEST(SiteFile, IsLeftAloneWhenTheRetraceSettingIsUnchanged) {
  StartRig rig("{Poll}x{F10}");
  rig.run();
  ASSERT_TRUE(rig.main_menu.has_value());
  EXPECT_FALSE(fs::exists(rig.program_folder() / "KV.CFG"));
}

TEST(SiteFile, WithoutTheDefaultDatabaseTheMainMenuStartsWithNone) {
  // Field 3 is two fields down from field 1.
  StartRig rig("{Poll}x{Down}{Down}N{F10}");
  rig.write_program_file("KV.CFG", site_record("C:", "\\KORVAN\\", "SALES", 1, ' ', 2));
  rig.run();
  ASSERT_TRUE(rig.main_menu.has_value());
  EXPECT_EQ(rig.main_menu->database_name, "");
}

TEST(SiteFile, AWriteThatFailsGoesToTheGeneralHandlerAndOnToTheMainMenu) {
  // The retrace wait switched on makes KVSTART rewrite the site file, on a write-protected drive.
  StartRigOptions options;
  options.read_only = {'C'};
  StartRig rig("{Poll}x{Up}Y{F10}{Enter}", options);
  rig.run();
  ASSERT_FALSE(rig.snapshots().empty());
  EXPECT_EQ(snapshot_row(rig.snapshots().back(), 24).substr(0, 20), "Disk write-protected");
  ASSERT_TRUE(rig.main_menu.has_value());
  EXPECT_EQ(rig.main_menu->adapter, 1) << "the block goes on as far as it was filled";
  EXPECT_FALSE(fs::exists(rig.program_folder() / "KV.CFG"));
}

}  // namespace
}  // namespace kv::test
