// The formats of the export menu, in menu order: the letter that chooses each, its menu entry, and
// the function that makes its export side. Adding a format is one line in export_formats.cpp.
#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "export/export_format.h"

namespace kv::exporter {

struct ExportFormatEntry {
  char letter;
  std::string_view title;
  std::unique_ptr<ExportFormat> (*make)();
};

template <class Format>
std::unique_ptr<ExportFormat> make_export() {
  return std::make_unique<Format>();
}

std::span<const ExportFormatEntry> export_formats();

// The entry of `letter`; nullptr for a letter that is not on the menu.
const ExportFormatEntry* find_export_format(char letter);

}  // namespace kv::exporter
