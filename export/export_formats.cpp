// The export menu's formats; see export_formats.h.
#include "export/export_formats.h"

#include "export/dbase2_export.h"
#include "export/delimited_export.h"
#include "export/dif_export.h"
#include "export/lotus_export.h"
#include "export/multimate_export.h"
#include "export/pellmark_export.h"
#include "export/pfs_export.h"
#include "export/sylk_export.h"
#include "export/table_export.h"

namespace kv::exporter {
namespace {

// One line a format, in menu order.
// clang-format off
constexpr ExportFormatEntry kFormats[] = {
    {'A', "Pellmark II --  Ver. 2", &make_export<PellmarkExport>},
    {'L', "Lotus 1-2-3 / Symphony Worksheet", &make_export<LotusExport>},
    {'S', "SYLK (MultiPlan) File", &make_export<SylkExport>},
    {'D', "DBase II DBF File", &make_export<Dbase2Export>},
    {'V', "VisiCalc / DIF File", &make_export<DifExport>},
    {'C', "Character Separated ASCII File", &make_export<DelimitedExport>},
    {'T', "Table ASCII File", &make_export<TableExport>},
    {'P', "PFS File", &make_export<PfsExport>},
    {'M', "Multimate Secondary Document", &make_export<MultimateExport>},
};
// clang-format on

}  // namespace

// A view of the static table, so entries and pointers into it stay valid for the whole run.
// Callers may index it by menu position: choice 5 is index 4, the entry 'V'.
std::span<const ExportFormatEntry> export_formats() { return kFormats; }

// Compares the letter exactly, so 'v' does not find the entry 'V'. With two entries of the same
// letter the first would win, which is why letters in the table have to be distinct.
const ExportFormatEntry* find_export_format(char letter) {
  for (const ExportFormatEntry& e : kFormats) {
    if (e.letter == letter) return &e;
  }
  return nullptr;
}

}  // namespace kv::exporter
