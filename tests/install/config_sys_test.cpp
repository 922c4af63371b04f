// CONFIG.SYS: the check of its lines, and the installer's handling of the user's file on disk, which
// must never be lost, cut or replaced by a half-written one.
#include "install/config_sys.h"

#include <gtest/gtest.h>

#include "tests/install/install_rig.h"

namespace kv::test {
namespace {

// Sixty lines, the FILES line among the last ten, lines of 300 characters, no line end at the end.
std::string long_config() {
  std::string text;
  for (int i = 1; i <= 60; ++i) {
    // The line is in lower case and has too small a number, so the check has to find it behind 54
    // others and replace it where it stands.
    if (i == 55) {
      text += "files=12\r\n";
    } else {
      // Even lines get 300 filler characters and odd ones 10, so long and short lines alternate.
      text += "REM line " + std::to_string(i) + " " + std::string(i % 2 == 0 ? 300 : 10, 'x') + "\r\n";
    }
  }
  return text + "DEVICE=C:\\MOUSE.SYS";
}

// What the check makes of it.
std::string long_config_checked() {
  std::string text = long_config();
  text.replace(text.find("files=12"), 8, "FILES=24");
  // The DEVICE line has no line end of its own. One must be added before BUFFERS, or the two would
  // run together into one line.
  return text + "\r\nBUFFERS=32\r\n";
}

TEST(ConfigSys, LinesAreCheckedAndChangedOnlyWhereNeeded) {
  struct Case {
    const char* what;
    std::string before;
    std::string after;
    bool changed;
  };
  // FILES is adequate from 20 in these cases, while 12, 10, 8 and 3 are raised to 24. An existing
  // BUFFERS line is kept whatever its number, even 1; only a missing one is added, as 32. The huge
  // number has twenty digits, more than 64 bits hold, and must count as large instead of wrapping
  // round to a small one. When both lines are missing, FILES goes before BUFFERS.
  const std::vector<Case> cases = {
      {"lower case with blanks", "files = 10\r\nBUFFERS=5\r\n", "FILES=24\r\nBUFFERS=5\r\n", true},
      {"no BUFFERS line", "FILES=30\r\n", "FILES=30\r\nBUFFERS=32\r\n", true},
      {"adequate", "FILES=20\r\nBUFFERS=10\r\n", "FILES=20\r\nBUFFERS=10\r\n", false},
      {"tabs and a comment after the number", "\tFILES\t=\t40 ; many\r\nbuffers=1\r\n",
       "\tFILES\t=\t40 ; many\r\nbuffers=1\r\n", false},
      {"a number that is no number", "FILES=abc\r\nBUFFERS=10\r\n", "FILES=24\r\nBUFFERS=10\r\n", true},
      {"a huge number", "FILES=99999999999999999999\r\nBUFFERS=10\r\n", "FILES=99999999999999999999\r\nBUFFERS=10\r\n",
       false},
      {"no line end at the end", "DEVICE=ANSI.SYS\r\nBUFFERS=10", "DEVICE=ANSI.SYS\r\nBUFFERS=10\r\nFILES=24\r\n",
       true},
      {"the last line replaced keeps having no line end", "BUFFERS=10\r\nFILES=3", "BUFFERS=10\r\nFILES=24", true},
      {"LF line ends stay", "FILES=8\nBUFFERS=9\n", "FILES=24\nBUFFERS=9\n", true},
      {"lines go before the end-of-file mark", "BREAK=ON\r\n\x1a\x1a junk",
       "BREAK=ON\r\nFILES=24\r\nBUFFERS=32\r\n\x1a\x1a junk", true},
      {"an empty file", "", "FILES=24\r\nBUFFERS=32\r\n", true},
      {"FILESX is not FILES", "FILESX=10\r\nBUFFERS=10\r\n", "FILESX=10\r\nBUFFERS=10\r\nFILES=24\r\n", true},
      {"sixty long lines", long_config(), long_config_checked(), true},
  };
  for (const Case& c : cases) {
    install::ConfigText config = install::parse_config(c.before);
    // This has to come before amend_config, which changes the config in place. Since parsing alone
    // gives back the same bytes, a difference found afterwards is the work of the check.
    EXPECT_EQ(install::config_bytes(config), c.before) << c.what << ": read back as it was";
    install::ConfigCheck check = install::amend_config(config);
    EXPECT_EQ(install::config_bytes(config), c.after) << c.what;
    EXPECT_EQ(check.changed, c.changed) << c.what;
  }
}

// What the installer does with the file on disk, and what it tells the user at the end.
TEST(ConfigSys, TheInstallerReplacesAnInadequateFileAndKeepsTheOldOne) {
  struct Case {
    const char* what;
    std::string before;
    std::string after;
    bool altered;
  };
  const std::vector<Case> cases = {
      {"files = 10 and BUFFERS=5", "files = 10\r\nBUFFERS=5\r\n", "FILES=24\r\nBUFFERS=5\r\n", true},
      {"FILES=30 alone", "FILES=30\r\n", "FILES=30\r\nBUFFERS=32\r\n", true},
      {"FILES=20 and BUFFERS=10", "FILES=20\r\nBUFFERS=10\r\n", "FILES=20\r\nBUFFERS=10\r\n", false},
      {"sixty long lines", long_config(), long_config_checked(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InstallRig rig;
    rig.file('C', "CONFIG.SYS", c.before);
    // An older backup is there in each case: it must give way when CONFIG.SYS is replaced, and
    // must stay untouched when nothing needs changing.
    rig.file('C', "CONFIG.OLD", "an older backup\r\n");
    ASSERT_TRUE(rig.run("", kAllDisks));
    std::vector<std::string> end = rig.lines();
    if (c.altered) {
      EXPECT_EQ(rig.bytes('C', "CONFIG.SYS"), c.after);
      EXPECT_EQ(rig.bytes('C', "CONFIG.OLD"), c.before);
      EXPECT_TRUE(rig.printed("CONFIG.SYS has been constucted with the appropriate changes."));
      // The warning is the fourth line from the end of the screen, with three more lines below it.
      // When nothing was altered, the start instruction is the last line instead.
      EXPECT_EQ(end.end()[-4], "WARNING : Because your CONFIG.SYS file was altered");
    } else {
      EXPECT_EQ(rig.bytes('C', "CONFIG.SYS"), c.before);
      EXPECT_EQ(rig.bytes('C', "CONFIG.OLD"), "an older backup\r\n");
      EXPECT_EQ(end.back(), "To start Korvane type KV and press ENTER");
    }
    // CONFIG.$$$ is the first name tried for the new file. It must be gone in both outcomes,
    // either renamed or not written at all.
    EXPECT_FALSE(rig.exists('C', "CONFIG.$$$"));
  }
}

// Every way the replacement can fail leaves CONFIG.SYS as it was, removes the new file, and tells.
TEST(ConfigSys, AFailedReplacementLeavesTheUsersFileAsItWas) {
  struct Case {
    const char* what;
    // Called after CONFIG.SYS has been written and before the installer runs, to set up the
    // obstacle.
    std::function<void(InstallRig&)> before;
  };
  // The first two cases block the backup name, so the old file cannot become CONFIG.OLD. The third
  // leaves no name under which the new file could be written.
  const std::vector<Case> cases = {
      {"a CONFIG.OLD that cannot be deleted",
       [](InstallRig& r) {
         r.file('C', "CONFIG.OLD", "kept\r\n");
         // The file is written first and made read-only afterwards, since DOS refuses to delete a
         // read-only file.
         std::filesystem::permissions(r.host('C') / "CONFIG.OLD", std::filesystem::perms::owner_read);
       }},
      {"a CONFIG.OLD that is a directory",
       [](InstallRig& r) { std::filesystem::create_directories(r.host('C') / "CONFIG.OLD"); }},
      {"every spare name taken",
       [](InstallRig& r) {
         r.file('C', "CONFIG.$$$", "mine");
         // With CONFIG.$$$ this takes 100 names, CONFIG.$01 to CONFIG.$99 being the others. The
         // zero before a single digit keeps the extension at three characters.
         for (int n = 1; n <= 99; ++n)
           r.file('C', "CONFIG.$" + std::string(n < 10 ? "0" : "") + std::to_string(n), "x");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InstallRig rig;
    rig.file('C', "CONFIG.SYS", "FILES=10\r\n");
    c.before(rig);
    // A failed replacement does not stop the installation: the run still gets to its end, and the
    // closing line is the one for an unaltered CONFIG.SYS, with no claim that the file was
    // renamed.
    ASSERT_TRUE(rig.run("", kAllDisks));
    EXPECT_TRUE(rig.printed("Could not construct the new CONFIG.SYS"));
    EXPECT_EQ(rig.bytes('C', "CONFIG.SYS"), "FILES=10\r\n");
    EXPECT_FALSE(rig.printed("Your CONFIG.SYS has been re-named CONFIG.OLD and a new"));
    EXPECT_EQ(rig.lines().back(), "To start Korvane type KV and press ENTER");
  }
}

TEST(ConfigSys, TheNewFileTakesAFreeNameAndTouchesNoFileOfTheUser) {
  InstallRig rig;
  rig.file('C', "CONFIG.SYS", "FILES=10\r\n");
  // The first choice of name is taken, so the installer has to move on to CONFIG.$01.
  rig.file('C', "CONFIG.$$$", "the user's own file");
  ASSERT_TRUE(rig.run("", kAllDisks));
  EXPECT_EQ(rig.bytes('C', "CONFIG.SYS"), "FILES=24\r\nBUFFERS=32\r\n");
  EXPECT_EQ(rig.bytes('C', "CONFIG.$$$"), "the user's own file");
  // The spare name lasts only until the new file is renamed to CONFIG.SYS, so finding it here
  // would mean a leftover.
  EXPECT_FALSE(rig.exists('C', "CONFIG.$01"));
}

// A read-only CONFIG.SYS is renamed like any other (DOS renames read-only files); the old one,
// still read-only, is CONFIG.OLD.
TEST(ConfigSys, AReadOnlyConfigSysIsKeptAsConfigOld) {
  InstallRig rig;
  rig.file('C', "CONFIG.SYS", "FILES=10\r\nBUFFERS=20\r\n");
  std::filesystem::permissions(rig.host('C') / "CONFIG.SYS", std::filesystem::perms::owner_read);
  ASSERT_TRUE(rig.run("", kAllDisks));
  EXPECT_EQ(rig.bytes('C', "CONFIG.OLD"), "FILES=10\r\nBUFFERS=20\r\n");
  // Only FILES is too low. BUFFERS=20 is carried over to the new file, which shows that it was
  // made from the contents of the read-only one.
  EXPECT_EQ(rig.bytes('C', "CONFIG.SYS"), "FILES=24\r\nBUFFERS=20\r\n");
}

// A CONFIG.SYS that cannot be read, or is too large to check, is not taken for a missing one: it
// stays, and the installer stops before it changes anything.
TEST(ConfigSys, AnUnreadableOrHugeConfigSysStopsTheInstallerAndStays) {
  struct Case {
    const char* what;
    std::function<void(InstallRig&)> make;
    std::string last_line;
  };
  // The large file ends with FILES=1, a line that would need changing. It stays as it was because
  // of its size, then, and not because its lines were adequate.
  const std::vector<Case> cases = {
      {"a directory of that name",
       [](InstallRig& r) { std::filesystem::create_directories(r.host('C') / "CONFIG.SYS"); },
       "it has been left as it was. Korvane has not been installed."},
      {"70000 bytes", [](InstallRig& r) { r.file('C', "CONFIG.SYS", std::string(70000, 'x') + "\r\nFILES=1\r\n"); },
       "it has been left as it was. Korvane has not been installed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InstallRig rig;
    c.make(rig);
    // The kind and the bytes are noted before the run for the comparison afterwards. A directory
    // has no bytes to read, so for it only the kind is compared.
    const bool directory = std::filesystem::is_directory(rig.host('C') / "CONFIG.SYS");
    const std::string before = directory ? "" : rig.bytes('C', "CONFIG.SYS");
    ASSERT_TRUE(rig.run("", kAllDisks));
    EXPECT_EQ(rig.last_line(), c.last_line);
    EXPECT_EQ(std::filesystem::is_directory(rig.host('C') / "CONFIG.SYS"), directory);
    if (!directory) {
      EXPECT_EQ(rig.bytes('C', "CONFIG.SYS"), before);
    }
    // No backup, no batch file and no program directory may exist, which shows that the check of
    // CONFIG.SYS comes before the first change to the disk.
    EXPECT_FALSE(rig.exists('C', "CONFIG.OLD"));
    EXPECT_FALSE(rig.exists('C', "KV.BAT"));
    EXPECT_FALSE(rig.exists('C', "KORVAN"));
  }
}

}  // namespace
}  // namespace kv::test
