// Field values made ready for the writers; see record_values.h.
#include "export/record_values.h"

#include <algorithm>

namespace kv::exporter {

void PadCharacterFields(const common::SharedBlock& shared, std::vector<std::string>& values) {
  const size_t count = std::min(values.size(), static_cast<size_t>(common::kFieldSlots - 1));
  for (size_t i = 0; i < count; ++i) {
    const size_t field = i + 1;
    if (shared.field_type[field] != 'C') continue;
    const auto width = static_cast<size_t>(std::max<int>(shared.field_length[field], 0));
    if (values[i].size() < width) values[i].resize(width, ' ');
  }
}

std::string FormatDateForExport(std::string_view stored, std::string_view separator) {
  std::string date(stored.substr(0, 8));
  date.resize(8, ' ');
  std::string out;
  out.reserve(8 + 2 * separator.size());
  out.append(date, 4, 2).append(separator).append(date, 6, 2).append(separator).append(date, 0, 4);
  return out;
}

}  // namespace kv::exporter
