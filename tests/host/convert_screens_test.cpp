// `korvane convert` writes what the screens write: the same database exported through KVEXPORT
// driven by keys and through the command with the same choices gives the same bytes, and a foreign
// file imported through KVIMPORT and through the command gives the same database file.
#include <gtest/gtest.h>

#include <iterator>
#include <sstream>

#include "tests/export/export_rig.h"
#include "tests/export/export_samples.h"
#include "tests/host/convert_support.h"
#include "tests/import/import_rig.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

// One export told twice: as keys for the screens and as arguments for the command. Both must ask
// for the same thing, or the byte comparison fails for a reason that lies in the table.
struct ExportCase {
  const char* what;
  std::string keys;               // KVEXPORT from its menu to the main menu
  // Names are split at blanks, so an export of several files would list them all here.
  std::string written;            // the file the export writes in C:\DATA
  std::vector<std::string> args;  // the command's choices
  std::string index;              // an index BYNAME on UPPER(NAME), primary, when set
};

// Records 4 and 9 are deleted.
void BuildPeople(ExportRig& rig, bool with_index) {
  rig.Build("PEOPLE", kPeople, PeopleRows(12), {4, 9});
  // The key begins with the city in capitals, which is why the key range case is bounded by ROME
  // and ROMEP3 although the records say Rome.
  if (with_index) rig.AddIndex("PEOPLE", "BYNAME", "UPPER(CITY)+NAME");
  // The vectors are spelled out because a bare braced list cannot stand in a conditional
  // expression. The last argument is 1 with the index open and 0 without one.
  rig.Open("PEOPLE", with_index ? std::vector<std::string>{"BYNAME"} : std::vector<std::string>{}, with_index ? 1 : 0);
}

TEST(ConvertLikeTheScreens, ExportsEqualKvexportByteForByte) {
  // Every case gives --to, so the format never rests on the output's extension. Records 3 to 7
  // span the deleted record 4, so that case tests the range and the deleted choice together.
  const ExportCase cases[] = {
      {"delimited, defaults", kDefaultExport, "PEOPLE.ASC", {"--to", "csv"}, ""},
      {"delimited: no quotes, no names, semicolons",
       "C{Enter}{F10}{F3}{F10};{Down}N{Down}N{Tab}{Tab};{F10}{Enter}",
       "PEOPLE.ASC",
       {"--to", "csv", "--separator", ";", "--no-quotes", "--no-names", "--record-separator", ";"},
       ""},
      {"delimited: texts keep their blanks, date separator set by the shared block",
       "C{Enter}{F10}{F3}{F10}{Down}{Down}{Down}n{F10}{Enter}",
       "PEOPLE.ASC",
       {"--to", "csv", "--keep-blanks"},
       ""},
      {"delimited: records 3 to 7, deleted left out",
       "C{Enter}N{Enter}{Enter}3{Enter}7{F10}{F3}{F10}{F10}{Enter}",
       "PEOPLE.ASC",
       {"--to", "csv", "--records", "3-7", "--deleted", "leave-out"},
       ""},
      {"delimited: deleted only",
       "C{Enter}d{F10}{F3}{F10}{F10}{Enter}",
       "PEOPLE.ASC",
       {"--to", "csv", "--deleted", "only"},
       ""},
      {"delimited: two fields",
       "C{Enter}{F10}{Enter}{Down}{Enter}{F10}{F10}{Enter}",
       "PEOPLE.ASC",
       {"--to", "csv", "--fields", "name,age"},
       ""},
      {"delimited in index order", kDefaultExport, "PEOPLE.ASC", {"--to", "csv", "--index", "BYNAME"}, "BYNAME"},
      {"delimited, an index range by key values",
       "C{Enter}{Enter}{Enter}ROME{Enter}ROMEP3{F10}{F3}{F10}{F10}{Enter}",
       "PEOPLE.ASC",
       {"--to", "csv", "--index", "BYNAME", "--start-key", "ROME", "--end-key", "ROMEP3"},
       "BYNAME"},
      {"1-2-3 version 1", "LA{Enter}{F10}{F3}{F10}{Enter}", "PEOPLE.WKS", {"--to", "wks"}, ""},
      {"1-2-3 version 2", "LB{Enter}{F10}{F3}{F10}{Enter}", "PEOPLE.WK1", {"--to", "wk1"}, ""},
      {"Symphony 1.01", "LC{Enter}{F10}{F3}{F10}{Enter}", "PEOPLE.WRK", {"--to", "wrk"}, ""},
      {"Symphony 1.1, deleted left out, in index order",
       "LD{Enter}N{F10}{F3}{F10}{Enter}",
       "PEOPLE.WR1",
       {"--to", "wr1", "--deleted", "leave-out", "--index", "byname"},
       "BYNAME"},
      {"dBase II", "D{Enter}{F10}{F3}{F10}{Enter}", "DB2PEOPL.DBF", {"--to", "dbase2"}, ""},
      {"dBase II, deleted only (the count pass)",
       "D{Enter}d{F10}{F3}{F10}{Enter}",
       "DB2PEOPL.DBF",
       {"--to", "dbase2", "--deleted", "only"},
       ""},
  };
  for (const ExportCase& c : cases) {
    SCOPED_TRACE(c.what);
    ExportRig rig(c.keys);
    BuildPeople(rig, !c.index.empty());
    rig.Run();
    // The keys must bring the export back to the main menu. A script that stops elsewhere shows
    // its screen here instead of failing later on a missing file.
    ASSERT_EQ(rig.main_menu_starts, 1) << rig.screen();

    TempDir folder;
    fs::copy_file(rig.data_file("PEOPLE.DBF"), folder.path() / "people.dbf");
    // The cases ask for BYNAME and byname while the file is ByName.ndx, so where the file system
    // tells case apart the command has to match the name without regard to it.
    if (!c.index.empty()) fs::copy_file(rig.data_file("BYNAME.NDX"), folder.path() / "ByName.ndx");
    std::vector<std::string> args = c.args;
    std::istringstream written(c.written);
    const std::string first = *std::istream_iterator<std::string>(written);
    const bool pellmark = c.written.find(' ') != std::string::npos;
    args.insert(args.end(), {"@people.dbf", "@" + (pellmark ? first.substr(0, 6) : first)});
    const ConvertRun run = Convert(folder.path(), args);
    ASSERT_EQ(run.status, 0) << run.err;
    // Reading the first name has used up the stream, so the loop needs a new one to start from the
    // first name again.
    written = std::istringstream(c.written);
    for (auto file = std::istream_iterator<std::string>(written); file != std::istream_iterator<std::string>();
         ++file) {
      const std::string screens = rig.Output(*file);
      // ReadFile gives an empty text for a file that is not there, so without this check two
      // missing outputs could pass as equal.
      ASSERT_FALSE(screens.empty()) << *file;
      EXPECT_EQ(ReadFile(folder.path() / *file), screens) << *file;
    }
    // Looks at c.args and not args, which by now ends with the file names. Equal bytes alone would
    // also pass if both sides ignored the range, so the content is checked too.
    if (c.args.back() == "ROMEP3") {  // the key range holds the Rome records only
      EXPECT_EQ(ReadFile(folder.path() / first).find("Oslo"), std::string::npos);
      EXPECT_NE(ReadFile(folder.path() / first).find("Rome"), std::string::npos);
    }
  }
}

TEST(ConvertLikeTheScreens, MemoTextsFromTheDbtBesideTheDatabase) {
  // F3 selects the text field, Down and Enter the memo field; the command takes every field.
  ExportRig rig("C{Enter}{F10}{F3}{Down}{Enter}{F10}{F10}{Enter}");
  // The memos are written first because the rows below store the values WriteMemos returns.
  // Quotes, a line break and a comma in the texts exercise the quoting; Cy's ten blanks stand for
  // no memo.
  const std::vector<std::string> blocks =
      rig.WriteMemos("NOTES", {"Call on \"Mondays\"", "First line\r\nsecond, line"});
  rig.Build("NOTES", {{"NAME", 'C', 5}, {"NOTE", 'M', 10}},
            {{"Ann", blocks[0]}, {"Bob", blocks[1]}, {"Cy", "          "}});
  rig.Open("NOTES");
  rig.Run();
  const std::string screens = rig.Output("NOTES.ASC");
  // Shows that the text of the memo was exported, and not just the block value held in the record.
  ASSERT_NE(screens.find("second, line"), std::string::npos) << screens;

  TempDir folder;
  fs::copy_file(rig.data_file("NOTES.DBF"), folder.path() / "notes.dbf");
  // The command line names only notes.dbf, so the memo file has to lie beside it under the same
  // base name.
  fs::copy_file(rig.data_file("NOTES.DBT"), folder.path() / "notes.dbt");
  const ConvertRun run = Convert(folder.path(), {"@notes.dbf", "@notes.csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(folder.path() / "notes.csv"), screens);
}

TEST(ConvertLikeTheScreens, TextFilesInTheCharacterSetAsked) {
  // Each pair joins the setting the screens use with the --charset name that must mean the same.
  const std::pair<int16_t, const char*> sets[] = {{common::kTextUtf8, "utf8"}, {common::kTextUtf8WithMark, "utf8bom"}};
  for (const auto& [charset, name] : sets) {
    ExportRig rig(kDefaultExport);
    rig.shared.text_charset = charset;
    // Code page 437 bytes: 82 is é and 9C is £. In UTF-8 é becomes C3 A9, which the check below
    // looks for, so bytes passed through unchanged would fail.
    rig.Build("CAFE", {{"NAME", 'C', 8}}, {{"Caf\x82 \x9c"}});
    rig.Open("CAFE");
    rig.Run();
    const std::string screens = rig.Output("CAFE.ASC");
    ASSERT_NE(screens.find("Caf\xC3\xA9"), std::string::npos) << screens;

    TempDir folder;
    fs::copy_file(rig.data_file("CAFE.DBF"), folder.path() / "cafe.dbf");
    const ConvertRun run = Convert(folder.path(), {"--charset", name, "@cafe.dbf", "@cafe.csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFile(folder.path() / "cafe.csv"), screens) << name;
    // and back: the UTF-8 file is read as code page 437 again
    ASSERT_EQ(Convert(folder.path(), {"@cafe.csv", "@back.dbf"}).status, 0);
    // Writing with --charset 437 gives the database's own bytes, which can be compared with the 82
    // and 9C the test began with.
    ASSERT_EQ(Convert(folder.path(), {"--charset", "437", "@back.dbf", "@back.csv"}).status, 0);
    EXPECT_NE(ReadFile(folder.path() / "back.csv").find("Caf\x82 \x9c"), std::string::npos) << name;
  }
}

// One import told twice, as in ExportCase. The source is first made by the command from
// kPeopleCsv, unless it is PEOPLE.ASC itself, and both sides then read the same bytes.
struct ImportCase {
  const char* what;
  std::string source;             // the source as the command names it, made from kPeopleCsv
  std::vector<std::string> make;  // the command's choices that make it
  std::string keys;               // KVIMPORT from its menu to the main menu
  std::vector<std::string> args;  // the command's choices for the same import
  // Needed when a format spreads over several files: the Pellmark case names its source PEOPLE but
  // has three .DTA files to copy.
  std::string files = {};         // the source's files, when not `source` alone
};

// Rows chosen for the awkward values: doubled quotes, a comma inside quotes, empty cells, a
// negative number, 1e3, and 02/30/1988, a day that does not exist. The last record starts with
// Name, the same word as the name row, so a reader must not take it for a second one.
const std::string kPeopleCsv =
    "Name,Age,Born,Paid,Note\r\n"
    "\"Ann, the 1st\",41.25,12/03/1985,T,\"say \"\"hi\"\"\"\r\n"
    "Bob,7,,F,\r\n"
    ",-3.5,01/02/2000,,plain\r\n"
    "Name,1e3,02/30/1988,y,\"a,b\"\r\n";

TEST(ConvertLikeTheScreens, ImportsEqualKvimportByteForByte) {
  // Sources without an extension, and the dBase II file that ends in .DBF, are given --from. Table
  // columns are start:width: 1:5 covers columns 1 to 5, so the next field starts at 6, just as the
  // keys enter 5, 6 and 4.
  const ImportCase cases[] = {
      {"delimited, defaults", "PEOPLE.ASC", {}, "C{F10}{Enter}{F10}{F10}{Enter}{Enter}", {}},
      {"delimited, no examination, 3 decimals",
       "PEOPLE.ASC",
       {},
       "C{F10}{Enter}{Down}N{Down}{Down}3{F10}{F10}{Enter}{Enter}",
       {"--no-examine", "--decimals", "3"}},
      {"delimited, names are data",
       "PEOPLE.ASC",
       {},
       "C{F10}{Enter}{Down}{Down}N{F10}{F10}{Enter}{Enter}",
       {"--no-names"}},
      {"1-2-3 version 2", "PEOPLE.WK1", {"--to", "wk1"}, "LB{F10}{Enter}{F10}{F10}{Enter}{Enter}", {}},
      {"1-2-3 version 1, no examination",
       "PEOPLE.WKS",
       {"--to", "wks"},
       "LA{F10}{Enter}{Down}N{F10}{F10}{Enter}{Enter}",
       {"--no-examine"}},
      {"dBase II", "PEOPLE.DBF", {"--to", "dbase2"}, "D{F10}PEOPLE{Enter}{F10}{Enter}{Enter}", {"--from", "dbase2"}},
      {"SYLK", "PEOPLE.SLK", {"--to", "slk"}, "S{F10}{Enter}{F10}{F10}{Enter}{Enter}", {}},
      {"DIF, names are data", "PEOPLE.DIF", {"--to", "dif"}, "V{F10}{Enter}N{F10}{F10}{Enter}{Enter}", {"--no-names"}},
      {"Table ASCII at given columns",
       "PEOPLE.TBL",
       {"--to", "tbl"},
       "T{F10}{Enter}N{Enter}2{F10}{Tab}5{Enter}6{Enter}4{F10}{F10}{Enter}{Enter}",
       {"--no-names", "--columns", "1:5,6:4"}},
      {"PFS, a field made a date",
       "PEOPLE",
       {"--to", "pfs"},
       "P{F10}{Enter}{Down}{Down}{Tab}{Tab}D{Enter}{F10}{Enter}{Enter}",
       {"--from", "pfs", "--types", "born=d"}},
      {"Pellmark II",
       "PEOPLE",
       {"--to", "pellmark"},
       "AB{F10}{Enter}{F10}{Enter}{Enter}",
       {"--from", "pellmark"},
       "PEOPLEHD.DTA PEOPLEIX.DTA PEOPLEDR.DTA"},
  };
  for (const ImportCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir folder;
    WriteFile(folder.path() / "PEOPLE.ASC", kPeopleCsv);
    if (c.source != "PEOPLE.ASC") {
      std::vector<std::string> make = c.make;
      make.insert(make.end(), {"@PEOPLE.ASC", "@" + c.source});
      const ConvertRun made = Convert(folder.path(), make);
      ASSERT_EQ(made.status, 0) << made.err;
    }
    ImportRig rig(c.keys);
    std::istringstream files(c.files.empty() ? c.source : c.files);
    for (auto file = std::istream_iterator<std::string>(files); file != std::istream_iterator<std::string>(); ++file) {
      // The files must be in the rig's data folder before run(), since the keys pick the source
      // there.
      rig.write_data(*file, ReadFile(folder.path() / *file));
    }
    rig.run();
    // A dBase II source already holds the name PEOPLE.DBF, so the imported database is read as
    // PEOPLEA.DBF in that case.
    const std::string dbf = c.source == "PEOPLE.DBF" ? "PEOPLEA.DBF" : "PEOPLE.DBF";
    const std::string screens = rig.read_data(dbf);
    ASSERT_FALSE(screens.empty()) << rig.final_screen();

    std::vector<std::string> args = c.args;
    // new.dbf is the name of no source, so the dBase II case does not ask the command to write
    // over its own input.
    args.insert(args.end(), {"@" + c.source, "@new.dbf"});
    const ConvertRun run = Convert(folder.path(), args);
    ASSERT_EQ(run.status, 0) << run.err;
    // A database header holds the date of its last change, so equal bytes also depend on Convert
    // passing the same day as the rig's clock.
    EXPECT_EQ(ReadFile(folder.path() / "new.dbf"), screens);
  }
}

}  // namespace
}  // namespace kv::test
