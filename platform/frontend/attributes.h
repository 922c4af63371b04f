// What a cell's attribute byte looks like on the adapter in use, in terminal-neutral terms.
//
// Colours are the PC's sixteen, numbered as the adapter numbers them: 0 black, 1 blue, 2 green,
// 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey, 8-15 the bright versions (8 dark grey ... 15 white).
//
// Colour adapter: bits 0-3 foreground, bits 4-6 background (0-7), bit 7 blink.
// Monochrome adapter: the attribute means a kind of text, not colours. With F = bits 0-2 and
// B = bits 4-6: F = 0 and B = 0 is invisible (00h, 08h, 80h); F = 0 and B = 7 is reverse video (70h,
// F0h; 78h shows dark grey on light grey); F = 1 is underlined (01h, 09h bright); anything else is
// normal text (07h). Bit 3 makes the text bright, bit 7 makes it blink. The result is expressed with
// light grey / white / black and the underline flag, so a front end needs no second code path.
#pragma once

#include <cstdint>

namespace kv::pc {

struct CellStyle {
  uint8_t foreground = 7;  // 0-15
  uint8_t background = 0;  // 0-7
  bool blink = false;
  bool underline = false;
  friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

CellStyle colour_style(uint8_t attribute);
CellStyle mono_style(uint8_t attribute);
inline CellStyle cell_style(uint8_t attribute, bool monochrome) {
  return monochrome ? mono_style(attribute) : colour_style(attribute);
}

}  // namespace kv::pc
