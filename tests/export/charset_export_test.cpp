// Text exports for today's programs: with CONFIG.KV's TEXT=UTF8BOM the delimited file is UTF-8 with
// a byte-order mark, which LibreOffice and Gnumeric read with the names right; without the setting
// every byte stays code page 437.
#include <gtest/gtest.h>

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
  for (const PeerCsv& p : spreadsheet_csv_of(csv, rig.data_file("OUT"))) {
    ASSERT_EQ(p.exit_code, 0) << p.peer;
    for (const char* name : kUtf8)
      EXPECT_NE(p.text.find(name), std::string::npos) << p.peer << " lost " << name << ":\n" << p.text;
  }
}

}  // namespace
}  // namespace kv::test
