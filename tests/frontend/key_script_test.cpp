// Key scripts: what each token becomes, and where a faulty script is faulty.
#include "platform/frontend/key_script.h"

#include <gtest/gtest.h>

#include "platform/frontend/keys.h"

namespace kv::pc {
namespace {

// Leaves out the swaps and the poll marks, so that a table row needs to list the key pairs only.
std::vector<BiosKey> keys_of(const KeyScript& script) {
  std::vector<BiosKey> keys;
  for (const ScriptStep& step : script) {
    if (step.kind == ScriptStep::Kind::Key) keys.push_back(step.key);
  }
  return keys;
}

// The expected pairs are written character first, scan code second.
struct ScriptCase {
  std::string script;
  std::vector<BiosKey> keys;
};

class KeyScriptKeys : public testing::TestWithParam<ScriptCase> {};

TEST_P(KeyScriptKeys, BecomeTheBiosPairs) {
  EXPECT_EQ(keys_of(parse_key_script(GetParam().script)), GetParam().keys) << GetParam().script;
}

// Keys without a character have 0 in its place, so {F1} is 0 and 59. Both cases of a letter share
// a scan code, and line breaks yield no key. "{{" is one literal brace while a single "}" stands
// for itself, so "{{}{{" gives three keys. A numbered code gets the scan code of a key that types
// it: {#1} has 0x1E, that of "a". From 128 on, codes such as {#130} and "é" have scan code 0.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyScriptKeys,
    testing::Values(
        ScriptCase{"", {}}, ScriptCase{"aZ5", {{'a', 0x1E}, {'Z', 0x2C}, {'5', 0x06}}},
        ScriptCase{" !?~", {{' ', 0x39}, {'!', 0x02}, {'?', 0x35}, {'~', 0x29}}},
        ScriptCase{"ab\ncd\r\ne\rf", {{'a', 0x1E}, {'b', 0x30}, {'c', 0x2E}, {'d', 0x20}, {'e', 0x12}, {'f', 0x21}}},
        ScriptCase{"{Enter}{Esc}{Tab}{Bksp}{Space}", {{13, 0x1C}, {27, 0x01}, {9, 0x0F}, {8, 0x0E}, {32, 0x39}}},
        ScriptCase{"{F1}{F5}{F10}{Alt-F10}{Alt-E}", {{0, 59}, {0, 63}, {0, 68}, {0, 113}, {0, 18}}},
        ScriptCase{"{Up}{Down}{Left}{Right}{BackTab}", {{0, 72}, {0, 80}, {0, 75}, {0, 77}, {0, 15}}},
        ScriptCase{"{PgUp}{PgDn}{End}{Home}{Ins}{Del}", {{0, 73}, {0, 81}, {0, 79}, {0, 71}, {0, 82}, {0, 83}}},
        ScriptCase{"{Ctrl-Home}{Ctrl-End}{Ctrl-Left}{Ctrl-Right}{Ctrl-PgUp}{Ctrl-PgDn}",
                   {{0, 119}, {0, 117}, {0, 115}, {0, 116}, {0, 132}, {0, 118}}},
        ScriptCase{"{enter}{F10}{ctrl-pgup}", {{13, 0x1C}, {0, 68}, {0, 132}}},
        ScriptCase{"{#65}{#0}{#13}{#127}{#130}{#255}",
                   {{65, 0x1E}, {0, 0x03}, {13, 0x1C}, {127, 0x0E}, {130, 0}, {255, 0}}},
        ScriptCase{"{#1}{#26}{#9}", {{1, 0x1E}, {26, 0x2C}, {9, 0x0F}}},
        ScriptCase{"{{}{{", {{'{', 0x1A}, {'}', 0x1B}, {'{', 0x1A}}}, ScriptCase{"é½╔", {{130, 0}, {171, 0}, {201, 0}}},
        ScriptCase{"\t", {{9, 0x0F}}}));

// {Poll} sets a flag on the following step and is no step itself, so the script has four. The mark
// on Esc does not carry over to "b".
TEST(KeyScript, PollMarksOnlyTheKeyAfterIt) {
  KeyScript script = parse_key_script("a{Poll}{Esc}b{poll}c");
  ASSERT_EQ(script.size(), 4u);
  EXPECT_FALSE(script[0].poll);
  EXPECT_TRUE(script[1].poll);
  EXPECT_EQ(script[1].key, keys::kEsc);
  EXPECT_FALSE(script[2].poll);
  EXPECT_TRUE(script[3].poll);
}

// A swap takes a place of its own in the sequence, and its order among the keys is kept. The
// letter is stored in upper case without the colon.
TEST(KeyScript, SwapsAreStepsBetweenTheKeys) {
  KeyScript script = parse_key_script("x{swap A}{swap b:}{Enter}");
  ASSERT_EQ(script.size(), 4u);
  EXPECT_EQ(script[1].kind, ScriptStep::Kind::Swap);
  EXPECT_EQ(script[1].drive, 'A');
  EXPECT_EQ(script[2].drive, 'B');
  EXPECT_EQ(script[3].key, keys::kEnter);
}

TEST(KeyScript, StepsRememberWhereTheyWereWritten) {
  KeyScript script = parse_key_script("ab\n  {F1}é{Enter}");
  ASSERT_EQ(script.size(), 7u);  // the two blanks are keys too
  EXPECT_EQ(std::make_pair(script[2].line, script[2].column), std::make_pair(2, 1));
  EXPECT_EQ(std::make_pair(script[4].line, script[4].column), std::make_pair(2, 3));
  EXPECT_EQ(std::make_pair(script[5].line, script[5].column), std::make_pair(2, 7));  // columns count characters
  EXPECT_EQ(std::make_pair(script[6].line, script[6].column), std::make_pair(2, 8));
}

struct FaultCase {
  std::string script;
  int line;
  int column;
  // A fragment is enough, so the rest of the wording may change without breaking the table.
  std::string words;  // part of the message
};

class KeyScriptFaults : public testing::TestWithParam<FaultCase> {};

// The place is checked twice, through the accessors and in the message text, because the text is
// what a user gets to see. The failure after the call is reached only when the script was
// accepted.
TEST_P(KeyScriptFaults, NameTheirLineAndColumn) {
  const FaultCase& fault = GetParam();
  try {
    parse_key_script(fault.script);
    ADD_FAILURE() << "no error for " << fault.script;
  } catch (const KeyScriptError& error) {
    EXPECT_EQ(error.line(), fault.line) << fault.script;
    EXPECT_EQ(error.column(), fault.column) << fault.script;
    EXPECT_NE(std::string(error.what()).find(fault.words), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what())
                  .find("line " + std::to_string(fault.line) + ", column " + std::to_string(fault.column)),
              std::string::npos)
        << error.what();
  }
}

// A fault points to the start of its token: column 3 for {Entr} after "ab", and the {Poll} itself
// when no key follows it. A token must close on its own line, so "{Enter" with the brace on the
// next line counts as not closed. The number of eleven digits must be reported as above 255 and
// not overflow into some valid code.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyScriptFaults,
    testing::Values(FaultCase{"ab{Entr}", 1, 3, "unknown key name {Entr}"},
                    FaultCase{"x\ny{}", 2, 2, "unknown key name {}"}, FaultCase{"ab\n{Enter", 2, 1, "not closed"},
                    FaultCase{"{Enter\n}", 1, 1, "not closed"}, FaultCase{"{#256}", 1, 1, "above 255"},
                    FaultCase{"{#99999999999}", 1, 1, "above 255"}, FaultCase{"{#}", 1, 1, "decimal code"},
                    FaultCase{"{#-1}", 1, 1, "decimal code"}, FaultCase{"{#4a}", 1, 1, "decimal code"},
                    FaultCase{"a{swap 1}", 1, 2, "drive letter"}, FaultCase{"{swap}", 1, 1, "drive letter"},
                    FaultCase{"{swap AB}", 1, 1, "drive letter"}, FaultCase{"ab{Poll}", 1, 3, "no key after it"},
                    FaultCase{"a\xFF", 1, 2, "not UTF-8"}, FaultCase{"€", 1, 1, "no code page 437 code"}));

}  // namespace
}  // namespace kv::pc
