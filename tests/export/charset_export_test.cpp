// Text exports for today's programs: with CONFIG.KV's TEXT=UTF8BOM the delimited file is UTF-8 with
// a byte-order mark, which LibreOffice and Gnumeric read with the names right; without the setting
// every byte stays code page 437.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/engine/peer_support.h"
#include "tests/export/export_samples.h"

namespace kv::test {
namespace {

const std::vector<Row> kNames = {{"M\x81ller"}, {"Caf\x82"}, {"\xC9\xCD\xBB"}, {"\xE0 \xE1"}};
const char* const kUtf8[] = {"M\xC3\xBCller", "Caf\xC3\xA9", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97",
                             "\xCE\xB1 \xC3\x9F"};

std::string ExportNames(int16_t charset) {
  ExportRig rig(kDefaultExport);
  rig.Build("NAMES", {{"NAME", 'C', 8}}, kNames);
  rig.Open("NAMES");
  rig.shared.text_charset = charset;
  rig.Run();
  return rig.Output("NAMES.ASC");
}

TEST(CharsetExport, WithoutTheSettingEveryByteIs437) {
  EXPECT_EQ(ExportNames(common::kTextAsFound),
            "\"NAME\",,\r\n\"M\x81ller\",,\r\n\"Caf\x82\",,\r\n\"\xC9\xCD\xBB\",,\r\n\"\xE0 \xE1\",,\r\n");
}

TEST(CharsetExport, Utf8WithAndWithoutTheMark) {
  // Each line ends in the format's two trailing separators.
  const std::string body = std::string("\"NAME\",,\r\n\"") + kUtf8[0] + "\",,\r\n\"" + kUtf8[1] + "\",,\r\n\"" +
                           kUtf8[2] + "\",,\r\n\"" + kUtf8[3] + "\",,\r\n";
  EXPECT_EQ(ExportNames(common::kTextUtf8), body);
  EXPECT_EQ(ExportNames(common::kTextUtf8WithMark), "\xEF\xBB\xBF" + body);
}

TEST(CharsetExport, PeersReadTheUtf8ExportWithTheNamesRight) {
  ExportRig rig(kDefaultExport);
  rig.Build("NAMES", {{"NAME", 'C', 8}}, kNames);
  rig.Open("NAMES");
  rig.shared.text_charset = common::kTextUtf8WithMark;
  rig.Run();
  const std::filesystem::path csv = rig.data_file("NAMES.csv");
  std::filesystem::copy_file(rig.data_file("NAMES.ASC"), csv);
  const std::filesystem::path out = rig.data_file("OUT");
  std::filesystem::create_directories(out);
  struct Peer {
    const char* name;
    const char* check;
    std::string command;
    std::filesystem::path output;
  } peers[] = {
      {"LibreOffice", "command -v soffice",
       "timeout 120 soffice -env:UserInstallation=file://" + out.string() +
           "/profile --headless --infilter=CSV:44,34,76 --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' "
           "--outdir " +
           quoted(out) + " " + quoted(csv),
       out / "NAMES.csv"},
      {"Gnumeric", "command -v ssconvert", "timeout 120 ssconvert " + quoted(csv) + " " + quoted(out / "g.csv"),
       out / "g.csv"},
  };
  for (const Peer& p : peers) {
    if (run_command(p.check).exit_code != 0) {
      if (peers_required()) ADD_FAILURE() << p.name << " is not installed";
      continue;
    }
    ASSERT_EQ(run_command(p.command).exit_code, 0) << p.name;
    std::ifstream in(p.output, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* name : kUtf8)
      EXPECT_NE(text.find(name), std::string::npos) << p.name << " lost " << name << ":\n" << text;
  }
}

}  // namespace
}  // namespace kv::test
