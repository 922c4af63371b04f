// Text files of today's programs: UTF-8 (with or without a byte-order mark) comes in as it looks,
// stored in code page 437; a 437 file is read as it stands; characters 437 lacks are counted.
#include <gtest/gtest.h>

#include <string>

#include "tests/import/import_rig.h"

namespace kv::test {
namespace {

// Names with accented letters, a euro sign, CJK and box drawing, as UTF-8 and as the 437 bytes they
// are stored as (€ and 中 have no 437 code: "?").
const char* const kUtf8Names =
    "Name\r\nM\xC3\xBCller\r\nCaf\xC3\xA9 \xE2\x82\xAC"
    "5\r\n\xE4\xB8\xAD \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\r\n\xC3\x86gir \xC3\x9F\r\n";
// The field is as wide as the longest name in 437 characters (7), whatever its UTF-8 length.
const std::vector<std::string> kStored = {"M\x81ller ", "Caf\x82 ?5", "? \xC9\xCD\xBB  ", "\x92gir \xE1 "};

struct CharsetCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> records;
  const char* replaced;  // the report's line, or "" for none
};

TEST(CharsetImport, Utf8AndCodePage437FilesGiveTheSameRecords) {
  const std::string cp437 = "Name\r\nM\x81ller\r\nCaf\x82 ?5\r\n? \xC9\xCD\xBB\r\n\x92gir \xE1\r\n";
  const CharsetCase cases[] = {
      {"UTF-8 without a mark", kUtf8Names, kStored, "2 characters of the UTF-8 file that code page 437 lacks"},
      {"UTF-8 with a mark", std::string("\xEF\xBB\xBF") + kUtf8Names, kStored,
       "2 characters of the UTF-8 file that code page 437 lacks"},
      {"code page 437", cp437, kStored, ""},
  };
  for (const CharsetCase& c : cases) {
    SCOPED_TRACE(c.what);
    ImportRig rig("C{F10}{Enter}{F10}{F10}{Enter}{Enter}");
    rig.write_data("NAMES.ASC", c.bytes);
    rig.run();
    const DatabaseDump dump = rig.records("NAMES");
    EXPECT_EQ(dump.fields, (std::vector<std::string>{"NAME C 7.0"}));
    EXPECT_EQ(dump.records, c.records);
    const std::string& complete = rig.snapshots().back();
    if (*c.replaced != '\0') {
      EXPECT_NE(complete.find(c.replaced), std::string::npos) << complete;
    } else {
      EXPECT_EQ(complete.find("code page 437 lacks"), std::string::npos) << complete;
    }
  }
}

TEST(CharsetImport, TheSettingForces437) {
  ImportRig rig("C{F10}{Enter}{F10}{F10}{Enter}{Enter}");
  rig.shared.text_charset = common::kTextAlways437;
  rig.write_data("NAMES.ASC", "Name\r\nM\xC3\xBCller\r\n");
  rig.run();
  EXPECT_EQ(rig.records("NAMES").records, (std::vector<std::string>{"M\xC3\xBCller"}));
}

}  // namespace
}  // namespace kv::test
