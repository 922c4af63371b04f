// The import menu's formats; see import_formats.h.
#include "import/import_formats.h"

#include "import/dbase2_import.h"
#include "import/delimited_import.h"
#include "import/dif_import.h"
#include "import/lotus_import.h"
#include "import/pellmark_import.h"
#include "import/pfs_import.h"
#include "import/sylk_import.h"
#include "import/table_import.h"

namespace kv::import {
namespace {

// One line a format, in menu order.
// clang-format off
constexpr ImportFormatEntry kFormats[] = {
    {'A', "Pellmark II", &make_import<PellmarkImport>},
    {'L', "Lotus 1-2-3 / Symphony Worksheet", &make_import<LotusImport>},
    {'S', "SYLK (Multiplan) file", &make_import<SylkImport>},
    {'D', "DBase II file", &make_import<Dbase2Import>},
    {'V', "VisiCalc / DIF file", &make_import<DifImport>},
    {'C', "Character Separated ASCII File", &make_import<DelimitedImport>},
    {'T', "Table ASCII File", &make_import<TableImport>},
    {'P', "PFS file", &make_import<PfsImport>},
};
// clang-format on

}  // namespace

std::span<const ImportFormatEntry> import_formats() { return kFormats; }

}  // namespace kv::import
