// DOS paths over host folders: case, "..", drive roots, long names, links, and the name services
// (mkdir, rmdir, chdir, current directory, rename, delete, attributes, drive selection).
#include <gtest/gtest.h>

#include "platform/dos/file_system.h"
#include "platform/dos/kernel.h"
#include "tests/platform/dos_test_support.h"

namespace kv::test {
namespace {

namespace dos = pc::dos;
namespace fs = std::filesystem;

// Only A: and C: are mapped, so the tests can use B: and Q: as drives that do not exist. The host
// names mix upper and lower case on purpose, so that a lookup which compares exact spelling fails.
class DosPaths : public ::testing::Test {
 protected:
  DosPaths() : pc_(std::vector<char>{'A', 'C'}) {
    write_host_file(c() / "FILE.TXT", "root file");
    write_host_file(c() / "Korvan" / "kvmain.exe", "main");
    write_host_file(c() / "SUB" / "DEEP" / "INNER.TXT", "inner");
  }
  pc::Machine& m() { return pc_.machine(); }
  fs::path c() const { return pc_.folder('C'); }
  // Drive 0 means the current drive, 1 is A: and 3 is C:. An error comes back as text, so it
  // cannot be mistaken for the empty path of a root.
  std::string cwd(uint8_t drive = 0) {
    std::string path;
    dos::Result got = dos::current_directory(m(), drive, path);
    return got.ok() ? path : "<error " + std::to_string(got.error) + ">";
  }
  TempPc pc_;
};

TEST_F(DosPaths, NamesResolveWithoutRegardToCaseAndDotDotNeverLeavesTheRoot) {
  struct Case {
    const char* path;
    const char* content;
  } cases[] = {
      {"C:\\KORVAN\\KVMAIN.EXE", "main"},
      {"c:/korvan/Kvmain.Exe", "main"},
      {"korvan\\..\\file.txt", "root file"},
      {"C:\\..\\..\\FILE.TXT", "root file"},
      {"\\SUB\\..\\..\\..\\KORVAN\\.\\KVMAIN.EXE", "main"},
      {"C:\\SUB\\DEEP\\INNER.TXT   ", "inner"},
      {"C:\\KORVAN\\KVMAIN.EXE\\", "<error 3>"},
      {"C:\\NOWHERE\\FILE.TXT", "<error 3>"},
      {"C:\\FILE.TXT\\MORE", "<error 3>"},
      {"B:\\FILE.TXT", "<error 15>"},
  };
  // In \SUB\..\..\..\KORVAN the first ".." returns to the root and the other two stay there.
  // Trailing blanks are ignored, but a trailing backslash after a file name makes it a directory
  // that is not found, error 3.
  for (const Case& test : cases) EXPECT_EQ(dos_file_text(m(), test.path), test.content) << test.path;
}

TEST_F(DosPaths, LongerNamesAreCutTo83AndHostNamesThatAreNotValidAreInvisible) {
  dos::Result made = dos::create(m(), "C:\\VeryLongName.Text");
  ASSERT_TRUE(made.ok());
  // A successful create returns an open handle in value, which has to be closed here.
  dos::close(m(), made.value);
  EXPECT_TRUE(fs::exists(c() / "VERYLONG.TEX"));
  // This name is cut to VERYLONG.TEX as well, so it opens the file just created. The empty string
  // is that file's content; a failed open would give an error text.
  EXPECT_EQ(dos_file_text(m(), "VERYLONGNAMEXYZ.TEXT"), "");
  write_host_file(c() / "longhostname.txt", "invisible");
  EXPECT_EQ(dos_file_text(m(), "longhostname.txt"), "<error 2>");
  // LONGHOST.TXT is what cutting would make of the host name. Cutting applies to the path a
  // program passes, not to the host's own names, so the file is not found this way either.
  EXPECT_EQ(dos_file_text(m(), "LONGHOST.TXT"), "<error 2>");
}

TEST_F(DosPaths, WhenHostNamesDifferOnlyInCaseTheUpperCaseOneIsSeen) {
  write_host_file(c() / "dup.txt", "lower");
  write_host_file(c() / "DUP.TXT", "upper");
  write_host_file(c() / "Mixed.Txt", "mixed");
  write_host_file(c() / "mixed.txt", "lower mixed");
  // Both spellings must exist side by side, so this test needs a host file system that
  // distinguishes case.
  EXPECT_EQ(dos_file_text(m(), "dup.txt"), "upper");
  EXPECT_EQ(dos_file_text(m(), "MIXED.TXT"), "mixed");  // "Mixed.Txt" sorts before "mixed.txt"
}

TEST_F(DosPaths, LinksThatLeadOutsideTheDriveAreRefused) {
  write_host_file(pc_.root() / "outside" / "SECRET.TXT", "secret");
  // Two links lead out of the drive, one to a folder and one to a file, and the third stays
  // inside. An outside folder used within a path gives error 3, while an outside file as the last
  // name gives error 2.
  fs::create_directory_symlink(pc_.root() / "outside", c() / "OUT");
  fs::create_symlink(pc_.root() / "outside" / "SECRET.TXT", c() / "SECRET.TXT");
  fs::create_directory_symlink(c() / "SUB" / "DEEP", c() / "DEEPLINK");
  EXPECT_EQ(dos_file_text(m(), "C:\\OUT\\SECRET.TXT"), "<error 3>");
  EXPECT_EQ(dos_file_text(m(), "C:\\SECRET.TXT"), "<error 2>");
  EXPECT_EQ(dos::change_directory(m(), "C:\\OUT").error, 3);
  EXPECT_EQ(dos::create(m(), "C:\\OUT\\NEW.TXT").error, 3);
  EXPECT_FALSE(fs::exists(pc_.root() / "outside" / "NEW.TXT"));
  // A name whose host entry is a link that leads out is never written through.
  EXPECT_EQ(dos::create(m(), "C:\\SECRET.TXT").error, 80);  // the name is taken
  EXPECT_EQ(dos::make_directory(m(), "C:\\OUT").error, 5);
  EXPECT_EQ(dos::rename(m(), "C:\\FILE.TXT", "C:\\SECRET.TXT").error, 5);
  // The refusals above could still have damaged the target, so its content is read directly from
  // the host.
  EXPECT_EQ(read_host_file(pc_.root() / "outside" / "SECRET.TXT"), "secret");
  EXPECT_EQ(dos_file_text(m(), "C:\\DEEPLINK\\INNER.TXT"), "inner");  // a link inside the drive is fine
  EXPECT_EQ(m().dos().files().host_path("C:\\OUT\\SECRET.TXT"), std::nullopt);
  EXPECT_EQ(m().dos().files().host_path("C:\\SECRET.TXT"), std::nullopt);
}

TEST_F(DosPaths, HostPathFollowsHostNamesAndUpperCasesWhatDoesNotExist) {
  pc::FileSystem& files = m().dos().files();
  EXPECT_EQ(files.host_path("c:\\korvan\\KVMAIN.EXE"), (c() / "Korvan" / "kvmain.exe").string());
  // The part that exists keeps its host spelling, Korvan, and the missing rest is raised to NEW
  // and FILE.TXT. The result is a path even though nothing is there yet.
  EXPECT_EQ(files.host_path("C:\\korvan\\new\\file.txt"), (c() / "Korvan" / "NEW" / "FILE.TXT").string());
  EXPECT_EQ(files.host_path("C:\\..\\.."), c().string());
  EXPECT_EQ(files.host_path("Q:\\FILE.TXT"), std::nullopt);
}

TEST_F(DosPaths, ChangeDirectoryAndCurrentDirectoryPerDrive) {
  EXPECT_EQ(dos::current_drive(m()), 2);  // C: when it is mapped
  EXPECT_EQ(cwd(), "");
  // The reported directory has neither a drive letter nor a leading backslash, which is why the
  // root is the empty string.
  ASSERT_TRUE(dos::change_directory(m(), "sub\\deep").ok());
  EXPECT_EQ(cwd(), "SUB\\DEEP");
  EXPECT_EQ(dos_file_text(m(), "INNER.TXT"), "inner");
  EXPECT_EQ(dos_file_text(m(), "..\\..\\FILE.TXT"), "root file");
  EXPECT_TRUE(dos::change_directory(m(), "..").ok());
  EXPECT_EQ(cwd(3), "SUB");
  EXPECT_EQ(cwd(1), "");  // A: keeps its own
  EXPECT_EQ(cwd(2), "<error 15>");
  struct Case {
    const char* path;
    uint8_t error;
  } errors[] = {{"C:\\SUB\\", 3}, {"C:\\MISSING", 3}, {"C:\\FILE.TXT", 3}, {"", 3}, {"B:\\", 15}};
  for (const Case& test : errors) EXPECT_EQ(dos::change_directory(m(), test.path).error, test.error) << test.path;
  EXPECT_EQ(cwd(), "SUB");  // failed calls changed nothing
  EXPECT_TRUE(dos::change_directory(m(), "C:\\").ok());
  EXPECT_EQ(cwd(), "");
  EXPECT_TRUE(dos::change_directory(m(), "..").ok());
  EXPECT_EQ(cwd(), "");
  // A relative path on another drive uses that drive's directory.
  ASSERT_TRUE(dos::change_directory(m(), "C:\\KORVAN").ok());
  // Drives count from 0 here, unlike in cwd. The returned value is the number of drive letters
  // whether or not the switch happened, so the current drive is checked separately.
  EXPECT_EQ(dos::select_drive(m(), 0), 5);
  EXPECT_EQ(dos::current_drive(m()), 0);
  EXPECT_EQ(dos_file_text(m(), "C:KVMAIN.EXE"), "main");
}

TEST(DosDrives, SelectDriveReportsTheNumberOfDriveLettersAndBootPicksCOrTheFirstDrive) {
  TempPc ad(std::vector<char>{'D', 'A'});
  EXPECT_EQ(dos::current_drive(ad.machine()), 0);
  EXPECT_EQ(dos::select_drive(ad.machine(), 1), 5);  // B: is not mapped: nothing changes
  EXPECT_EQ(dos::current_drive(ad.machine()), 0);
  TempPc cm(std::vector<char>{'M', 'C'});
  EXPECT_EQ(dos::current_drive(cm.machine()), 2);
  // The number follows the highest mapped letter but is at least 5. M: has index 12 and gives 13;
  // A: and D: would give 4 and report 5.
  EXPECT_EQ(dos::select_drive(cm.machine(), 12), 13);
  EXPECT_EQ(dos::current_drive(cm.machine()), 12);
}

TEST_F(DosPaths, MakeAndRemoveDirectories) {
  // The new name is cut like a file name: NewDirectoryName keeps its first eight letters.
  EXPECT_TRUE(dos::make_directory(m(), "C:\\NewDirectoryName").ok());
  EXPECT_TRUE(fs::is_directory(c() / "NEWDIREC"));
  struct Case {
    const char* path;
    uint8_t error;
  } make_errors[] = {{"C:\\SUB", 5}, {"C:\\FILE.TXT", 5}, {"C:\\MISSING\\X", 3}, {"C:\\", 3}, {"Q:\\X", 15}};
  for (const Case& test : make_errors) EXPECT_EQ(dos::make_directory(m(), test.path).error, test.error) << test.path;

  // DEEP has to be current for the next table: removing the current directory is error 16, while
  // its parent SUB fails with 5 because it is not empty.
  ASSERT_TRUE(dos::change_directory(m(), "C:\\SUB\\DEEP").ok());
  Case remove_errors[] = {{"C:\\SUB", 5}, {"C:\\SUB\\DEEP", 16}, {"C:\\", 5}, {"C:\\MISSING", 3}, {"C:\\FILE.TXT", 3}};
  for (const Case& test : remove_errors) {
    EXPECT_EQ(dos::remove_directory(m(), test.path).error, test.error) << test.path;
  }
  EXPECT_TRUE(dos::remove_directory(m(), "C:\\NEWDIREC").ok());
  EXPECT_FALSE(fs::exists(c() / "NEWDIREC"));
  // A folder with only host names DOS cannot see still cannot be removed.
  write_host_file(c() / "HIDDEN" / "longhostname.txt", "x");
  EXPECT_EQ(dos::remove_directory(m(), "C:\\HIDDEN").error, 5);
}

TEST_F(DosPaths, RenameAndDelete) {
  // A rename can also move a file to another directory of the same drive. The rows below depend on
  // the file now being SUB\MOVED.TXT.
  ASSERT_TRUE(dos::rename(m(), "C:\\FILE.TXT", "C:\\SUB\\moved.txt").ok());
  EXPECT_EQ(read_host_file(c() / "SUB" / "MOVED.TXT"), "root file");
  struct Case {
    const char* from;
    const char* to;
    uint8_t error;
  } cases[] = {
      {"C:\\MISSING.TXT", "C:\\X.TXT", 2},
      {"C:\\SUB\\MOVED.TXT", "C:\\KORVAN\\KVMAIN.EXE", 5},
      {"C:\\SUB\\MOVED.TXT", "A:\\MOVED.TXT", 17},
      {"C:\\SUB\\MOVED.TXT", "C:\\NOWHERE\\X.TXT", 3},
      {"C:\\SUB\\MOVED.TXT", "C:\\SUB\\MOVED.TXT", 5},
  };
  // An existing target is refused with 5, even when it is the source itself. Another drive gives
  // 17, since a rename does not copy between drives.
  for (const Case& test : cases) EXPECT_EQ(dos::rename(m(), test.from, test.to).error, test.error) << test.from;

  struct DeleteCase {
    const char* path;
    uint8_t error;
  } deletes[] = {{"C:\\MISSING.TXT", 2}, {"C:\\SUB", 5}, {"C:\\SUB\\*.TXT", 2}, {"C:\\SUB\\MOVED.TXT", 0}};
  // The order matters, as the last row really deletes the file. Delete does not expand wildcards:
  // *.TXT reports 2 while MOVED.TXT is still there.
  for (const DeleteCase& test : deletes) EXPECT_EQ(dos::remove(m(), test.path).error, test.error) << test.path;
  EXPECT_FALSE(fs::exists(c() / "SUB" / "MOVED.TXT"));
}

TEST_F(DosPaths, AttributesShowFilesAndDirectoriesAndTheReadOnlyBitProtectsAFile) {
  EXPECT_EQ(dos::get_attributes(m(), "C:\\FILE.TXT").value, 0x20);
  EXPECT_EQ(dos::get_attributes(m(), "C:\\SUB").value, 0x10);
  EXPECT_EQ(dos::get_attributes(m(), "C:\\NONE.TXT").error, 2);
  Scratch scratch(m());
  // DX is not set below, so the name has to lie at offset 0 of the scratch segment.
  scratch.put(0, "C:\\FILE.TXT");
  pc::Regs set;
  // AX = 4301h sets the attributes from CX; 01h is the read-only bit.
  set.ax = 0x4301;
  set.cx = 0x01;
  set.ds = scratch.segment();
  EXPECT_FALSE(call21(m(), set).carry);
  // The archive bit 20h is still reported although CX held just 01h, which gives 21h.
  EXPECT_EQ(dos::get_attributes(m(), "C:\\FILE.TXT").value, 0x21);
  EXPECT_EQ(dos::remove(m(), "C:\\FILE.TXT").error, 5);
  EXPECT_EQ(dos::open(m(), "C:\\FILE.TXT", dos::kReadWrite).error, 5);
  // Writing 20h drops the read-only bit, and the delete that failed with 5 now succeeds.
  set.cx = 0x20;
  EXPECT_FALSE(call21(m(), set).carry);
  EXPECT_TRUE(dos::remove(m(), "C:\\FILE.TXT").ok());
}

}  // namespace
}  // namespace kv::test
