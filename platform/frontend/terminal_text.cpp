// The too-small notice and the plain last screen; see terminal_text.h.
#include "platform/frontend/terminal_text.h"

#include <algorithm>

#include "platform/frontend/attributes.h"
#include "platform/frontend/colour_pairs.h"
#include "charset/cp437.h"

namespace kv::pc::term {
namespace {

// Builds its texts as strings and leaves the printing to the caller. For the last screen,
// plain_screen finds where the visible part of each row ends, and plain_line turns that part into
// UTF-8 with colour sequences from sgr. The same blank test settles both where a row ends and
// which row is the last. Word wrapping works on plain text and shares no state with this.
const CellStyle kPlainStyle{};

bool invisible(const CellStyle& style) { return style.foreground == style.background; }

bool is_blank(const ScreenCell& cell, bool monochrome) {
  const CellStyle style = cell_style(cell.attribute, monochrome);
  const bool no_glyph = cell.character == ' ' || cell.character == 0 || cell.character == 255 || invisible(style);
  // A space on a coloured background or with an underline still shows, so it counts as used.
  return no_glyph && style.background == kPlainStyle.background && !style.underline;
}

std::string sgr(const CellStyle& style, PlainColours colours) {
  if (colours == PlainColours::None) return "";
  std::string code = "\x1b[0";
  const short fg = ColourPairs::curses_colour(style.foreground & 7);
  const bool bright = style.foreground >= 8;
  if (bright && colours == PlainColours::Eight) code += ";1";
  // With c as the mapped colour, a bright foreground becomes 90 + c for Sixteen, and 1 followed by
  // 30 + c for Eight.
  code += ";" + std::to_string((bright && colours == PlainColours::Sixteen ? 90 : 30) + fg);
  code += ";" + std::to_string(40 + ColourPairs::curses_colour(style.background & 7));
  if (style.underline) code += ";4";
  if (style.blink) code += ";5";
  return code + "m";
}

std::string plain_line(const ScreenCell* row, int used, bool monochrome, PlainColours colours) {
  std::string line;
  bool first = true;
  CellStyle current;
  for (int column = 0; column < used; ++column) {
    const CellStyle style = cell_style(row[column].attribute, monochrome);
    // The first cell needs its own test, because its style may equal the default one in current.
    if (first || !(style == current)) line += sgr(style, colours);
    first = false;
    current = style;
    // Text in its own background colour is written as spaces, since without colour sequences
    // nothing would hide it.
    charset::append_utf8(line, invisible(style) ? U' ' : charset::from_cp437(row[column].character));
  }
  if (colours != PlainColours::None && used > 0) line += "\x1b[0m";
  return line + "\n";
}

}  // namespace

std::string too_small_message(int columns, int rows) {
  return "Korvane needs a terminal of at least 80 x 25; this one is " + std::to_string(columns) + " x " +
         std::to_string(rows) + ". Enlarge it or press Ctrl-C to leave.";
}

std::vector<std::string> wrap_words(std::string_view text, int width) {
  std::vector<std::string> lines;
  if (width < 1) width = 1;
  const auto limit = static_cast<size_t>(width);
  while (!text.empty()) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (text.empty()) break;
    // Searching back from index limit accepts a blank just past the line: "one two three" at width
    // 7 is cut at 7 and gives "one two", then "three".
    size_t cut = text.size() <= limit ? text.size() : text.rfind(' ', limit);
    if (cut == std::string_view::npos || cut == 0) cut = std::min(limit, text.size());
    std::string_view line = text.substr(0, cut);
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    lines.emplace_back(line);
    text.remove_prefix(cut);
  }
  return lines;
}

std::string plain_screen(const ScreenCells& cells, bool monochrome, PlainColours colours) {
  std::vector<std::string> lines;
  size_t last_used = 0;
  for (int row = 0; row < kTextRows; ++row) {
    const ScreenCell* first = &cells[static_cast<size_t>(row * kTextColumns)];
    int used = kTextColumns;
    while (used > 0 && is_blank(first[used - 1], monochrome)) --used;
    lines.push_back(plain_line(first, used, monochrome, colours));
    // If row 4 is the last one used this ends as 5, so blank rows above it stay as empty lines; an
    // all-blank screen gives an empty string.
    if (used > 0) last_used = lines.size();
  }
  std::string text;
  for (size_t i = 0; i < last_used; ++i) text += lines[i];
  return text;
}

}  // namespace kv::pc::term
