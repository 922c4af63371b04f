// PFS export; see pfs_export.h.
#include "export/pfs_export.h"

#include "common/text_utils.h"
#include "export/export_sequence.h"
#include "export/record_values.h"

namespace kv::exporter {
namespace {

// Turns the walk's records into PFS form fields and value lists and lets the codec's writer put
// its bytes into a random file, group by group. write_header must come first: it fixes the field
// list that write_record follows and creates both the sink and the writer. write_trailer finishes
// the writer, closes the file and passes the writer's counts on to the transfer report.
constexpr size_t kNameLength = 8;
constexpr size_t kGroupBytes = formats::kPfsGroupBlocks * formats::kPfsBlockBytes;

}  // namespace

// The output file as the writer sees it: bytes at any offset, put into a random file whose records
// are the writer's groups of 128 blocks (record g + 1 is blocks 128 g .. 128 g + 127), so that a
// group goes to DOS in one write.
class PfsExport::BlockFile final : public formats::RandomSink {
 public:
  BlockFile(common::BasicFiles& files, const std::string& name) : files_(files) {
    files_.open(kOutputFileNumber, name, common::FileMode::output);  // an existing file is emptied
    files_.close(kOutputFileNumber);
    files_.open(kOutputFileNumber, name, common::FileMode::random, static_cast<int>(kGroupBytes));
  }

  // Splits the bytes at group borders, one record per round. An offset of kGroupBytes + 10 gives
  // record 2 with `at` = 10, and what does not fit there goes on at the start of record 3.
  void write_at(uint64_t offset, std::span<const uint8_t> bytes) override {
    while (!bytes.empty()) {
      const auto record = static_cast<uint32_t>(offset / kGroupBytes) + 1;
      const size_t at = static_cast<size_t>(offset % kGroupBytes);
      const size_t n = std::min(bytes.size(), kGroupBytes - at);
      // put writes the whole record, so a partly covered group is read first to keep its other
      // bytes. A full group replaces them all and needs no read.
      if (n < kGroupBytes) files_.get(kOutputFileNumber, record);
      files_.lset(kOutputFileNumber, at, n, std::string_view(reinterpret_cast<const char*>(bytes.data()), n));
      files_.put(kOutputFileNumber, record);
      offset += n;
      bytes = bytes.subspan(n);
    }
  }

  void close() { files_.close(kOutputFileNumber); }

 private:
  common::BasicFiles& files_;
};

// Defined here because BlockFile is incomplete in the header, and unique_ptr needs the complete
// type to delete it.
PfsExport::PfsExport() = default;
PfsExport::~PfsExport() = default;

FormatTexts PfsExport::texts() const { return {"PFS File", " P F S   F i l e ", "PFS", "*.", "PFS", ""}; }

std::string PfsExport::proposed_name(const common::SharedBlock& shared) const {
  return shared.database_name.substr(0, kNameLength);
}

void PfsExport::write_header(TransferRecord& record) {
  const common::SharedBlock& b = record.shared;
  fields_.clear();
  std::vector<formats::PfsFormField> form;
  for (int n = 1; n <= record.selection.LastListedField; ++n) {
    const auto field = static_cast<size_t>(n);
    if (!record.selection.FieldSelected[field]) continue;
    fields_.push_back(field);
    form.push_back({b.field_name[field], b.field_length[field]});
  }
  file_ = std::make_unique<BlockFile>(*record.files, record.output_name);
  writer_ = std::make_unique<formats::PfsWriter>(*file_);
  writer_->write_form(form);
}

void PfsExport::write_record(TransferRecord& record) {
  const common::SharedBlock& b = record.shared;
  texts_.resize(fields_.size());
  // The views point into texts_, so texts_ gets its full size before the first view is taken;
  // growing it later could move the strings.
  views_.resize(fields_.size());
  for (size_t i = 0; i < fields_.size(); ++i) {
    const size_t field = fields_[i];
    // Field numbers start at 1, values at 0. A record with too few values gives empty text, so
    // each form field still gets one.
    const std::string_view value = field <= record.values.size() ? record.values[field - 1] : std::string_view();
    texts_[i] = b.field_type[field] == 'D' ? FormatDateForExport(value, b.date_separator) : common::trim(value);
    views_[i] = texts_[i];
  }
  writer_->write_record(views_);
}

void PfsExport::write_trailer(TransferRecord& record) {
  // finish comes before close, so that whatever it still writes reaches an open file, and before
  // the report is read.
  writer_->finish();
  file_->close();
  const formats::PfsWriteReport& r = writer_->report();
  if (r.records_left_out > 0) {
    record.report.records_left_out += r.records_left_out;
    record.report.note(common::count_text(r.records_left_out) + " records left out: the PFS file has no room for more");
  }
  if (r.values_changed > 0) {
    record.report.note(common::count_text(r.values_changed) +
                       " records with characters a PFS file cannot hold, written as ?");
  }
}

}  // namespace kv::exporter
