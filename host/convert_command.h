// `korvane convert`: each input converted on a hidden PC of its own (convert_pc.h) through the
// import and export sides of its formats (convert_sides.h), then moved into place.
//
// Guarantees:
//   1. An input file is only read: it is copied onto the hidden PC first.
//   2. An output appears under its name only complete: it is written on the hidden PC, copied next
//      to its place under a temporary name and renamed; a failed conversion leaves no output and
//      keeps a file that was there before.
//   3. A failed file is named with its reason on standard error and the others still convert.
// Exit status: 0 every file converted, 1 some file failed, 2 usage error.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace kv::host {

int run_convert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kv::host
