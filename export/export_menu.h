// The export menu: nine formats, chosen by letter or with the highlight bar.
#pragma once

#include <array>
#include <string_view>

#include "common/console.h"

namespace kv::exporter {

struct MenuEntry {
  char letter;
  std::string_view title;
};

// The entries in menu order.
inline constexpr std::array<MenuEntry, 9> kExportMenu = {{
    {'A', "Pellmark II --  Ver. 2"},
    {'L', "Lotus 1-2-3 / Symphony Worksheet"},
    {'S', "SYLK (MultiPlan) File"},
    {'D', "DBase II DBF File"},
    {'V', "VisiCalc / DIF File"},
    {'C', "Character Separated ASCII File"},
    {'T', "Table ASCII File"},
    {'P', "PFS File"},
    {'M', "Multimate Secondary Document"},
}};

// Shows the menu; the letter of the chosen entry, or 0 after Esc.
char ExportMenu(common::Console& c);

}  // namespace kv::exporter
