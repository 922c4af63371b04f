// Direct writes to the 80 x 25 text screen, and reads back from it.
//
// Rows and columns count from 1. The cell at (row, column) is the word at offset
// ((row - 1) * 80 + (column - 1)) * 2 of the adapter's video segment: low byte the character, high byte
// the attribute. Writes run on in memory order, so text that passes column 80 continues at column 1
// of the next row. Nothing is clipped: a position off the screen writes wherever its offset points
// inside the 64 KiB of the video segment (offsets wrap at the segment's end, as 16-bit arithmetic
// does), never outside the PC's memory.
//
// Every routine takes the adapter triple of the shared block first. With adapter 1 (a colour adapter
// that shows "snow" when video memory is touched during display) each call does all its work in one
// retrace window: it saves the mode byte at 40:65h, waits for the vertical retrace bit (bit 3) of the
// status port, switches the display off by writing the mode byte with bit 3 cleared to the mode port
// (status port - 2), writes, and writes the saved mode byte back. Adapters 0 and 2 write at once.
//
// Texts are bytes of code page 437. Counts below 1 write nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kv::pc {
class Machine;
}

namespace kv::common {

// The adapter triple: `adapter`, `video_segment` and `crt_status_port` of the shared block.
struct Adapter {
  int16_t adapter = 2;  // 0 monochrome, 1 colour with retrace wait, 2 colour without
  uint16_t segment = 0xB800;
  uint16_t status_port = 0x3DA;
};

// Attribute of a colour pair: bits 0-3 the foreground, bit 7 blink (foreground 16..31), bits 4-6 the
// background.
uint8_t attribute_of(int fg, int bg);

void write_text(pc::Machine& pc, const Adapter& a, int row, int col, int fg, int bg, std::string_view text);
// Writes `text` into a window `width` columns wide, each line starting at `col`, for `cells` cells;
// cells after the end of the text get blanks. A width below 1 writes nothing.
void write_window(pc::Machine& pc, const Adapter& a, int row, int col, int fg, int bg, int width, int cells,
                  std::string_view text);
// The characters only; the attributes on the screen stay.
void write_chars(pc::Machine& pc, const Adapter& a, int row, int col, std::string_view text);
// The attributes only; the characters on the screen stay.
void paint_cells(pc::Machine& pc, const Adapter& a, int row, int col, int fg, int bg, int count);
void blank_cells(pc::Machine& pc, const Adapter& a, int row, int col, int fg, int bg, int count);
// Up to `count` cells of `text` from its position `start` (1-based; below 1 counts as 1); cells after
// the end of the text are blanks.
void write_part(pc::Machine& pc, const Adapter& a, int row, int col, int fg, int bg, std::string_view text, int start,
                int count);
// `count` characters taken from memory at segment:offset.
void write_far_chars(pc::Machine& pc, const Adapter& a, int row, int col, int fg, int bg, uint16_t segment,
                     uint16_t offset, int count);
// The NUL-terminated text at segment:offset (at most 64 KiB).
void write_far_text(pc::Machine& pc, const Adapter& a, int row, int col, int fg, int bg, uint16_t segment,
                    uint16_t offset);
// `text` in the normal colours except its first capital letter A-Z, which gets the hot colours.
void write_hot_text(pc::Machine& pc, const Adapter& a, int row, int col, int fg, int bg, int hot_fg, int hot_bg,
                    std::string_view text);
// Recolours `count` cells the same way, from the characters already on the screen.
void repaint_hot_text(pc::Machine& pc, const Adapter& a, int row, int col, int count, int fg, int bg, int hot_fg,
                      int hot_bg);

// True when the BIOS equipment word (40:10h) names a monochrome adapter: bits 4-5 both set.
bool equipment_monochrome(pc::Machine& pc);

// Copy length(text) characters / attribute bytes from the screen into `text`.
void read_chars(pc::Machine& pc, const Adapter& a, int row, int col, std::string& text);
void read_attributes(pc::Machine& pc, const Adapter& a, int row, int col, std::string& text);
// Copy length(text) / 2 whole cells (character, attribute) into `text`, and back to the screen.
void save_cells(pc::Machine& pc, const Adapter& a, int row, int col, std::string& text);
void restore_cells(pc::Machine& pc, const Adapter& a, int row, int col, std::string_view text);

}  // namespace kv::common
