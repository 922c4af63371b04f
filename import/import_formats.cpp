// The import menu's formats; see import_formats.h.
#include "import/import_formats.h"

#include "import/dbase2_import.h"
#include "import/delimited_import.h"
#include "import/lotus_import.h"
#include "import/pellmark_import.h"
#include "import/pfs_import.h"

namespace kv::import {
namespace {

// One line a format, in menu order.
// clang-format off
constexpr ImportFormatEntry kFormats[] = {
    {'A', "Pellmark II", &make_import<PellmarkImport>},
    {'L', "Lotus 1-2-3 / Symphony Worksheet", &make_import<LotusImport>},
    {'S', "SYLK (Multiplan) file", nullptr},
    {'D', "DBase II file", &make_import<Dbase2Import>},
    {'V', "VisiCalc / DIF file", nullptr},
    {'C', "Character Separated ASCII File", &make_import<DelimitedImport>},
    {'T', "Table ASCII File", nullptr},
    {'P', "PFS file", &make_import<PfsImport>},
};
// clang-format on

}  // namespace

std::span<const ImportFormatEntry> import_formats() { return kFormats; }

}  // namespace kv::import
