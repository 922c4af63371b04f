// Direct video writes; see video.h for the cell layout and the retrace window.
#include "common/video.h"

#include "platform/bios_data.h"
#include "platform/machine.h"

namespace kv::common {
namespace {

// Reads and writes character and attribute bytes straight in video memory. The routines that touch
// the screen turn a 1-based row and column into a cell number and go through a Cells object, whose
// lifetime is the period in which the memory may be accessed. On adapter 1 its constructor waits
// for retrace and switches the display off, and its destructor switches it on again. Text is laid
// over consecutive cells, so it runs on into the next row.
constexpr int kColumns = 80;
// The two masks are equal but belong to different ports: this one tests the status port, the next
// one clears a bit in the mode port.
constexpr uint8_t kRetraceBit = 0x08;
constexpr uint8_t kVideoEnableBit = 0x08;
// The status port's retrace bit comes within a frame on real hardware; a port that never shows it
// must not hang the program, so the wait gives up after this many reads.
constexpr int kMaxRetraceReads = 100000;

// One call's access to video memory: the retrace window (adapter 1) and the cell addressing.
class Cells {
 public:
  // Adapters other than 1 need no window, so for them the object only does the addressing. One
  // object is made per call, which means one retrace wait for a whole run of cells rather than one
  // per cell.
  Cells(pc::Machine& pc, const Adapter& a) : pc_(pc), memory_(pc.memory()), adapter_(a) {
    if (adapter_.adapter != 1) return;
    // The mode is taken from the BIOS data area because the mode register itself cannot be read
    // back.
    saved_mode_ = memory_.read8(pc::bios::kModeSelect);
    for (int reads = 0; reads < kMaxRetraceReads; ++reads) {
      if ((pc_.ports().in(adapter_.status_port) & kRetraceBit) != 0) break;
    }
    // Clearing only the enable bit keeps the rest of the current mode. After a wait that gave up,
    // the display is still switched off here.
    pc_.ports().out(mode_port(), static_cast<uint8_t>(saved_mode_ & ~kVideoEnableBit));
    display_off_ = true;
  }
  // Runs on every way out of the calling routine, so the display comes back with the mode it had
  // before.
  ~Cells() {
    if (display_off_) pc_.ports().out(mode_port(), saved_mode_);
  }
  // A copy would switch the display on a second time, possibly while the other object is still
  // writing.
  Cells(const Cells&) = delete;
  Cells& operator=(const Cells&) = delete;

  void put_char(int cell, uint8_t c) { memory_.write8(address(cell, 0), c); }
  void put_attr(int cell, uint8_t attr) { memory_.write8(address(cell, 1), attr); }
  void put(int cell, uint8_t c, uint8_t attr) {
    put_char(cell, c);
    put_attr(cell, attr);
  }
  uint8_t char_at(int cell) const { return memory_.read8(address(cell, 0)); }
  uint8_t attr_at(int cell) const { return memory_.read8(address(cell, 1)); }

 private:
  // With the status port at 3DAh this gives 3D8h, the mode register.
  uint16_t mode_port() const { return static_cast<uint16_t>(adapter_.status_port - 2); }
  // Offsets are 16-bit: a cell far off the screen wraps inside the video segment.
  uint32_t address(int cell, int byte) const {
    // A cell is two bytes, character first: cell 80 has its character at offset 160 and its
    // attribute at 161. Cell -1 wraps to offset 65534.
    return pc::linear(adapter_.segment, static_cast<uint16_t>(cell * 2 + byte));
  }

  pc::Machine& pc_;
  pc::Memory& memory_;
  Adapter adapter_;
  uint8_t saved_mode_ = 0;
  bool display_off_ = false;
};

// Row 1, column 1 is cell 0 and row 2, column 1 is cell 80. Nothing is clipped: column 81 of a row
// is column 1 of the next.
int cell_of(int row, int col) { return (row - 1) * kColumns + (col - 1); }

uint8_t byte_at(std::string_view text, size_t i) { return static_cast<uint8_t>(text[i]); }

// Index of the first capital letter A-Z, or npos.
size_t hot_position(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] >= 'A' && text[i] <= 'Z') return i;
  }
  return std::string_view::npos;
}

}  // namespace

uint8_t attribute_of(int fg, int bg) {
  // Bit 4 of the foreground becomes the blink bit, and the background keeps three bits. Foreground
  // 31 on background 1 gives 0Fh + 10h + 80h = 9Fh.
  int blink = (fg & 16) != 0 ? 0x80 : 0;
  return static_cast<uint8_t>((fg & 15) | ((bg & 7) << 4) | blink);
}

void write_text(pc::Machine& pc, const Adapter& a, int row, int col, int fg, int bg, std::string_view text) {
  Cells cells(pc, a);
  const uint8_t attr = attribute_of(fg, bg);
  const int first = cell_of(row, col);
  for (size_t i = 0; i < text.size(); ++i) cells.put(first + static_cast<int>(i), byte_at(text, i), attr);
}

void write_window(pc::Machine& pc, const Adapter& a, int row, int col, int fg, int bg, int width, int cells_wanted,
                  std::string_view text) {
  // Must come before the division and remainder by width below.
  if (width < 1) return;
  Cells cells(pc, a);
  const uint8_t attr = attribute_of(fg, bg);
  for (int i = 0; i < cells_wanted; ++i) {
    // Cells beyond the end of the text are filled with blanks, so a short text also clears the
    // rest of the window.
    uint8_t c = static_cast<size_t>(i) < text.size() ? byte_at(text, static_cast<size_t>(i)) : ' ';
    // Each window row starts again at col: with width 10, cell 23 lands two rows down and three
    // columns to the right.
    cells.put(cell_of(row + i / width, col + i % width), c, attr);
  }
}

void write_chars(pc::Machine& pc, const Adapter& a, int row, int col, std::string_view text) {
  Cells cells(pc, a);
  const int first = cell_of(row, col);
  // Only the character bytes change, so the text takes on the colours already on the screen.
  for (size_t i = 0; i < text.size(); ++i) cells.put_char(first + static_cast<int>(i), byte_at(text, i));
}

void paint_cells(pc::Machine& pc, const Adapter& a, int row, int col, int fg, int bg, int count) {
  Cells cells(pc, a);
  const uint8_t attr = attribute_of(fg, bg);
  const int first = cell_of(row, col);
  for (int i = 0; i < count; ++i) cells.put_attr(first + i, attr);
}

void blank_cells(pc::Machine& pc, const Adapter& a, int row, int col, int fg, int bg, int count) {
  Cells cells(pc, a);
  const uint8_t attr = attribute_of(fg, bg);
  const int first = cell_of(row, col);
  for (int i = 0; i < count; ++i) cells.put(first + i, ' ', attr);
}

void write_part(pc::Machine& pc, const Adapter& a, int row, int col, int fg, int bg, std::string_view text, int start,
                int count) {
  Cells cells(pc, a);
  const uint8_t attr = attribute_of(fg, bg);
  const int first = cell_of(row, col);
  // A start below 1 counts as 1. Part 3 with count 4 of "ABCDE" shows C, D, E and one blank.
  const size_t from = start < 1 ? 0 : static_cast<size_t>(start - 1);
  for (int i = 0; i < count; ++i) {
    size_t at = from + static_cast<size_t>(i);
    cells.put(first + i, at < text.size() ? byte_at(text, at) : ' ', attr);
  }
}

void write_far_chars(pc::Machine& pc, const Adapter& a, int row, int col, int fg, int bg, uint16_t segment,
                     uint16_t offset, int count) {
  Cells cells(pc, a);
  const uint8_t attr = attribute_of(fg, bg);
  const int first = cell_of(row, col);
  for (int i = 0; i < count; ++i) {
    // The source offset wraps within its segment, as a 16-bit pointer does, instead of running
    // into the next one.
    uint8_t c = pc.memory().read8(pc::linear(segment, static_cast<uint16_t>(offset + i)));
    cells.put(first + i, c, attr);
  }
}

void write_far_text(pc::Machine& pc, const Adapter& a, int row, int col, int fg, int bg, uint16_t segment,
                    uint16_t offset) {
  // The text is copied out before write_text opens its retrace window, so the display is not off
  // during the search for the terminating zero.
  std::string text = pc.memory().read_asciiz(pc::linear(segment, offset));
  write_text(pc, a, row, col, fg, bg, text);
}

void write_hot_text(pc::Machine& pc, const Adapter& a, int row, int col, int fg, int bg, int hot_fg, int hot_bg,
                    std::string_view text) {
  Cells cells(pc, a);
  const uint8_t normal = attribute_of(fg, bg);
  const uint8_t hot = attribute_of(hot_fg, hot_bg);
  // Without a capital this is npos, which no index in the loop equals, so the whole text gets the
  // normal colours.
  const size_t hot_at = hot_position(text);
  const int first = cell_of(row, col);
  for (size_t i = 0; i < text.size(); ++i) {
    cells.put(first + static_cast<int>(i), byte_at(text, i), i == hot_at ? hot : normal);
  }
}

void repaint_hot_text(pc::Machine& pc, const Adapter& a, int row, int col, int count, int fg, int bg, int hot_fg,
                      int hot_bg) {
  Cells cells(pc, a);
  const uint8_t normal = attribute_of(fg, bg);
  const uint8_t hot = attribute_of(hot_fg, hot_bg);
  const int first = cell_of(row, col);
  bool found = false;
  for (int i = 0; i < count; ++i) {
    // The text is not passed in but read back from the screen; only attributes are rewritten. The
    // flag makes just the first capital hot, matching write_hot_text.
    uint8_t c = cells.char_at(first + i);
    bool is_hot = !found && c >= 'A' && c <= 'Z';
    found = found || is_hot;
    cells.put_attr(first + i, is_hot ? hot : normal);
  }
}

void read_chars(pc::Machine& pc, const Adapter& a, int row, int col, std::string& text) {
  Cells cells(pc, a);
  const int first = cell_of(row, col);
  // The size of the string on entry decides how many cells are read; an empty one reads none.
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(cells.char_at(first + static_cast<int>(i)));
}

void read_attributes(pc::Machine& pc, const Adapter& a, int row, int col, std::string& text) {
  Cells cells(pc, a);
  const int first = cell_of(row, col);
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(cells.attr_at(first + static_cast<int>(i)));
}

void save_cells(pc::Machine& pc, const Adapter& a, int row, int col, std::string& text) {
  Cells cells(pc, a);
  const int first = cell_of(row, col);
  // The string must come in with two bytes per cell wanted: 160 bytes save one full row. Testing i
  // + 1 leaves an odd last byte untouched and also copes with an empty string.
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    int cell = first + static_cast<int>(i / 2);
    text[i] = static_cast<char>(cells.char_at(cell));
    text[i + 1] = static_cast<char>(cells.attr_at(cell));
  }
}

void restore_cells(pc::Machine& pc, const Adapter& a, int row, int col, std::string_view text) {
  Cells cells(pc, a);
  const int first = cell_of(row, col);
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    // Expects the character and attribute pairs that save_cells stores. The string's length alone
    // sets how many cells are restored.
    cells.put(first + static_cast<int>(i / 2), byte_at(text, i), byte_at(text, i + 1));
  }
}

bool equipment_monochrome(pc::Machine& pc) {
  // The masked bits are compared with the whole monochrome pattern, since a colour setting can
  // have one of the two bits set as well.
  return (pc.memory().read16(pc::bios::kEquipment) & pc::bios::kEquipmentVideoMask) == pc::bios::kEquipmentMono;
}

}  // namespace kv::common
