// `korvane convert` over several files and its faults: a damaged file is named with its reason and
// the others still convert (exit 1), nothing half-written appears under an output's name, a file
// that was there stays when its conversion fails, and usage errors exit 2 before anything is read.
#include <gtest/gtest.h>

#include "tests/host/convert_support.h"
#include "tests/support/temp_pc.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

// Two records under a name row. The comma in "B, c" sits inside quotes, so a reader that split
// there would find three cells in a two-column file.
const std::string kGood = "Name,Amount\r\nAnn,12.5\r\n\"B, c\",-3\r\n";

// The files of `folder`, sorted.
std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  // Folders are listed too, by bare name. The iterator promises no order, so the sort below is
  // what lets the tests compare whole lists.
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ConvertBatch, ADamagedFileIsNamedAndTheOthersConvert) {
  TempDir in, out;
  WriteFile(in.path() / "first.csv", kGood);
  WriteFile(in.path() / "broken.wk1", "junk\n");
  // One row more than kGood: 2 + 1 = 3 records, the count looked for in the summary line of
  // last.dbf.
  WriteFile(in.path() / "last.csv", kGood + "Di,4\r\n");
  // The damaged file stands between two good ones, so last.dbf appears only if the run goes on
  // after the fault. The output folder carries no "@", because Convert would then look for it
  // under in.path().
  const ConvertRun run =
      Convert(in.path(), {"--to", "dbf", "@first.csv", "@broken.wk1", "@last.csv", out.path().string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("broken.wk1: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Worksheet"), std::string::npos) << run.err;
  // Comparing the whole listing also rules out a broken.dbf and a leftover under another name.
  EXPECT_EQ(FilesIn(out.path()), (std::vector<std::string>{"first.dbf", "last.dbf"}));
  EXPECT_NE(run.out.find("first.csv -> "), std::string::npos);
  EXPECT_NE(run.out.find("last.dbf: 3 records read, 3 written, 0 left out"), std::string::npos) << run.out;
}

TEST(ConvertBatch, ADamagedInputOfEachFormatIsNamedWithThePackagesMessage) {
  // Each pair is a --from name and a part of the message expected for it; --from sends the same
  // bytes to a different reader each time.
  const std::pair<const char*, const char*> cases[] = {
      {"dbf", "Data File: Invalid"},         {"wk1", "Error in Worksheet file"}, {"slk", "is not a valid SLK file"},
      {"dbase2", "Not a dBase II database"}, {"pfs", "not found or corrupt"},
  };
  std::string garbage(300, '\0');
  // A formula instead of random bytes keeps every run the same: i = 0, 1, 2 give 13, 151, 38. The
  // pattern starts again after 251 bytes.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 7919 + 13) % 251);
  for (const auto& [format, message] : cases) {
    TempDir folder;
    WriteFile(folder.path() / "damaged.in", garbage);
    const ConvertRun run = Convert(folder.path(), {"--from", format, "--to", "csv", "@damaged.in", "@out.csv"});
    EXPECT_EQ(run.status, 1) << format;
    EXPECT_NE(run.err.find("damaged.in: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("SOURCE"), std::string::npos) << run.err;  // the user's name, not the hidden PC's
    EXPECT_FALSE(fs::exists(folder.path() / "out.csv")) << format;
  }
}

TEST(ConvertBatch, TheSummaryCountsWhatWasLeftOutAndReplaced) {
  TempDir folder;
  std::string csv = "A,B\r\n";
  for (int i = 1; i <= 2100; ++i) csv += "x" + std::to_string(i) + "," + std::to_string(i) + "\r\n";
  WriteFile(folder.path() / "a.csv", csv);
  // The first two cases below read a.dbf, so the test stops here when it cannot be made.
  ASSERT_EQ(Convert(folder.path(), {"@a.csv", "@a.dbf"}).status, 0);
  WriteFile(folder.path() / "u.csv",
            "Name\r\nCaf\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD\r\n");  // é, then € and 中 that 437 lacks
  // Written and left out must add up to the records read: 2,048 + 52 = 2,100, and 5-10 counts both
  // ends, so 6 + 2,094 = 2,100. Replacements are counted in characters, not bytes: € and 中 take
  // six bytes in UTF-8 but count as 2. A line break in an expected text ties the note below the
  // summary to it.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"@a.dbf", "@a.wk1"},
       "2,100 records read, 2,048 written, 52 left out, 0 characters replaced\n  Written 2,048, left out 52"},
      {{"--records", "5-10", "@a.dbf", "@b.csv"}, "2,100 records read, 6 written, 2,094 left out, 0 characters"},
      {{"@u.csv", "@u.dbf"},
       "1 records read, 1 written, 0 left out, 2 characters replaced\n  2 characters of the UTF-8"},
  };
  for (const auto& [args, summary] : cases) {
    const ConvertRun run = Convert(folder.path(), args);
    // Records left out and characters replaced are reported but are no failure, so the status
    // stays 0.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(summary), std::string::npos) << run.out;
  }
}

TEST(ConvertBatch, AFailedConversionKeepsTheFileThatWasThere) {
  TempDir folder;
  WriteFile(folder.path() / "sheet.wk1", "not a worksheet at all");
  WriteFile(folder.path() / "sheet.csv", "kept");
  const ConvertRun run = Convert(folder.path(), {"@sheet.wk1", "@sheet.csv"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(ReadFile(folder.path() / "sheet.csv"), "kept");
  // The exact listing shows that the failed run left no temporary file beside the two that were
  // there.
  EXPECT_EQ(FilesIn(folder.path()), (std::vector<std::string>{"sheet.csv", "sheet.wk1"}));
}

TEST(ConvertBatch, AnInputIsNeverWritten) {
  TempDir folder;
  WriteFile(folder.path() / "a.csv", kGood);
  ASSERT_EQ(Convert(folder.path(), {"@a.csv", "@a.dbf"}).status, 0);
  // Taken between the conversions, because a.dbf is the output of the first and the input of the
  // second.
  const std::string dbf = ReadFile(folder.path() / "a.dbf");
  ASSERT_EQ(Convert(folder.path(), {"@a.dbf", "@b.csv"}).status, 0);
  EXPECT_EQ(ReadFile(folder.path() / "a.dbf"), dbf);
  EXPECT_EQ(ReadFile(folder.path() / "a.csv"), kGood);
}

// One faulty command line, in the "@" form Convert takes, and a part of the message it must print
// on the error stream.
struct UsageCase {
  std::vector<std::string> args;
  std::string message_part;
};

TEST(ConvertBatch, UsageErrorsExitTwoAndConvertNothing) {
  // Several cases sit just past a limit or spell one file in two ways: 15 is one above the highest
  // number of decimals, and a.csv and sub/../a.csv are the same file, so both would become a.dbf
  // in sub.
  const UsageCase cases[] = {
      {{"@a.csv"}, "needs an INPUT and an OUTPUT"},
      {{"--frobnicate", "@a.csv", "@a.dbf"}, "unknown option --frobnicate"},
      {{"--to", "xls", "@a.csv", "@a.dbf"}, "no format \"xls\""},
      {{"@a.csv", "@a.xyz"}, "the extension names no format; give --to"},
      {{"@a.csv", "@a.csv", "@nofolder.dbf"}, "OUTPUT must be a folder"},
      {{"@a.csv", "@sub"}, "an output folder needs --to"},
      {{"--decimals", "15", "@a.csv", "@a.dbf"}, "--decimals takes a whole number from 0 to 14"},
      {{"--records", "x-3", "@a.csv", "@a.dbf"}, "--records takes"},
      {{"--separator", "ab", "@a.csv", "@a.dbf"}, "--separator takes one character"},
      {{"--deleted", "some", "@a.csv", "@a.dbf"}, "--deleted takes include, leave-out or only"},
      {{"--from", "dbf", "--to", "dbf", "@a.csv", "@b.dbf"}, "both dbf"},
      {{"--from", "csv", "--to", "csv", "@a.csv", "@a.csv"}, "would be written over by its own output"},
      {{"--to", "dbf", "@a.csv", "@sub/../a.csv", "@sub"}, "would both write"},
  };
  for (const UsageCase& c : cases) {
    TempDir folder;
    WriteFile(folder.path() / "a.csv", kGood);
    // The cases that name sub need it to exist, since it has to be taken for an output folder and
    // not for a file name.
    fs::create_directory(folder.path() / "sub");
    const ConvertRun run = Convert(folder.path(), c.args);
    EXPECT_EQ(run.status, 2) << c.message_part;
    EXPECT_NE(run.err.find(c.message_part), std::string::npos) << run.err;
    EXPECT_EQ(FilesIn(folder.path()), (std::vector<std::string>{"a.csv", "sub"})) << c.message_part;
  }
}

TEST(ConvertBatch, HelpShowsFormatsOptionsAndExamples) {
  TempDir folder;
  // Help needs no input or output, goes to standard output and counts as success.
  const ConvertRun run = Convert(folder.path(), {"--help"});
  EXPECT_EQ(run.status, 0);
  for (const char* part : {"dbase2", "wk1", "--records", "--index", "Examples:"}) {
    EXPECT_NE(run.out.find(part), std::string::npos) << part;
  }
}

}  // namespace
}  // namespace kv::test
