// The directory dialog: the normal form of paths, the listing, the pages, the typed name and its
// refusals, the overwrite question, and F4 to another drive or directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "common/directory_dialog.h"
#include "tests/common/program_rig.h"
#include "tests/support/golden.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;
using common::DirectoryDialog;
using common::ProgramExits;
using common::ScreenEnd;

// Scripted keys drive the dialog on a simulated PC whose drives are host folders, and the tests
// compare the screens, the returned fields and the files left behind. The path, name and listing
// helpers are first checked directly; the later tests run the whole dialog through run_dialog. The
// rig keeps one snapshot per key, taken before that key acts, so snapshot 0 is the opening screen
// and snapshot n shows the effect of the first n keys. Adding or removing a key in a script
// therefore shifts the indexes used after it.
TEST(NormalisePath, GivesALeadingAndTrailingBackslashInUpperCase) {
  const std::pair<std::string, std::string> cases[] = {
      {"data", "\\DATA\\"},
      {"\\", "\\"},
      {"", "\\"},
      {"   ", "\\"},
      {"  \\sub\\dir  ", "\\SUB\\DIR\\"},
      {"a\\", "\\A\\"},
      {"\t\\x\\\r\n", "\\X\\"},
      {"\\Korvan\\Sample", "\\KORVAN\\SAMPLE\\"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(common::normalise_path(in), out) << "[" << in << "]";
}

TEST(DialogName, OnlyLettersDigitsAndDollarAreAccepted) {
  using common::NameVerdict;
  // The literal with \x8E is split in two because B is also a hex digit and would otherwise be
  // read as part of the escape.
  const std::pair<std::string, NameVerdict> cases[] = {
      {"SALES", NameVerdict::kAccepted},
      {"SALES$", NameVerdict::kAccepted},
      {"9$", NameVerdict::kAccepted},
      {"MY DB", NameVerdict::kIllegal},
      {"A-1", NameVerdict::kIllegal},
      {"A.B", NameVerdict::kIllegal},
      {"\x8E"
       "B",
       NameVerdict::kIllegal},
      {"", NameVerdict::kEmpty},
  };
  for (const auto& [name, verdict] : cases) EXPECT_EQ(common::check_name_characters(name), verdict) << name;
}

// The comparison ignores case and drops the extension, but the rest must match whole: CON.DBF is a
// device, CONS is not. The numbered devices end at COM4 and LPT3, so COM5 and LPT4 are ordinary
// names.
TEST(DialogName, DeviceNamesAreKnownWithOrWithoutExtension) {
  for (const char* name :
       {"CON", "con", "NUL", "PRN", "AUX", "COM1", "COM4", "LPT1", "LPT3", "CLOCK$", "CON.DBF", "lpt2.txt"}) {
    EXPECT_TRUE(common::is_device_name(name)) << name;
  }
  for (const char* name : {"CONS", "COM5", "LPT4", "COM", "NULL", "XCON", "SALES"}) {
    EXPECT_FALSE(common::is_device_name(name)) << name;
  }
}

// Numbers are padded to three digits, so name order equals number order and the tests can tell
// which page a file belongs on. The buffer holds 15 characters and the end mark; a longer name
// would be cut.
void make_files(const fs::path& folder, const std::string& prefix, int count, const std::string& extension) {
  for (int i = 1; i <= count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%s%03d.%s", prefix.c_str(), i, extension.c_str());
    std::ofstream(folder / name) << "x";
  }
}

// With the last argument true, a file counts just when its name ends in DR and something is left
// without it: SALESDR gives SALES, while DR alone and SALES are passed over. The count of files
// found leaves them out too.
TEST(DialogListing, StripsDrFromTheNamesThatEndInIt) {
  ProgramRig rig;
  for (const char* name : {"SALESDR.DOC", "SALES.DOC", "DR.DOC", "XDR.DOC", "INVDR.TXT"}) {
    std::ofstream(rig.program_folder() / name) << "x";
  }
  common::DialogListing listing = common::list_dialog_files(rig.pc(), "C:", "*.DOC", true);
  // The names are sorted because the test does not rely on the order in which the directory
  // returns them.
  std::sort(listing.names.begin(), listing.names.end());
  EXPECT_EQ(listing.names, (std::vector<std::string>{"SALES", "X"}));
  EXPECT_EQ(listing.found, 2);
}

TEST(DialogListing, KeepsTheFirst200Names) {
  ProgramRig rig;
  make_files(rig.program_folder(), "N", 250, "DBF");
  const common::DialogListing listing = common::list_dialog_files(rig.pc(), "C:", "*.DBF", false);
  // The count goes on past the limit of the list, so a caller can tell that names are missing.
  EXPECT_EQ(listing.found, 250);
  EXPECT_EQ(listing.names.size(), 200u);
}

struct DialogOutcome {
  ScreenEnd end = ScreenEnd::kBack;
  DirectoryDialog d;
  std::string key;
};

// The dialog changes d in place, so the copy taken after the run holds its results. A script that
// runs out of keys before the dialog returns would leave the outcome at kBack, which looks like
// Esc; the check of body_ends tells the two apart.
DialogOutcome run_dialog(ProgramRig& rig, DirectoryDialog d = {}) {
  if (d.dlg_kind.empty()) d.dlg_kind = "Database";
  DialogOutcome out;
  rig.run([&](ProgramExits& exits) {
    out.end = common::directory_dialog(exits.console, d);
    out.key = exits.console.key;
  });
  EXPECT_EQ(rig.body_ends, 1) << "the dialog did not return";
  out.d = d;
  return out;
}

// A snapshot has one screen row per line, so a text that begins with a line break must stand at
// the left edge of a row.
bool shows(const std::string& snapshot, const std::string& text) { return snapshot.find(text) != std::string::npos; }

TEST(DirectoryDialog, TwoPagesAndANewName) {
  ProgramRig rig("{PgDn}{PgDn}{PgUp}newdb{Enter}");
  make_files(rig.program_folder(), "N", 120, "DBF");
  const DialogOutcome out = run_dialog(rig);
  // Three paging keys, five letters and Enter. The assertion also guards the indexes below.
  ASSERT_EQ(rig.snapshots().size(), 9u);  // one per key
  EXPECT_TRUE(matches_golden(rig.snapshots()[0], "common/directory_dialog_page_1"));
  EXPECT_TRUE(matches_golden(rig.snapshots()[1], "common/directory_dialog_page_2"));
  EXPECT_EQ(rig.snapshots()[2], rig.snapshots()[1]) << "there is no third page";
  EXPECT_EQ(rig.snapshots()[3], rig.snapshots()[0]);
  EXPECT_EQ(out.end, ScreenEnd::kContinue);
  EXPECT_EQ(out.key, "\r");
  EXPECT_EQ(out.d.dlg_name, "NEWDB");
  EXPECT_EQ(out.d.dlg_overwrite, 0);
  EXPECT_EQ(out.d.dlg_drive, "C:");
  EXPECT_EQ(out.d.dlg_path, "\\KORVAN\\");
}

TEST(DirectoryDialog, TwoHundredFiftyFilesShowTheFirst200AndStillProtectTheRest) {
  // N230 is not among the 200 names listed, but it exists: the overwrite question must come.
  ProgramRig rig("{PgDn}{PgDn}N230{Enter}Y");
  make_files(rig.program_folder(), "N", 250, "DBF");
  const DialogOutcome out = run_dialog(rig);
  ASSERT_EQ(rig.snapshots().size(), 8u);
  const std::string& page_2 = rig.snapshots()[1];
  // Page 2 ends at N200, the last name kept, although 250 files exist; a further PgDn leaves the
  // screen as it is.
  EXPECT_TRUE(shows(page_2, "N101") && shows(page_2, "N200") && !shows(page_2, "N201"));
  EXPECT_FALSE(shows(page_2, "Next Page"));
  EXPECT_EQ(rig.snapshots()[2], page_2);
  EXPECT_TRUE(shows(rig.snapshots()[7], "\nOverwrite existing file  [Y/N] : N"));
  EXPECT_EQ(out.end, ScreenEnd::kContinue);
  EXPECT_EQ(out.d.dlg_name, "N230");
  EXPECT_EQ(out.d.dlg_overwrite, 1);
}

// The first F10 is answered with N, which returns to the dialog with the typed name still in its
// field; the second is answered with Y. The name stays in lower case on screen and is returned in
// upper case.
TEST(DirectoryDialog, AnExistingNameIsReplacedOnlyAfterYes) {
  ProgramRig rig("n005{F10}N{F10}Y");
  make_files(rig.program_folder(), "N", 5, "DBF");
  const DialogOutcome out = run_dialog(rig);
  ASSERT_EQ(rig.snapshots().size(), 8u);
  EXPECT_TRUE(shows(rig.snapshots()[5], "\nOverwrite existing file  [Y/N] : N"));
  EXPECT_FALSE(shows(rig.snapshots()[6], "Overwrite")) << "N redraws the dialog";
  EXPECT_TRUE(shows(rig.snapshots()[6], "Enter name for new Database : n005"));
  EXPECT_TRUE(shows(rig.snapshots()[7], "\nOverwrite existing file  [Y/N] : N"));
  EXPECT_EQ(out.end, ScreenEnd::kContinue);
  // F10 arrives as a NUL followed by "D", so the length must be given. The later Y does not
  // replace it as the key that ended the dialog.
  EXPECT_EQ(out.key, std::string("\0D", 2)) << "F10 ended it";
  EXPECT_EQ(out.d.dlg_name, "N005");
  EXPECT_EQ(out.d.dlg_overwrite, 1);
}

// Each refusal message takes one Enter, and the {#127} after it empties the field. The third
// attempt is therefore an Enter on an empty name, which beeps without a message, and the three
// refusals make three beeps.
TEST(DirectoryDialog, RefusesTheCurrentDatabaseIllegalAndEmptyNames) {
  ProgramRig rig("cur{Enter}{Enter}{#127}my db{Enter}{Enter}{#127}{Enter}ab${Enter}");
  rig.shared.database_name = "CUR";
  std::ofstream(rig.program_folder() / "CUR.DBF") << "x";
  const DialogOutcome out = run_dialog(rig);
  ASSERT_EQ(rig.snapshots().size(), 19u);
  EXPECT_TRUE(shows(rig.snapshots()[4], "\nYou may NOT overwrite Current Database.    Press Enter to Continue"));
  EXPECT_TRUE(shows(rig.snapshots()[12], "\nIllegal Name!         Press Enter to Continue"));
  EXPECT_FALSE(shows(rig.snapshots()[15], "Press Enter")) << "an empty name only beeps";
  EXPECT_EQ(rig.error_beeps(), 3);
  EXPECT_EQ(out.end, ScreenEnd::kContinue);
  EXPECT_EQ(out.d.dlg_name, "AB$");
}

TEST(DirectoryDialog, RefusesADeviceNameBeforeAnythingIsOpened) {
  ProgramRig rig("con{Enter}{Enter}{#127}{#127}{#127}lpt1{Enter}{Enter}{#127}{#127}{#127}{#127}ok{Enter}");
  const DialogOutcome out = run_dialog(rig);
  bool con = false, lpt1 = false;
  // The snapshots are searched as a whole, so this test does not depend on the key at which each
  // message appears. The names are typed in lower case and shown in upper case.
  for (const std::string& shot : rig.snapshots()) {
    con = con || shows(shot, "CON is the name of a DOS device, not of a file!");
    lpt1 = lpt1 || shows(shot, "LPT1 is the name of a DOS device, not of a file!");
  }
  EXPECT_TRUE(con);
  EXPECT_TRUE(lpt1);
  EXPECT_EQ(out.end, ScreenEnd::kContinue);
  EXPECT_EQ(out.d.dlg_name, "OK");
}

TEST(DirectoryDialog, TheCurrentDatabaseNameIsAllowedInAnotherDirectory) {
  ProgramRig rig("CUR{Enter}");
  fs::create_directories(rig.folder('C') / "OTHER");
  rig.shared.database_name = "CUR";
  DirectoryDialog d;
  d.dlg_path = "\\OTHER\\";
  const DialogOutcome out = run_dialog(rig, d);
  EXPECT_EQ(out.end, ScreenEnd::kContinue);
  EXPECT_EQ(out.d.dlg_name, "CUR");
  EXPECT_TRUE(shows(rig.snapshots()[0], "No Database files!"));
  EXPECT_TRUE(shows(rig.snapshots()[0], "Drive/Path : C:\\OTHER\\"));
}

TEST(DirectoryDialog, OtherMasksShowTheirKindAndEscCancels) {
  ProgramRig rig("REPORTS{Esc}");
  std::ofstream(rig.program_folder() / "LETTERS.DOC") << "x";
  DirectoryDialog d;
  d.dlg_mask = "*.DOC";
  d.dlg_kind = "Document";
  d.dlg_kind_title = "D o c u m e n t";
  d.dlg_name = "OLD";
  const DialogOutcome out = run_dialog(rig, d);
  EXPECT_EQ(out.end, ScreenEnd::kBack);
  EXPECT_EQ(out.key, "\x1b");
  // Esc discards the typed REPORTS and leaves the name that was handed in.
  EXPECT_EQ(out.d.dlg_name, "OLD");
  ASSERT_EQ(rig.snapshots().size(), 8u);
  EXPECT_TRUE(shows(rig.snapshots()[0], "C u r r e n t  D o c u m e n t  F i l e s"));
  EXPECT_TRUE(shows(rig.snapshots()[0], "\nLETTERS "));
  EXPECT_TRUE(shows(rig.snapshots()[0], "\nEnter name for Document file: OLD"));
}

TEST(DirectoryDialog, F4MovesToAnotherDriveAndLeavesNoTestFileBehind) {
  ProgramRig rig("{F4}d{Enter}{F10}{Esc}", ProgramRigOptions{{'C', 'D'}});
  std::ofstream(rig.folder('D') / "ONDRIVED.DBF") << "x";
  const DialogOutcome out = run_dialog(rig);
  ASSERT_EQ(rig.snapshots().size(), 5u);
  EXPECT_TRUE(matches_golden(rig.snapshots()[1], "common/drive_selection"));
  EXPECT_TRUE(shows(rig.snapshots()[3], "Drive  : D")) << "the new drive, its directory in the path field";
  EXPECT_TRUE(shows(rig.snapshots()[4], "\nONDRIVED "));
  EXPECT_EQ(out.end, ScreenEnd::kBack);
  // Esc gives up the name but not the move: the drive and path accepted with F10 stay changed
  // although the dialog ends with kBack.
  EXPECT_EQ(out.d.dlg_drive, "D:");
  EXPECT_EQ(out.d.dlg_path, "\\");
  EXPECT_FALSE(fs::exists(rig.folder('D') / "KV.TST"));
}

// The second list of the options names the write-protected drives. A drive that can be read but
// not written must still be accepted, without a beep.
TEST(DirectoryDialog, AWriteProtectedDrivePassesTheCheck) {
  ProgramRig rig("{F4}D{Enter}{F10}{Esc}", ProgramRigOptions{{'C', 'D'}, {'D'}});
  std::ofstream(rig.folder('D') / "READONLY.DBF") << "x";
  const DialogOutcome out = run_dialog(rig);
  ASSERT_EQ(rig.snapshots().size(), 5u);
  EXPECT_TRUE(shows(rig.snapshots()[4], "\nREADONLY "));
  EXPECT_EQ(out.d.dlg_drive, "D:");
  EXPECT_EQ(rig.error_beeps(), 0);
}

TEST(DriveSelection, RefusalsPutBackTheDriveAndPath) {
  struct Case {
    const char* name;
    const char* keys;  // after F4, up to the refusal
    const char* message;
  };
  // An unknown drive letter is refused as soon as Enter leaves its field. A drive that is not
  // ready or a missing directory is noticed at F10, when the place is read.
  const Case cases[] = {
      {"drive not ready", "B{Enter}{F10}", "Error reading drive/path: B:\\"},
      {"missing path", "{Down}\\nowhere{F10}", "Error reading drive/path: C:\\NOWHERE\\"},
      {"unknown drive", "Q{Enter}", "Drive Error  "},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    ProgramRig rig(std::string("{F4}") + t.keys + "{Enter}{Esc}{Esc}", ProgramRigOptions{{'B', 'C'}});
    // The rig has already set up B: as a drive; taking its folder away makes it a drive that is
    // not ready.
    fs::remove_all(rig.folder('B'));
    const DialogOutcome out = run_dialog(rig);
    const std::vector<std::string>& shots = rig.snapshots();
    ASSERT_GE(shots.size(), 4u);
    // Counted from the end because the scripts differ in length. The last three keys are Enter,
    // Esc and Esc, so these snapshots show the refusal, the drive selection again and the dialog
    // behind it.
    const std::string& refusal = shots[shots.size() - 3];
    EXPECT_TRUE(shows(refusal, "\n" + std::string(t.message))) << refusal;
    EXPECT_TRUE(shows(refusal, "\nPress Enter to Continue"));
    const std::string& again = shots[shots.size() - 2];
    EXPECT_TRUE(shows(again, "D r i v e   S e l e c t i o n"));
    EXPECT_TRUE(shows(again, "Drive  : C")) << again;
    EXPECT_TRUE(shows(again, "Path   : \\KORVAN\\"));
    EXPECT_EQ(out.end, ScreenEnd::kBack);
    EXPECT_EQ(out.d.dlg_drive, "C:");
    EXPECT_EQ(out.d.dlg_path, "\\KORVAN\\");
  }
}

TEST(DriveSelection, TheRefusalOfANotReadyDriveOnScreen) {
  ProgramRig rig("{F4}B{Enter}{F10}{Enter}{Esc}{Esc}", ProgramRigOptions{{'B', 'C'}});
  fs::remove_all(rig.folder('B'));
  run_dialog(rig);
  ASSERT_EQ(rig.snapshots().size(), 7u);
  EXPECT_TRUE(matches_golden(rig.snapshots()[4], "common/drive_selection_not_ready"));
  EXPECT_EQ(rig.error_beeps(), 1);
}

// The third option makes a diskette system. F10 first brings the request for a disk, and the
// listing of A: follows after Enter.
TEST(DriveSelection, DisketteSystemsAskForANewDiskInTheProgramDriveFirst) {
  ProgramRig rig("{F4}A{Enter}{F10}{Enter}{Esc}", ProgramRigOptions{{}, {}, true});
  std::ofstream(rig.folder('A') / "ONDISK.DBF") << "x";
  const DialogOutcome out = run_dialog(rig);
  ASSERT_EQ(rig.snapshots().size(), 6u);
  // The message has 28 characters; 52 blanks fill its row of 80, so the next text must start on
  // the row directly below.
  EXPECT_TRUE(shows(rig.snapshots()[4],
                    "\nInsert new disk in drive : A" + std::string(80 - 28, ' ') + "\nPress Enter to Continue"));
  EXPECT_TRUE(shows(rig.snapshots()[5], "\nONDISK "));
  EXPECT_EQ(out.d.dlg_drive, "A:");
}

}  // namespace
}  // namespace kv::test
