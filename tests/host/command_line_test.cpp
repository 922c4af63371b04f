// The korvane command line: usage errors name their fault, exit with status 2 and leave nothing on disk.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "host/boot.h"
#include "host/command_line.h"
#include "tests/support/temp_pc.h"

namespace kv::host {
namespace {

// Checks the command line at two levels. Bad input goes through run_korvane, which must return the
// usage status, name the fault on the error stream and stop before it creates the home folder.
// Good input goes to parse_command_line alone, and the tests read the returned Options. A faulty
// line makes the parser throw UsageError, which one test catches directly.
struct BadCase {
  std::vector<std::string> args;
  std::string message_part;
};

class UsageErrors : public ::testing::TestWithParam<BadCase> {};

TEST_P(UsageErrors, ExitWithStatusTwoAndCreateNothing) {
  test::TempDir dir;
  std::filesystem::path home = dir.path() / "home";
  std::filesystem::path a_file = dir.path() / "plain-file";
  { std::ofstream(a_file) << "x"; }
  // The home lies inside the temporary folder and does not exist yet, so its absence at the end
  // proves that nothing was set up.
  std::vector<std::string> args = {"--home", home.string()};
  for (const std::string& a : GetParam().args) {
    std::string replaced = a;
    // The path of the plain file is known only at run time, so the table holds a mark of five
    // characters: D=@FILE becomes D= and that path.
    if (size_t at = replaced.find("@FILE"); at != std::string::npos) replaced.replace(at, 5, a_file.string());
    args.push_back(replaced);
  }
  std::ostringstream out, err;
  EXPECT_EQ(run_korvane(args, out, err), kExitUsage);
  EXPECT_NE(err.str().find(GetParam().message_part), std::string::npos) << err.str();
  EXPECT_FALSE(std::filesystem::exists(home));
}

// Each row runs as a test of its own, and its text need only be part of the message. The rows also
// fix what the parser does not accept: shortened names (--hom), a value for a switch (--mono=yes)
// and short options run together (-hx). Drive letters ignore case, so D and d count as the same
// drive mapped twice.
INSTANTIATE_TEST_SUITE_P(
    Table, UsageErrors,
    ::testing::Values(BadCase{{"--frobnicate"}, "unknown option \"--frobnicate\""},
                      BadCase{{"--drive", "1=/tmp"}, "drive letter from A to Z"},
                      BadCase{{"--drive", "CC=/tmp"}, "drive letter from A to Z"}, BadCase{{"--drive", "D"}, "X=DIR"},
                      BadCase{{"--drive", "D=@FILE"}, "is not a folder"},
                      BadCase{{"--drive", "D=/tmp", "--drive", "d=/tmp"}, "mapped twice"},
                      BadCase{{"--memory", "700"}, "--memory must be a whole number from 128 to 640"},
                      BadCase{{"--memory"}, "--memory needs a value"},
                      BadCase{{"--date", "2026-02-30"}, "not a day of the calendar"},
                      BadCase{{"--date", "26-1-1"}, "YYYY-MM-DD"}, BadCase{{"--time", "25:00:00"}, "hour of --time"},
                      BadCase{{"--dos-version", "3.3"}, "N.NN"}, BadCase{{"--cwd", "KORVAN"}, "X:\\PATH"},
                      BadCase{{"--screens", "/tmp/s"}, "--screens needs --keys"},
                      BadCase{{"--keys", "/nonexistent/keys.txt"}, "cannot read the key script"},
                      BadCase{{"--memory=700"}, "--memory must be a whole number from 128 to 640"},
                      BadCase{{"--hom", "/tmp"}, "unknown option \"--hom\""},
                      BadCase{{"--mono=yes"}, "unknown option \"--mono=yes\""},
                      BadCase{{"-hx"}, "unknown option \"-hx\""}));

TEST(CommandLine, ParsesDrivesWithDiskettesAndReadOnly) {
  // The comma separates the folders of one drive, and the ending :ro covers the drive as a whole.
  // The first word that is no option, KVCHECK, is the program; what follows is passed to it.
  Options o = parse_command_line({"--drive", "a=/x/one,/x/two:ro", "--mono", "--dos-version", "2.11", "KVCHECK", "/Q"});
  ASSERT_EQ(o.drives.size(), 1u);
  EXPECT_EQ(o.drives[0].letter, 'A');
  EXPECT_EQ(o.drives[0].folders, (std::vector<std::filesystem::path>{"/x/one", "/x/two"}));
  EXPECT_TRUE(o.drives[0].read_only);
  EXPECT_TRUE(o.mono);
  EXPECT_EQ(o.dos_major, 2);
  EXPECT_EQ(o.dos_minor, 11);
  EXPECT_EQ(o.program, "KVCHECK");
  EXPECT_EQ(o.arguments, std::vector<std::string>{"/Q"});
}

// A value after "=" is the same value as in the next argument; parsing starts afresh every time.
TEST(CommandLine, ValuesAfterEqualsReadAsValuesAfterASpace) {
  // Only the first equals sign splits the option from its value, so --drive=d=/x:ro still hands
  // over d=/x:ro.
  const std::vector<std::vector<std::string>> forms = {
      {"--home", "/h", "--drive", "d=/x:ro", "--memory", "256", "--cwd", "D:\\W", "--keys", "k", "KVMAIN", "/M"},
      {"--home=/h", "--drive=d=/x:ro", "--memory=256", "--cwd=D:\\W", "--keys=k", "KVMAIN", "/M"},
  };
  for (const std::vector<std::string>& form : forms) {
    SCOPED_TRACE(form[0]);
    const Options o = parse_command_line(form);
    EXPECT_EQ(o.home, std::filesystem::path("/h"));
    ASSERT_EQ(o.drives.size(), 1u);
    EXPECT_EQ(o.drives[0].letter, 'D');
    EXPECT_TRUE(o.drives[0].read_only);
    EXPECT_EQ(o.memory_kb, 256u);
    EXPECT_EQ(o.cwd, "D:\\W");
    EXPECT_EQ(o.keys_file, "k");
    EXPECT_EQ(o.program, "KVMAIN");
    EXPECT_EQ(o.arguments, std::vector<std::string>{"/M"});  // after PROGRAM: an argument of the program
  }
  // A double dash ends the options, so --help after it is the program's name and asks for no help.
  // A single dash is an ordinary name too.
  const Options after_dashes = parse_command_line({"--quiet", "--", "--help"});
  EXPECT_TRUE(after_dashes.quiet);
  EXPECT_FALSE(after_dashes.help);
  EXPECT_EQ(after_dashes.program, "--help");
  EXPECT_EQ(parse_command_line({"-"}).program, "-");
  EXPECT_TRUE(parse_command_line({}).program.empty());
}

// One of the command's own options after PROGRAM was meant for the command: it is refused rather
// than handed to the program.
TEST(CommandLine, OwnOptionsAfterTheProgramAreRefused) {
  // The rows cover an option with a separate value, one behind another argument, and one with its
  // value after an equals sign. The message must also name the program, the first word of each
  // row.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"NOSUCH", "--keys", "f"}, {"KVMAIN", "A:", "--mono"}, {"KVMAIN", "--screens=s"}}) {
    try {
      parse_command_line(args);
      // Reached only when the parser did not throw.
      ADD_FAILURE() << args.back() << " was taken as an argument";
    } catch (const UsageError& e) {
      EXPECT_NE(std::string(e.what()).find("options go before PROGRAM"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(args[0]), std::string::npos) << e.what();
    }
  }
  // An option the command does not know may follow the program and is passed on unchanged.
  EXPECT_EQ(parse_command_line({"KVINSTAL", "C", "--other"}).arguments, (std::vector<std::string>{"C", "--other"}));
}

TEST(CommandLine, DriveSizesAndReadOnlyInEitherOrder) {
  struct Case {
    std::string value;
    std::string folder;
    std::optional<uint64_t> capacity;
    bool read_only;
  };
  // Sizes count in powers of 1024, so 200k is 204800 bytes and 2M is 2097152, while a bare number
  // is bytes. Size and :ro are taken off the end in either order. An ending that is neither stays
  // in the folder's name, and without a size the capacity stays empty rather than zero.
  const std::vector<Case> cases = {
      {"D=/x/d:200k", "/x/d", 200 * 1024, false},        {"D=/x/d:2M:ro", "/x/d", 2 << 20, true},
      {"D=/x/d:ro:1g", "/x/d", uint64_t{1} << 30, true}, {"D=/x/d:4096", "/x/d", 4096, false},
      {"D=/x/d:12q", "/x/d:12q", std::nullopt, false},  // not a size: part of the folder's name
      {"D=/x/d", "/x/d", std::nullopt, false},
  };
  for (const Case& c : cases) {
    Options o = parse_command_line({"--drive", c.value});
    ASSERT_EQ(o.drives.size(), 1u) << c.value;
    EXPECT_EQ(o.drives[0].folders, std::vector<std::filesystem::path>{c.folder}) << c.value;
    EXPECT_EQ(o.drives[0].capacity_bytes, c.capacity) << c.value;
    EXPECT_EQ(o.drives[0].read_only, c.read_only) << c.value;
  }
}

TEST(CommandLine, HelpAndVersionNeedNoHome) {
  // No --home is given here, so both options must be answered before a home is needed. The version
  // text is compared whole, so a new version number has to be changed here too.
  std::ostringstream out, err;
  EXPECT_EQ(run_korvane({"--help"}, out, err), kExitDos);
  EXPECT_NE(out.str().find("usage: korvane"), std::string::npos);
  std::ostringstream out2;
  EXPECT_EQ(run_korvane({"--version"}, out2, err), kExitDos);
  EXPECT_EQ(out2.str(), "korvane 1.0\n");
}

}  // namespace
}  // namespace kv::host
