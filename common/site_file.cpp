// The site file; see site_file.h.
#include "common/site_file.h"

#include "common/basic_binary.h"
#include "common/basic_errors.h"
#include "common/error_handler.h"
#include "common/text_utils.h"

namespace kv::common {
namespace {

// Moves the settings of the site record between the shared block and a random-access file buffer.
// Each piece of data is an offset and width pair used for both directions, so loading and writing
// agree on the layout. Loading first probes for the file, then opens it, fetches record 1 and
// decodes the buffer; writing fills the buffer and then puts it as record 1.
struct Field {
  size_t offset;
  size_t width;
};
constexpr Field kDrive{0, 2};
constexpr Field kPath{2, 64};
constexpr Field kName{66, 8};
constexpr Field kShowHelp{74, 2};
constexpr Field kPrinterLetter{76, 1};
constexpr Field kAdapter{77, 2};

std::string text_of(const BasicFiles& files, int number, Field f) {
  // A field holding only padding comes back empty, and NUL bytes at the end are removed just like
  // blanks.
  return trim_right(files.field(number, f.offset, f.width));
}

int16_t integer_of(const BasicFiles& files, int number, Field f) { return cvi(files.field(number, f.offset, f.width)); }

// True when the file is there; only "file not found" counts as its absence.
bool site_file_exists(BasicFiles& files) {
  // Stays true unless the trap's handler runs. The probe opens for input because a random open
  // would create the missing file and so hide its absence.
  bool exists = true;
  const int number = files.free_file();
  with_local_trap(
      {basic_error::kFileNotFound},
      [&] {
        files.open(number, kSiteFileName, FileMode::input);
        files.close(number);
      },
      [&](int) { exists = false; });
  return exists;
}

}  // namespace

SiteRecord load_site_record(BasicFiles& files) {
  if (!site_file_exists(files)) return {};
  const int number = files.free_file();
  files.open(number, kSiteFileName, FileMode::random, kSiteRecordLength);
  // The field reads below take their bytes from the buffer this fills, so it must precede them.
  files.get(number, 1);
  SiteRecord r;
  r.data_drive = text_of(files, number, kDrive);
  r.data_path = text_of(files, number, kPath);
  r.database_name = text_of(files, number, kName);
  r.show_help = integer_of(files, number, kShowHelp);
  r.printer_letter = text_of(files, number, kPrinterLetter);
  r.adapter = integer_of(files, number, kAdapter);
  files.close(number);
  return r;
}

void write_site_file(const SharedBlock& shared, BasicFiles& files) {
  const int number = files.free_file();
  files.open(number, kSiteFileName, FileMode::random, kSiteRecordLength);
  // Texts are left-justified in their fields and numbers go in as two bytes from mki. Nothing
  // reaches the file until the put below.
  files.lset(number, kDrive.offset, kDrive.width, shared.data_drive);
  files.lset(number, kPath.offset, kPath.width, shared.data_path);
  files.lset(number, kName.offset, kName.width, shared.database_name);
  files.lset(number, kShowHelp.offset, kShowHelp.width, mki(shared.show_help));
  files.lset(number, kPrinterLetter.offset, kPrinterLetter.width, shared.printer_letter);
  files.lset(number, kAdapter.offset, kAdapter.width, mki(shared.adapter));
  files.put(number, 1);
  files.close(number);
}

}  // namespace kv::common
