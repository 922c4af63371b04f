// 8.3 names: which host names DOS sees, how program names are cut, wildcard templates and 29h.
#include "platform/dos/dos_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

namespace kv::pc::dos_names {
namespace {

std::string form_text(const std::optional<Form>& form) {
  return form ? std::string(form->begin(), form->end()) : "<none>";
}

TEST(DosNames, HostNamesAreVisibleOnlyWhenTheyAreValid83Names) {
  struct Case {
    const char* host;
    const char* form;
  } cases[] = {
      {"KVMAIN.EXE", "KVMAIN  EXE"}, {"data.dbf", "DATA    DBF"},    {"README", "README     "},
      {"A$B_C.1", "A$B_C   1  "},    {"verylongname.txt", "<none>"}, {"name.text", "<none>"},
      {"a.b.c", "<none>"},           {".hidden", "<none>"},          {"trail.", "<none>"},
      {"with space", "<none>"},      {"caf\xc3\xa9.txt", "<none>"},  {"a+b.txt", "<none>"},
  };
  // The host side refuses what does not fit instead of cutting it. "name.text" has a
  // four-character extension and gets no form here, though the path side would cut it to TEX.
  for (const Case& test : cases) EXPECT_EQ(form_text(host_name_form(test.host)), test.form) << test.host;
}

TEST(DosNames, PathComponentsAreRaisedAndCutTo83) {
  struct Case {
    const char* component;
    const char* form;
  } cases[] = {
      {"kvimport.s2a", "KVIMPORTS2A"},
      {"VERYLONGNAME.TEXT", "VERYLONGTEX"},
      {"x", "X          "},
      {"..", "..         "},
      {"a?.txt", "<none>"},
      {"a.b.c", "<none>"},
      {".txt", "<none>"},
      {"", "<none>"},
  };
  // The dot is not stored: "kvimport.s2a" fills all 11 bytes. Excess characters are dropped per
  // field, so VERYLONGNAME.TEXT keeps eight and three. A wildcard, a second dot or an empty base
  // gives no form.
  for (const Case& test : cases) EXPECT_EQ(form_text(path_name_form(test.component)), test.form) << test.component;
}

TEST(DosNames, TemplatesFollowTheDosWildcardRules) {
  struct Case {
    const char* pattern;
    const char* form;
    bool wild;
  } cases[] = {
      {"*.DBF", "????????DBF", true},        {"*.*", "???????????", true},
      {"*.", "????????   ", true},           {"*", "????????   ", true},
      {"AB*CD.T*X", "AB??????T??", true},    {"KVIMPORT.S2?", "KVIMPORTS2?", true},
      {"????????.???", "???????????", true}, {"exact.txt", "EXACT   TXT", false},
  };
  for (const Case& test : cases) {
    bool wild = false;
    // A star fills the rest of its own field with question marks and swallows what follows it
    // there. "AB*CD.T*X" becomes AB plus six marks, then T plus two; CD and X are lost.
    EXPECT_EQ(form_text(template_form(test.pattern, &wild)), test.form) << test.pattern;
    EXPECT_EQ(wild, test.wild) << test.pattern;
  }
}

TEST(DosNames, QuestionMarksMatchAnyCharacterIncludingThePadding) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"KVIMPORT.S2?", "KVIMPORT.S2A", true},
      {"KVIMPORT.S2?", "KVIMPORT.S2", true},
      {"KVIMPORT.S2?", "KVIMPORT.S3A", false},
      {"*.", "README", true},
      {"*.", "README.TXT", false},
      {"*.DBF", "SALES.DBF", true},
      {"*.DBF", "SALES.DBT", false},
      {"????????.???", "A", true},
  };
  for (const Case& test : cases) {
    // Both optionals are dereferenced unchecked, so each row needs a pattern and a name that have
    // a form. KVIMPORT.S2 ends in a padding blank, which the last question mark accepts. "*."
    // leaves three blanks as extension, so README.TXT fails at its first T.
    EXPECT_EQ(matches(*template_form(test.pattern), *path_name_form(test.name)), test.match)
        << test.pattern << " " << test.name;
  }
}

TEST(DosNames, ParseFileNameIntoFcb) {
  struct Case {
    const char* text;
    uint8_t flags;
    uint8_t drive_before;
    const char* name_before;  // the 11 name bytes already in the FCB
    uint8_t drive_after;
    const char* name_after;
    uint8_t result;
    size_t consumed;
  } cases[] = {
      {"C:*.DBF", 0, 0, "OLDNAMEXOLD", 3, "????????DBF", 1, 7},
      {"  kvmain.exe rest", 0, 0, "           ", 0, "KVMAIN  EXE", 0, 12},
      {";sales", 1, 0, "           ", 0, "SALES      ", 0, 6},
      {";sales", 0, 0, "OLDNAMEXOLD", 0, "           ", 0, 0},
      {"verylongname.text", 0, 0, "           ", 0, "VERYLONGTEX", 0, 17},
      {".TXT", 4, 1, "KEEPNAMEOLD", 0, "KEEPNAMETXT", 0, 4},
      {"NEW", 8 | 2, 2, "OLDNAMEXOLD", 2, "NEW     OLD", 0, 3},
      {"Q:X", 0, 0, "           ", 17, "X          ", 0xFF, 3},
      {"AB?D.*", 0, 0, "           ", 0, "AB?D    ???", 1, 6},
  };
  for (const Case& test : cases) {
    std::array<uint8_t, 16> fcb{};
    // The nonzero filler makes the last check meaningful: bytes 12 to 15 read zero only if the
    // parser cleared them.
    fcb.fill(0xEE);
    fcb[0] = test.drive_before;
    std::copy(test.name_before, test.name_before + 11, fcb.begin() + 1);
    // The callback counts drives from 0, the FCB byte from 1. C: is asked as 2 and stored as 3; Q:
    // is refused with FFh, yet 17 and the name are still stored.
    FcbParse parse = parse_fcb_name(test.text, test.flags, fcb, [](int drive) { return drive == 0 || drive == 2; });
    EXPECT_EQ(fcb[0], test.drive_after) << test.text;
    EXPECT_EQ(std::string(fcb.begin() + 1, fcb.begin() + 12), test.name_after) << test.text;
    EXPECT_EQ(parse.result, test.result) << test.text;
    // Skipped leading blanks count too: two blanks and the ten characters of kvmain.exe give 12.
    EXPECT_EQ(parse.consumed, test.consumed) << test.text;
    EXPECT_EQ(fcb[12] | fcb[13] | fcb[14] | fcb[15], 0) << test.text;
  }
}

}  // namespace
}  // namespace kv::pc::dos_names
