// Whole exports through KVEXPORT's screens, driven by key scripts: the files they write byte for
// byte, the record-number ranges and deleted modes, Esc during the transfer, the settings screen, and
// the ways back to the main menu.
#include <gtest/gtest.h>

#include "tests/export/export_samples.h"
#include "tests/support/golden.h"

namespace kv::test {
namespace {

// Runs complete exports from scripted keys and checks what they leave behind: the bytes of the
// .ASC file, the screens and the shared block. A test gives the keys first, then builds the
// database, opens it and only then runs the program, because Run works on what Build and Open have
// set up. A snapshot is kept at each wait for a key, so in a script without {Poll} snapshot i
// shows the screen just before key i, counted from 0. One key more or less therefore shifts all
// later screens.
bool ScreenHas(const std::string& snapshot, const std::string& text) {
  return snapshot.find(text) != std::string::npos;
}

// The Part's example: abc, xy and 12 with the defaults, after the name line.
TEST(ExportFlow, DefaultSettingsWriteQuotedTextsBareNumbersAndTrailingSeparators) {
  ExportRig rig(kDefaultExport);
  // N is stored right-aligned in its 4 columns, as two blanks and 12, and must come out as a bare
  // 12. The field separator follows the last field too, then come the record separator and CR LF,
  // hence the two commas at each line end.
  rig.Build("SAMPLE", {{"A", 'C', 6}, {"B", 'C', 4}, {"N", 'N', 4}}, {{"abc", "xy", "12"}});
  rig.Open("SAMPLE");
  rig.Run();
  EXPECT_EQ(rig.Output("SAMPLE.ASC"), "\"A\",\"B\",\"N\",,\r\n\"abc\",\"xy\",12,,\r\n");
  EXPECT_EQ(rig.main_menu_starts, 1);
  EXPECT_EQ(rig.shared.menu_request, 0);
}

TEST(ExportFlow, ScreensOfADefaultExportMatchTheirSnapshots) {
  ExportRig rig(kDefaultExport);
  rig.Build("PEOPLE", kPeople, PeopleRows(12));
  rig.Open("PEOPLE");
  rig.Run();
  // An assertion rather than an expectation, because the lines below index into the list and would
  // read past its end if a screen were missing.
  ASSERT_EQ(rig.snapshots().size(), 7u);
  EXPECT_TRUE(matches_golden(rig.snapshots()[0], "export/menu"));
  EXPECT_TRUE(matches_golden(rig.snapshots()[1], "export/file_dialog"));
  EXPECT_TRUE(matches_golden(rig.snapshots()[2], "export/range_record_numbers"));
  EXPECT_TRUE(matches_golden(rig.snapshots()[4], "export/fields_all_selected"));
  EXPECT_TRUE(matches_golden(rig.snapshots()[5], "export/ascii_settings"));
  EXPECT_TRUE(matches_golden(rig.snapshots()[6], "export/transfer_complete"));
  EXPECT_EQ(rig.Output("PEOPLE.ASC"), PeopleFile(Records(1, 12)));
}

struct RangeCase {
  const char* what;
  std::string range_keys;  // on the Range screen, from the Mode field to F10
  std::vector<int> expected;
};

TEST(ExportFlow, RecordNumberRangesAndDeletedModes) {
  // Record 12 is both deleted and last, so a walk that leaves out deleted records must still stop
  // there although it writes nothing for it.
  const std::set<int> deleted = {4, 12};
  // The first {Enter} leaves the mode, the second the direction, and the next entries are start
  // and end; a typed number replaces the one already shown. With mode N an end that lies behind
  // the start doesn't stop the walk: 10 to 3 forward runs on to record 12, which is deleted, and
  // so writes 10 and 11.
  const RangeCase cases[] = {
      {"all records", "{F10}", Records(1, 12)},
      {"forward 3 to 7", "{Enter}{Enter}3{Enter}7{F10}", Records(3, 7)},
      {"reverse 10 down to 3", "{Enter}R{Enter}10{Enter}3{F10}", Records(10, 3)},
      {"reverse, whole file", "{Enter}R{F10}", Records(12, 1)},
      {"not deleted: the deleted last record ends the walk", "N{F10}", {1, 2, 3, 5, 6, 7, 8, 9, 10, 11}},
      {"deleted only", "d{F10}", {4, 12}},
      {"not deleted, end before start: on to the last record", "N{Enter}{Enter}10{Enter}3{F10}", {10, 11}},
      {"not deleted, reverse past the start: down to record 1", "N{Enter}R{Enter}2{Enter}9{F10}", {2, 1}},
      {"a number above 65535 is taken as 65535; the walk still ends at the last record",
       "{Enter}{Enter}11{Enter}99999{F10}",
       {11, 12}},
  };
  for (const RangeCase& c : cases) {
    // The keys before the range answer the menu and the file dialog. Those after it select all
    // fields, accept the fields, accept the settings and close the final screen.
    ExportRig rig("C{Enter}" + c.range_keys + "{F3}{F10}{F10}{Enter}");
    rig.Build("PEOPLE", kPeople, PeopleRows(12), deleted);
    rig.Open("PEOPLE");
    rig.Run();
    EXPECT_EQ(rig.Output("PEOPLE.ASC"), PeopleFile(c.expected)) << c.what;
    EXPECT_EQ(rig.main_menu_starts, 1) << c.what;
  }
}

TEST(ExportFlow, RefusedRangeEntriesBeepAndAreAskedAgain) {
  // "X" for the mode and "Q" for the direction are refused; 0 as a record number too.
  ExportRig rig("C{Enter}X{Enter}A{Enter}Q{Enter}F{Enter}0{Enter}5{Enter}{Enter}{F10}{F3}{F10}{F10}{Enter}");
  // A refused entry leaves the cursor in its field, so the next entry answers the same question.
  // If X, Q or 0 were let through, the later keys would land in the wrong fields. The end is left
  // at its preset, the last record, so start 5 gives 5 and 6.
  rig.Build("PEOPLE", kPeople, PeopleRows(6));
  rig.Open("PEOPLE");
  rig.Run();
  EXPECT_EQ(rig.Output("PEOPLE.ASC"), PeopleFile({5, 6}));
}

TEST(ExportFlow, EndBeforeStartWarnsAndWithModeAllGoesBackToTheFileDialog) {
  ExportRig rig("C{Enter}{Enter}{Enter}10{Enter}3{Enter}{F10}{Esc}{Esc}");
  rig.Build("PEOPLE", kPeople, PeopleRows(12));
  rig.Open("PEOPLE");
  rig.Run();
  const auto& s = rig.snapshots();
  // One snapshot per key: C, Enter, Enter, Enter, 1, 0, Enter, 3, Enter, F10, Esc, Esc.
  ASSERT_EQ(s.size(), 12u);
  // Snapshot 7 is taken before the 3 is typed; snapshot 9 comes after the Enter that completes it,
  // when the end has become 3.
  EXPECT_FALSE(ScreenHas(s[7], "Warning:"));  // start 10, end 12
  EXPECT_TRUE(ScreenHas(s[9], "    Warning:  Ending value will not be reached !"));
  EXPECT_TRUE(ScreenHas(s[10], "C u r r e n t   A S C I I   F i l e s"));  // no message in between
  // With mode All the unreachable end stops the export before a file exists, unlike mode N, where
  // the same range 10 to 3 is exported up to the last record.
  EXPECT_FALSE(rig.OutputExists("PEOPLE.ASC"));
  EXPECT_EQ(rig.main_menu_starts, 1);
  EXPECT_EQ(rig.shared.menu_request, 0);
}

TEST(ExportFlow, EscDuringTheTransferKeepsTheRecordsWritten) {
  // The first two status checks find other keys (discarded); the third finds Esc.
  ExportRig rig("C{Enter}{F10}{F3}{F10}{F10}{Poll}x{Poll}y{Poll}{Esc}{Enter}");
  rig.Build("PEOPLE", kPeople, PeopleRows(30));
  rig.Open("PEOPLE");
  rig.Run();
  // Three checks but two records: the check that finds Esc comes before record 3 is written, so
  // the file ends with a whole line.
  EXPECT_EQ(rig.Output("PEOPLE.ASC"), PeopleFile({1, 2}));
  EXPECT_EQ(rig.main_menu_starts, 1);
  EXPECT_EQ(rig.shared.menu_request, 0);
  // Nothing left over means that x and y were swallowed by the checks and that the final screen
  // still waited for its Enter after the Esc.
  EXPECT_EQ(rig.keys_left(), 0u);
}

TEST(ExportFlow, SettingsScreenSeparatorsAndSuppressOff) {
  struct Case {
    const char* what;
    // Typed from the first field of the settings screen, the field separator. Below it come
    // quotes, names, suppress and the record separator; {Up} from the first field wraps round to
    // the last.
    std::string settings_keys;
    std::string expected;
  };
  // Each line is built as field, field separator, and so on, then record separator and CR LF. With
  // a tab as field separator a line thus ends in tab, comma, CR LF; with an empty one only the
  // record separator's comma is left. Quotes inside a text are doubled only while texts are
  // quoted: a"b stays as it is in the case without quotes.
  const Case cases[] = {
      {"tab separators with quotes", "^I{F10}",
       "\"NAME\"\t\"AMOUNT\"\t,\r\n\"abc\"\t12.50\t,\r\n\"a\"\"b\"\t-3.00\t,\r\n"},
      {"record separator ^M: lines end in CR LF only", "{Up}^M{F10}",
       "\"NAME\",\"AMOUNT\",\r\n\"abc\",12.50,\r\n\"a\"\"b\",-3.00,\r\n"},
      {"suppress off: names padded to 10, texts to their width", "{Down}{Down}{Down}n{F10}",
       "\"NAME      \",\"AMOUNT    \",,\r\n\"abc   \",12.50,,\r\n\"a\"\"b   \",-3.00,,\r\n"},
      {"no quotes, no names, semicolons", ";{Down}N{Down}N{Tab}{Tab};{F10}", "abc;12.50;;\r\na\"b;-3.00;;\r\n"},
      {"an empty separator entry means none; Y/N refuse other letters",
       "{Del}{Del}{Enter}X{Enter}{Enter}{Enter}{Enter}{Enter}{F10}",
       "\"NAME\"\"AMOUNT\",\r\n\"abc\"12.50,\r\n\"a\"\"b\"-3.00,\r\n"},
  };
  for (const Case& c : cases) {
    ExportRig rig("C{Enter}{F10}{F3}{F10}" + c.settings_keys + "{Enter}");
    // The first amount fills its 7 columns with leading blanks; they are dropped in all cases,
    // even with suppress off, where only names and texts keep their padding.
    rig.Build("SAMPLE", {{"NAME", 'C', 6}, {"AMOUNT", 'N', 7, 2}}, {{"abc", "  12.50"}, {"a\"b", "-3.00"}});
    rig.Open("SAMPLE");
    rig.Run();
    EXPECT_EQ(rig.Output("SAMPLE.ASC"), c.expected) << c.what;
  }
}

TEST(ExportFlow, EscStepsBackOneScreenAtATime) {
  // settings -> fields -> Range -> file dialog -> menu -> main menu
  ExportRig rig("C{Enter}{F10}{F3}{F10}{Esc}{Esc}{Esc}{Esc}{Esc}");
  rig.Build("PEOPLE", kPeople, PeopleRows(3));
  rig.Open("PEOPLE");
  rig.Run();
  const auto& s = rig.snapshots();
  const std::vector<std::string> titles = {"D a t a   E x p o r t   M e n u",
                                           "C u r r e n t   A S C I I",
                                           "R a n g e",
                                           "F i e l d   S e l e c t i o n",
                                           "F i e l d   S e l e c t i o n",
                                           "A S C I I   F i l e   S e t t i n g s",
                                           "F i e l d   S e l e c t i o n",
                                           "R a n g e",
                                           "C u r r e n t   A S C I I",
                                           "D a t a   E x p o r t   M e n u"};
  // Ten keys give ten screens. The field screen appears twice in a row because F3 selects fields
  // without leaving it.
  ASSERT_EQ(s.size(), titles.size());
  for (size_t i = 0; i < titles.size(); ++i) EXPECT_TRUE(ScreenHas(s[i], titles[i])) << i << "\n" << s[i];
  EXPECT_FALSE(rig.OutputExists("PEOPLE.ASC"));
  EXPECT_EQ(rig.main_menu_starts, 1);
  EXPECT_EQ(rig.shared.menu_request, 0);
}

TEST(ExportFlow, QuitKeyLeavesWithMenuRequestOne) {
  ExportRig rig("C{Enter}{F10}{Alt-F10}");
  rig.Build("PEOPLE", kPeople, PeopleRows(3));
  rig.Open("PEOPLE");
  rig.Run();
  EXPECT_EQ(rig.main_menu_starts, 1);
  // This is what sets the quit key apart from Esc: both start the main menu, but stepping back
  // with Esc leaves the request at 0.
  EXPECT_EQ(rig.shared.menu_request, 1);
  EXPECT_FALSE(rig.OutputExists("PEOPLE.ASC"));
}

TEST(ExportFlow, EmptyDatabaseGivesTheErrorScreenAndTheMainMenu) {
  ExportRig rig("T{Enter}");
  rig.Build("EMPTY", kPeople, {});
  rig.Open("EMPTY");
  rig.Run();
  // Only the menu and the error screen: the empty database is noticed before the file dialog is
  // shown.
  ASSERT_EQ(rig.snapshots().size(), 2u);
  EXPECT_TRUE(matches_golden(rig.snapshots()[1], "export/database_empty"));
  EXPECT_EQ(rig.main_menu_starts, 1);
}

TEST(ExportFlow, DisketteSystemAsksForTheDisksAroundTheTransfer) {
  ExportRig rig("C{Enter}{Enter}{F10}{F3}{F10}{F10}{Enter}{Enter}", ExportRigOptions{{'A', 'C'}, {}, std::nullopt});
  rig.Build("PEOPLE", kPeople, PeopleRows(2));
  rig.Open("PEOPLE");
  // These come after Open because they only redirect the program and output folders to the
  // diskette; the database itself was built on C: and stays open from there.
  rig.shared.program_drive = "A:";
  rig.shared.program_path = "\\";
  rig.shared.hard_disk = 0;
  rig.shared.data_drive = "A:";
  rig.shared.data_path = "\\";
  // The export starts KVMAIN from the program drive, now A:, so the program file has to be there
  // as well.
  std::filesystem::copy_file(rig.folder('C') / "KORVAN" / "KVMAIN.EXE", rig.folder('A') / "KVMAIN.EXE");
  rig.Run();
  const auto& s = rig.snapshots();
  // Two more waits than in an export without disk prompts: one before the Range screen, one after
  // the final screen. The extra {Enter} keys in the script answer them.
  ASSERT_EQ(s.size(), 9u);
  EXPECT_TRUE(ScreenHas(s[2], "Make sure ASC file disk is in drive A:"));
  EXPECT_TRUE(ScreenHas(s[7], "Records exported: 2"));
  EXPECT_TRUE(ScreenHas(s[8], "         Please put PROGRAM disk in drive A:"));
  EXPECT_EQ(rig.Output("PEOPLE.ASC", 'A', ""), PeopleFile({1, 2}));
  EXPECT_EQ(rig.main_menu_starts, 1);
}

}  // namespace
}  // namespace kv::test
