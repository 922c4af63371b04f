// Code page 437, the character set of the PC's text screen, and Unicode.
//
// Every one of the 256 codes has a glyph: 0 is a blank, 1-31 and 127 are the graphic symbols the
// screen shows for them (☺ ☻ ♥ ... ⌂), 128-255 the accented letters, box drawing, shading, Greek and
// mathematical signs. `to_cp437` is the inverse of `from_cp437` for those glyphs (0 aside) and also
// accepts the ASCII controls as themselves, so text and typed letters map back to their codes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kv::charset {

// The glyph the screen shows for `code`.
char32_t from_cp437(uint8_t code);

// The code of a Unicode character, when code page 437 has it.
std::optional<uint8_t> to_cp437(char32_t character);

// Appends the UTF-8 bytes of `character` (a valid code point below 110000h).
void append_utf8(std::string& out, char32_t character);

// The UTF-8 text of a run of code page 437 bytes.
std::string cp437_to_utf8(std::string_view bytes);

// Decodes one UTF-8 character at `pos` and moves `pos` past it; none (and `pos` one byte on) for a
// malformed, overlong or truncated sequence.
std::optional<char32_t> next_utf8(std::string_view text, size_t& pos);

}  // namespace kv::charset
