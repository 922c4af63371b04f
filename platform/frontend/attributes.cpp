// Attribute bytes to cell styles; see attributes.h.
#include "platform/frontend/attributes.h"

namespace kv::pc {
namespace {

constexpr uint8_t kBlack = 0;
constexpr uint8_t kLightGrey = 7;
constexpr uint8_t kDarkGrey = 8;
constexpr uint8_t kWhite = 15;

constexpr uint8_t kBlinkBit = 0x80;
constexpr uint8_t kIntensityBit = 0x08;

}  // namespace

CellStyle colour_style(uint8_t attribute) {
  CellStyle style;
  style.foreground = attribute & 0x0F;
  style.background = (attribute >> 4) & 0x07;
  style.blink = (attribute & kBlinkBit) != 0;
  return style;
}

CellStyle mono_style(uint8_t attribute) {
  const int fore = attribute & 0x07;
  const int back = (attribute >> 4) & 0x07;
  const bool bright = (attribute & kIntensityBit) != 0;
  CellStyle style;
  style.blink = (attribute & kBlinkBit) != 0;
  if (fore == 0 && back == 0) {
    style.foreground = kBlack;
    style.background = kBlack;
    style.blink = false;  // nothing visible to blink
  } else if (fore == 0 && back == 7) {
    style.foreground = bright ? kDarkGrey : kBlack;
    style.background = kLightGrey;
  } else {
    style.foreground = bright ? kWhite : kLightGrey;
    style.background = kBlack;
    style.underline = fore == 1;
  }
  return style;
}

}  // namespace kv::pc
