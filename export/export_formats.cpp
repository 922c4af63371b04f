// The export menu's formats; see export_formats.h.
#include "export/export_formats.h"

#include "export/dbase2_export.h"
#include "export/delimited_export.h"
#include "export/lotus_export.h"
#include "export/pellmark_export.h"
#include "export/pfs_export.h"

namespace kv::exporter {
namespace {

// One line a format, in menu order.
// clang-format off
constexpr ExportFormatEntry kFormats[] = {
    {'A', "Pellmark II --  Ver. 2", &make_export<PellmarkExport>},
    {'L', "Lotus 1-2-3 / Symphony Worksheet", &make_export<LotusExport>},
    {'S', "SYLK (MultiPlan) File", nullptr},
    {'D', "DBase II DBF File", &make_export<Dbase2Export>},
    {'V', "VisiCalc / DIF File", nullptr},
    {'C', "Character Separated ASCII File", &make_export<DelimitedExport>},
    {'T', "Table ASCII File", nullptr},
    {'P', "PFS File", &make_export<PfsExport>},
    {'M', "Multimate Secondary Document", nullptr},
};
// clang-format on

}  // namespace

std::span<const ExportFormatEntry> export_formats() { return kFormats; }

const ExportFormatEntry* find_export_format(char letter) {
  for (const ExportFormatEntry& e : kFormats) {
    if (e.letter == letter) return &e;
  }
  return nullptr;
}

}  // namespace kv::exporter
