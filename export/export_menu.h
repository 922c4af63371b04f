// The export menu: the formats of the program's format table, chosen by letter or with the
// highlight bar.
#pragma once

#include "common/console.h"

namespace kv::exporter {

// Shows the menu; the letter of the chosen entry, or 0 after Esc.
char ExportMenu(common::Console& c);

}  // namespace kv::exporter
