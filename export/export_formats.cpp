// The export menu's formats; see export_formats.h.
#include "export/export_formats.h"

#include "export/delimited_export.h"
#include "export/dif_export.h"
#include "export/sylk_export.h"

namespace kv::exporter {
namespace {

constexpr ExportFormatEntry kFormats[] = {
    {'A', "Pellmark II --  Ver. 2", nullptr},
    {'L', "Lotus 1-2-3 / Symphony Worksheet", nullptr},
    {'S', "SYLK (MultiPlan) File", &make_export<SylkExport>},
    {'D', "DBase II DBF File", nullptr},
    {'V', "VisiCalc / DIF File", &make_export<DifExport>},
    {'C', "Character Separated ASCII File", &make_export<DelimitedExport>},
    {'T', "Table ASCII File", nullptr},
    {'P', "PFS File", nullptr},
    {'M', "Multimate Secondary Document", nullptr},
};

}  // namespace

std::span<const ExportFormatEntry> export_formats() { return kFormats; }

const ExportFormatEntry* find_export_format(char letter) {
  for (const ExportFormatEntry& e : kFormats) {
    if (e.letter == letter) return &e;
  }
  return nullptr;
}

}  // namespace kv::exporter
