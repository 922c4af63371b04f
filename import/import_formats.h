// The formats of the import menu, in menu order: the letter that chooses each, its menu entry, and
// the function that makes its import side. Adding a format is one line in import_formats.cpp.
#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "import/import_format.h"

namespace kv::import {

struct ImportFormatEntry {
  char letter;
  std::string_view title;
  std::unique_ptr<ImportFormat> (*make)();
};

std::span<const ImportFormatEntry> import_formats();

}  // namespace kv::import
