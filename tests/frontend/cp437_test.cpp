// Code page 437 glyphs, the way back from Unicode, and UTF-8.
#include "charset/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace kv::pc {
namespace {

// The string is indexed by code, so its leading blank is the glyph of code 0. The length is
// checked first, since a missing or extra character would shift every later comparison.
TEST(Cp437, GlyphsOfTheControlCodesAndTheHouse) {
  const std::u32string expected = U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
  ASSERT_EQ(expected.size(), 32u);
  for (int code = 0; code < 32; ++code)
    EXPECT_EQ(charset::from_cp437(static_cast<uint8_t>(code)), expected[static_cast<size_t>(code)]) << code;
  EXPECT_EQ(charset::from_cp437(127), U'⌂');
}

TEST(Cp437, AsciiIsItselfAndTheUpperHalfHasItsGlyphs) {
  // Stops before 127, whose glyph is the house and not the ASCII control.
  for (int code = 32; code < 127; ++code) EXPECT_EQ(charset::from_cp437(static_cast<uint8_t>(code)), char32_t(code));
  struct Case {
    uint8_t code;
    char32_t glyph;
  };
  // Accented letters, box drawing (single, double and mixed), blocks, Greek and signs.
  for (const Case& c :
       {Case{128, U'Ç'}, {130, U'é'}, {142, U'Ä'}, {154, U'Ü'}, {158, U'₧'}, {164, U'ñ'}, {176, U'░'},
        {179, U'│'},     {181, U'╡'}, {186, U'║'}, {187, U'╗'}, {188, U'╝'}, {196, U'─'}, {197, U'┼'},
        {200, U'╚'},     {201, U'╔'}, {205, U'═'}, {206, U'╬'}, {209, U'╤'}, {216, U'╪'}, {218, U'┌'},
        {219, U'█'},     {220, U'▄'}, {221, U'▌'}, {222, U'▐'}, {223, U'▀'}, {224, U'α'}, {225, U'ß'},
        {227, U'π'},     {236, U'∞'}, {241, U'±'}, {248, U'°'}, {253, U'²'}, {254, U'■'}, {255, U'\u00A0'}}) {
    EXPECT_EQ(charset::from_cp437(c.code), c.glyph) << int(c.code);
  }
}

// Starts at 1 because code 0 shares the blank with code 32, so a blank cannot lead back to both.
// Code 255 does take part: its no-break space is a different character from the plain blank.
TEST(Cp437, EveryGlyphIsDistinctAndLeadsBackToItsCode) {
  std::set<char32_t> seen;
  for (int code = 1; code < 256; ++code) {
    char32_t glyph = charset::from_cp437(static_cast<uint8_t>(code));
    EXPECT_TRUE(seen.insert(glyph).second) << "glyph of " << code << " used twice";
    EXPECT_EQ(charset::to_cp437(glyph), std::optional<uint8_t>(static_cast<uint8_t>(code))) << code;
  }
}

// Carriage return leads to 13 although the glyph of 13 is a note, so two characters reach that
// code: the control itself and, by the test above, the glyph.
TEST(Cp437, TypedLettersArriveAsTheirCodesAndForeignOnesAsNothing) {
  EXPECT_EQ(charset::to_cp437(U'a'), std::optional<uint8_t>('a'));
  EXPECT_EQ(charset::to_cp437(U'\r'), std::optional<uint8_t>(13));  // ASCII controls stay controls
  EXPECT_EQ(charset::to_cp437(U'ü'), std::optional<uint8_t>(129));
  EXPECT_EQ(charset::to_cp437(U'£'), std::optional<uint8_t>(156));
  EXPECT_EQ(charset::to_cp437(U'€'), std::nullopt);
  EXPECT_EQ(charset::to_cp437(U'ő'), std::nullopt);
  EXPECT_EQ(charset::to_cp437(U'\u0085'), std::nullopt);  // a C1 control is no character of the screen
}

// The four characters take one, two, three and four bytes. The position must end just behind the
// sequence, so that a caller can go on decoding from there.
TEST(Cp437, Utf8EncodesAndDecodesEveryLength) {
  for (char32_t c : {U'A', U'é', U'═', U'😀'}) {
    std::string bytes;
    charset::append_utf8(bytes, c);
    size_t pos = 0;
    EXPECT_EQ(charset::next_utf8(bytes, pos), std::optional<char32_t>(c));
    EXPECT_EQ(pos, bytes.size());
  }
  EXPECT_EQ(charset::cp437_to_utf8("\xC9\xCD\xBB"), "╔═╗");
}

// In order: a continuation byte alone, a sequence cut short, two overlong forms, a surrogate, a
// lead byte beyond the Unicode range, and a wrong second byte. Moving on by a single byte keeps
// what follows readable: after the bad \xE2 of the last one, the "(" is still there to be decoded.
TEST(Cp437, MalformedUtf8IsRejectedOneByteAtATime) {
  for (std::string bad :
       {"\x80", "\xC3", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF5\x80\x80\x80", "\xE2\x28\xA1"}) {
    size_t pos = 0;
    EXPECT_EQ(charset::next_utf8(bad, pos), std::nullopt) << testing::PrintToString(bad);
    EXPECT_EQ(pos, 1u);
  }
}

}  // namespace
}  // namespace kv::pc
