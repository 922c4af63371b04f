// Field values made ready for the writers; see record_values.h.
#include "export/record_values.h"

#include <algorithm>

namespace kv::exporter {

// Prepares a record's field texts for the writers: short character values are filled out with
// blanks, stored dates are rearranged, and the selected fields are gathered as typed cells. Field
// numbers start at 1 and the value list at 0, so field n is found at values[n - 1]. The gathering
// step calls the date formatter and keeps its results in the caller's `dates`, because the cells
// only refer to text.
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
  // Text past the eighth character is dropped. With "/" as separator, "20240315" becomes
  // "03/15/2024".
  std::string date(stored.substr(0, 8));
  date.resize(8, ' ');
  std::string out;
  out.reserve(8 + 2 * separator.size());
  out.append(date, 4, 2).append(separator).append(date, 6, 2).append(separator).append(date, 0, 4);
  return out;
}

void SelectedCells(const common::SharedBlock& shared, const FieldSelection& selection,
                   const std::vector<std::string>& values, std::vector<std::string>& dates,
                   std::vector<formats::DelimitedCell>& cells) {
  const int last = std::min<int>(selection.LastListedField, static_cast<int>(values.size()));
  cells.clear();
  // Sized before the loop, since growing the vector later could move strings that earlier cells
  // already point to.
  dates.resize(static_cast<size_t>(std::max(last, 0)));
  for (int n = 1; n <= last; ++n) {
    const auto field = static_cast<size_t>(n);
    if (!selection.FieldSelected[field]) continue;
    const char type = static_cast<char>(shared.field_type[field]);
    if (type == 'D') {
      dates[field - 1] = FormatDateForExport(values[field - 1], shared.date_separator);
      cells.push_back({type, dates[field - 1]});
    } else {
      cells.push_back({type, values[field - 1]});
    }
  }
}

}  // namespace kv::exporter
