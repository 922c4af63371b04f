// An index on a character field as it stands takes the field's bytes from the record without the
// evaluator: its file must be the one the evaluator's keys make, byte for byte, also for fields with
// small letters, equal names in either case, letters of code page 437, an embedded NUL and blanks.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/kvmain/menu_rig.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> names() {
  const std::string kinds[] = {"smith",   "SMITH", "Smith  x", std::string("M\x81ller"), std::string("nul\0inside", 10),
                               "   lead", "Zed",   "a"};
  std::vector<std::string> records;
  for (int i = 0; i < 400; ++i) {
    std::string name = kinds[i % 8] + std::to_string(i % 37);
    name.resize(20, ' ');
    records.push_back(name);
  }
  return records;
}

std::string index_bytes(const std::string& expression) {
  MenuRig rig("XCbyname{Enter}" + expression + "{F10}{Enter}{Esc}Q", MenuRigOptions{"PEOPLE"});
  rig.make_database("PEOPLE", {{"NAME", 'C', 20}}, names());
  rig.run();
  EXPECT_GE(rig.find_wait("Index BYNAME made with 400 keys"), 0) << expression;
  std::ifstream in(rig.sample() / "BYNAME.NDX", std::ios::binary);
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  if (bytes.size() > 512) bytes.replace(24, 488, 488, '\0');  // the expression texts differ
  return bytes;
}

TEST(IndexPlainKey, AFieldAsItStandsGivesTheFileOfTheEvaluatedKeys) {
  const std::string plain = index_bytes("NAME");
  EXPECT_GT(plain.size(), 2048u);
  EXPECT_EQ(plain, index_bytes("NAME+\"\""));
}

}  // namespace
}  // namespace kv::test
