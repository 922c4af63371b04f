// dBase II export: the output name and the writer; see dbase2_export.h.
#include "export/dbase2_export.h"

#include <algorithm>

#include "common/basic_numbers.h"
#include "common/description_file.h"
#include "common/transfer_report.h"
#include "export/record_values.h"

namespace kv::exporter {
namespace {

// Writes the selected fields of each record through a dBase II writer and reports what the format
// could not hold. options takes the date, write_header then builds the writer and sets the
// counters, write_record feeds it, and write_trailer compares the counters with the header.
// fields_, cut_, dates_ and the writer's own field list run in parallel: index i means the same
// output field in each.
constexpr size_t kOutputNameLength = 8;
constexpr size_t kLineLength = 78;
const std::string kNoValue;

int number_at(std::string_view text, size_t from, size_t length) {
  // substr throws when its start lies past the end, so from is held to the text's size.
  return static_cast<int>(common::val(text.substr(std::min(from, text.size()), length)));
}

}  // namespace

std::vector<std::string> left_out_lines(const std::vector<std::string>& names) {
  std::vector<std::string> lines;
  if (names.empty()) return lines;
  lines.push_back(common::count_text(static_cast<int64_t>(names.size())) +
                  " selected fields left out (a dBase II file holds 32):");
  lines.emplace_back();
  for (const std::string& name : names) {
    // The 1 is the space before the name: 70 characters and a name of 7 just fill the line, a name
    // of 8 starts the next.
    if (lines.back().size() + 1 + name.size() > kLineLength) lines.emplace_back();
    lines.back() += " " + name;
  }
  return lines;
}

FormatTexts Dbase2Export::texts() const {
  return {"DBase II DBF File", " d B a s e  I I ", "dBase II", "*.DBF", "DBF", ".DBF"};
}

std::string Dbase2Export::proposed_name(const common::SharedBlock& shared) const {
  // CUSTOMER gives DB2CUSTO.
  return ("DB2" + shared.database_name).substr(0, kOutputNameLength);
}

ScreenEnd Dbase2Export::options(common::Console& c) {
  const std::string date = common::dos_date_text(c.pc);  // "MM-DD-YYYY"
  today_ = {number_at(date, 0, 2), number_at(date, 3, 2), number_at(date, 6, 4)};
  return ScreenEnd::kContinue;
}

void Dbase2Export::write_header(TransferRecord& record) {
  const common::SharedBlock& b = record.shared;
  std::vector<formats::Dbase2Field> fields;
  fields_.clear();
  for (int n = 1; n <= record.selection.LastListedField; ++n) {
    const auto field = static_cast<size_t>(n);
    if (!record.selection.FieldSelected[field]) continue;
    fields_.push_back(n);
    fields.push_back(formats::dbase2_field_for(b.field_name[field], static_cast<char>(b.field_type[field]),
                                               b.field_length[field], b.field_decimals[field]));
  }
  writer_.emplace(std::move(fields), record.sink);
  // The writer may keep fewer fields than it was offered. Cutting fields_ to its size keeps the
  // indexes parallel and stops write_record from passing values for fields left out.
  fields_.resize(writer_->fields().size());
  cut_.assign(fields_.size(), 0);
  // The limits must be applied before the cast, because converting a double outside the range of
  // uint16_t is undefined. A count of 70000 becomes 65535, and the trailer then reports the
  // difference.
  header_count_ = static_cast<uint16_t>(std::clamp(record.RecordCount, 0.0, 65535.0));
  written_ = 0;
  writer_->WriteHeader(header_count_, today_);
  for (std::string& line : left_out_lines(writer_->left_out())) record.report.note(std::move(line));
}

void Dbase2Export::write_record(TransferRecord& record) {
  const common::SharedBlock& b = record.shared;
  // texts_ holds views into these strings, so the vector gets its full size before the loop;
  // growing it later could move them.
  dates_.resize(fields_.size());
  texts_.clear();
  for (size_t i = 0; i < fields_.size(); ++i) {
    const auto field = static_cast<size_t>(fields_[i]);
    // Field numbers start at 1 and values at 0. A missing value uses the lasting kNoValue, since a
    // view of a temporary would dangle.
    const std::string& value = field <= record.values.size() ? record.values[field - 1] : kNoValue;
    if (b.field_type[field] == 'D') {
      dates_[i] = FormatDateForExport(value, b.date_separator);
      texts_.push_back(dates_[i]);
    } else {
      if (b.field_type[field] == 'M' && value.size() > static_cast<size_t>(writer_->fields()[i].width)) ++cut_[i];
      texts_.push_back(value);
    }
  }
  writer_->WriteRecord(record.deleted, texts_);
  ++written_;
}

void Dbase2Export::write_trailer(TransferRecord& record) {
  // Without a header there is no writer, and so nothing to finish.
  if (!writer_) return;
  writer_->Finish();
  if (written_ != header_count_) {
    record.report.note("The file's header counts " + common::count_text(header_count_) + " records; " +
                       common::count_text(written_) + " were written.");
  }
  for (size_t i = 0; i < cut_.size(); ++i) {
    if (cut_[i] == 0) continue;
    record.report.note("Memo field " + writer_->fields()[i].name + ": " + common::count_text(cut_[i]) +
                       (cut_[i] == 1 ? " text" : " texts") + " cut to " + std::to_string(writer_->fields()[i].width) +
                       " characters.");
  }
}

}  // namespace kv::exporter
