// The texts the terminal front end shows besides the PC's screen: the notice for a terminal that is
// too small, and the last screen printed as plain lines when the package ends.
//
// The last screen keeps its colours through SGR sequences (ECMA-48): 30-37 / 40-47 for the eight
// colours, 90-97 for bright foregrounds on terminals with sixteen colours (bold on others), 4 for
// underline, 5 for blink. Blank cells at the end of a line and blank lines at the end of the screen
// are left out, and every line ends with a reset, so what follows starts in the terminal's own colours.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/frontend/screen_text.h"

namespace kv::pc::term {

inline constexpr int kNeededColumns = 80;
inline constexpr int kNeededRows = 25;

std::string too_small_message(int columns, int rows);

// Splits `text` into lines of at most `width` characters at blanks (a longer word is cut).
std::vector<std::string> wrap_words(std::string_view text, int width);

enum class PlainColours { None, Eight, Sixteen };

std::string plain_screen(const ScreenCells& cells, bool monochrome, PlainColours colours);

}  // namespace kv::pc::term
