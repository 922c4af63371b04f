// KVCHECK; see keyboard_check.h.
//
// Coordinates: rows 0-24 and columns 0-79, as video memory counts them.
//   row 0        title bar
//   rows 2-21    code page 437 table: row labels in column 2, frame from column 4 to 38, character
//                k of a row in column 6 + 2k
//   rows 2-13    attribute block: frame from column 44 to 79, foreground k in columns 46 + 2k and 47 + 2k
//   row 15       blinking attributes
//   row 22       rule, row 23 the key line, row 24 the help line
#include "diag/keyboard_check.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/bios_data.h"
#include "platform/frontend/keys.h"
#include "platform/machine.h"

namespace kv::diag {
namespace {

using kv::pc::BiosKey;
using kv::pc::Machine;

// In an attribute byte the low four bits are the foreground and bits 4-6 the background, so 70h is
// 07h with its two colours exchanged.
constexpr uint8_t kNormal = 0x07;
constexpr uint8_t kBright = 0x0F;
constexpr uint8_t kBar = 0x70;

// These are the frame edges; cells start two columns inside the left one. The table's last
// character sits in column 4 + 2 + 30 = 36, which leaves one blank before the frame at 38.
constexpr int kTableTop = 4;
constexpr int kTableLeft = 4;
constexpr int kTableRight = 38;
constexpr int kBlockTop = 4;
constexpr int kBlockLeft = 44;
constexpr int kBlockRight = 79;
constexpr int kRuleRow = 22;
constexpr int kKeyRow = 23;
constexpr int kHelpRow = 24;

// Texts are not clipped, so each must fit in what is left of its row. On the help row an overlong
// text would run past the last visible cell.
constexpr std::string_view kTitle = "Korvane Keyboard and Screen Check";
constexpr std::string_view kHelp = "Press keys to see their codes. Esc twice or Alt+F10 ends the check.";
constexpr std::string_view kHelpAgain = "Press Esc again to end the check.";

// Code page 437 codes of the six line characters a frame needs.
struct Box {
  uint8_t top_left, top_right, bottom_left, bottom_right, across, down;
};
constexpr Box kDoubleBox{201, 187, 200, 188, 205, 186};
constexpr Box kSingleBox{218, 191, 192, 217, 196, 179};

// Direct writes into the text page of the adapter in use.
class Video {
 public:
  // The segment is read once here, so a Video made before a change of adapter would go on writing
  // to the old one.
  explicit Video(Machine& pc) : pc_(pc), segment_(pc.video_segment()) {}

  // Each cell is two bytes, character first. Row 23, column 0 gives (23 * 80 + 0) * 2 = 3680.
  // There is no bounds check: column 80 is column 0 of the next row, which draw_screen uses to
  // blank the whole page with one fill.
  void put(int row, int column, uint8_t character, uint8_t attribute) {
    uint32_t at = kv::pc::linear(segment_, static_cast<uint16_t>((row * 80 + column) * 2));
    pc_.memory().write8(at, character);
    pc_.memory().write8(at + 1, attribute);
  }
  void text(int row, int column, std::string_view text, uint8_t attribute) {
    for (char c : text) put(row, column++, static_cast<uint8_t>(c), attribute);
  }
  void fill(int row, int column, int count, uint8_t character, uint8_t attribute) {
    for (int i = 0; i < count; ++i) put(row, column + i, character, attribute);
  }
  // All four edges are inclusive and the inside is left as it was. The corners take one cell each,
  // so the horizontal runs are right - left - 1 long, 33 for the character table.
  void box(int top, int left, int bottom, int right, const Box& lines, uint8_t attribute) {
    put(top, left, lines.top_left, attribute);
    fill(top, left + 1, right - left - 1, lines.across, attribute);
    put(top, right, lines.top_right, attribute);
    for (int row = top + 1; row < bottom; ++row) {
      put(row, left, lines.down, attribute);
      put(row, right, lines.down, attribute);
    }
    put(bottom, left, lines.bottom_left, attribute);
    fill(bottom, left + 1, right - left - 1, lines.across, attribute);
    put(bottom, right, lines.bottom_right, attribute);
  }

 private:
  Machine& pc_;
  uint16_t segment_ = 0;
};

// Masks to the low four bits, so a caller can pass a whole attribute to get its second digit.
char hex_digit(int value) { return "0123456789ABCDEF"[value & 15]; }

void draw_character_table(Video& video) {
  video.text(2, 2, "Code page 437", kBright);
  for (int k = 0; k < 16; ++k)
    video.put(kTableTop - 1, kTableLeft + 2 + 2 * k, static_cast<uint8_t>(hex_digit(k)), kNormal);
  video.box(kTableTop, kTableLeft, kTableTop + 17, kTableRight, kDoubleBox, kNormal);
  // The code is row * 16 + k: 'A' (65) has row 4 and k 1, so it lands on screen row 9, column 8.
  // Control codes such as 10 and 13 show as glyphs, because a direct write to video memory
  // interprets nothing.
  for (int row = 0; row < 16; ++row) {
    video.put(kTableTop + 1 + row, kTableLeft - 2, static_cast<uint8_t>(hex_digit(row)), kNormal);
    for (int k = 0; k < 16; ++k) {
      video.put(kTableTop + 1 + row, kTableLeft + 2 + 2 * k, static_cast<uint8_t>(row * 16 + k), kNormal);
    }
  }
}

void draw_attribute_block(Video& video) {
  video.text(2, kBlockLeft, "Attributes", kBright);
  for (int k = 0; k < 16; ++k)
    video.put(kBlockTop - 1, kBlockLeft + 3 + 2 * k, static_cast<uint8_t>(hex_digit(k)), kNormal);
  video.box(kBlockTop, kBlockLeft, kBlockTop + 9, kBlockRight, kSingleBox, kNormal);
  // Backgrounds stop at 7 because bit 7 of the attribute means blink. Background 1 with foreground
  // 14 gives 1Eh, drawn as the digits 1 and E in row 6, columns 74 and 75.
  for (int background = 0; background < 8; ++background) {
    const int row = kBlockTop + 1 + background;
    video.put(row, kBlockLeft - 2, static_cast<uint8_t>(hex_digit(background)), kNormal);
    for (int foreground = 0; foreground < 16; ++foreground) {
      auto attribute = static_cast<uint8_t>(background << 4 | foreground);
      video.put(row, kBlockLeft + 2 + 2 * foreground, static_cast<uint8_t>(hex_digit(background)), attribute);
      video.put(row, kBlockLeft + 3 + 2 * foreground, static_cast<uint8_t>(hex_digit(foreground)), attribute);
    }
  }
  video.text(15, kBlockLeft, "Blinking:", kNormal);
  int column = kBlockLeft + 10;
  // Bit 7 is set in each of these. The step of 3 leaves a blank between the two-digit samples,
  // which start at columns 54, 57, 60 and 63.
  for (uint8_t attribute : {uint8_t{0x87}, uint8_t{0x8F}, uint8_t{0xF0}, uint8_t{0xCE}}) {
    video.put(15, column, static_cast<uint8_t>(hex_digit(attribute >> 4)), attribute);
    video.put(15, column + 1, static_cast<uint8_t>(hex_digit(attribute)), attribute);
    column += 3;
  }
}

void draw_screen(Video& video) {
  // The page must be blanked before anything else is drawn, since the later steps write only their
  // own cells.
  video.fill(0, 0, 80 * 25, ' ', kNormal);
  video.fill(0, 0, 80, ' ', kBar);
  // The title has 33 characters, so it starts at column 40 - 16 = 24.
  video.text(0, static_cast<int>(40 - kTitle.size() / 2), kTitle, kBar);
  draw_character_table(video);
  draw_attribute_block(video);
  video.fill(kRuleRow, 0, 80, 205, kNormal);
  video.text(kKeyRow, 0, "No key pressed yet.", kNormal);
  video.text(kHelpRow, 0, kHelp, kNormal);
}

std::string key_name(BiosKey key) {
  // The table is asked first, so the fallbacks below see only keys it does not name.
  if (const kv::pc::keys::NamedKey* named = kv::pc::keys::find_named(key)) {
    return named->field.empty() ? std::string(named->label)
                                : std::string(named->field) + "  " + std::string(named->label);
  }
  if (key.character == 0) return "extended key " + std::to_string(key.scan);
  // Control codes 1 to 31 map onto the characters from 'A' up: 1 + 64 = 65 gives Ctrl+A.
  if (key.character < 32) return std::string("Ctrl+") + static_cast<char>('@' + key.character);
  return std::string("\"") + static_cast<char>(key.character) + "\"";
}

void show_key(Video& video, BiosKey key) {
  char codes[64];
  // Both values are bytes, so the padded fields make this part 44 characters long every time and
  // the key name always starts at column 44.
  std::snprintf(codes, sizeof codes, "Character %3u (%02Xh)   Scan code %3u (%02Xh)   ", key.character, key.character,
                key.scan, key.scan);
  std::string line = std::string(codes) + key_name(key);
  // Exactly one row: padding wipes what a longer previous line left, and cutting keeps a long name
  // out of the help row.
  line.resize(80, ' ');
  video.text(kKeyRow, 0, line, kBright);
}

// INT 10h AH=01h takes the first scan line of the cursor in CH and the last in CL.
void set_cursor_shape(Machine& pc, uint16_t shape) {
  kv::pc::Regs r;
  r.ax = 0x0100;
  r.cx = shape;
  pc.int86(0x10, r);
}

// INT 16h AH=00h waits until a key is there and removes it from the buffer; AL returns the
// character, AH the scan code.
BiosKey read_key(Machine& pc) {
  kv::pc::Regs r;
  r.ax = 0x0000;
  pc.int86(0x16, r);
  return BiosKey{r.al(), r.ah()};
}

void run_check(kv::pc::ProgramContext& context) {
  Machine& pc = context.pc;
  Video video(pc);
  // The hidden bit belongs in CH, hence the shift by 8.
  set_cursor_shape(pc, uint16_t{kv::pc::bios::kCursorHiddenBit} << 8);
  draw_screen(video);
  bool esc_before = false;
  for (;;) {
    BiosKey key = read_key(pc);
    // Shown before the test for the end, so the codes of the closing key appear too.
    show_key(video, key);
    if (key == kv::pc::keys::kAltF10 || (key == kv::pc::keys::kEsc && esc_before)) break;
    // Any other key resets this: Esc, A, Esc does not end the check.
    esc_before = key == kv::pc::keys::kEsc;
    // The row is cleared first because kHelpAgain is shorter than kHelp and would leave its tail
    // standing.
    video.fill(kHelpRow, 0, 80, ' ', kNormal);
    video.text(kHelpRow, 0, esc_before ? kHelpAgain : kHelp, esc_before ? kBright : kNormal);
  }
  set_cursor_shape(pc, pc.monochrome() ? 0x0B0C : 0x0607);
  kv::pc::Regs r;
  r.ax = 0x4C00;
  pc.int86(0x21, r);
}

}  // namespace

void register_keyboard_check(kv::pc::ProgramRegistry& programs) {
  programs.add(kv::pc::ProgramInfo{"KVCHECK", 0x0100, run_check});
}

}  // namespace kv::diag
