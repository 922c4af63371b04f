// The site file; see site_file.h.
#include "start/site_file.h"

#include "common/basic_binary.h"
#include "common/basic_errors.h"
#include "common/directory_dialog.h"
#include "common/error_handler.h"
#include "common/text_utils.h"
#include "start/printer_driver.h"

namespace kv::start {
namespace {

using common::BasicFiles;
using common::SharedBlock;

// A slice of the record in bytes, counted from 0. The fields below adjoin: each offset is the
// previous offset plus its width, as in 2 + 64 = 66 for the name.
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

constexpr int16_t kAdapterWithoutRetraceWait = 2;

// Takes off the padding, so a field of blanks becomes an empty text; read_site_file relies on this
// to recognise a blank drive.
std::string text_of(const BasicFiles& files, int number, Field f) {
  return common::trim_right(files.field(number, f.offset, f.width));
}

// cvi takes two bytes, low byte first, so the field must be 2 wide: the bytes 2 and 0 give 2.
int16_t integer_of(const BasicFiles& files, int number, Field f) {
  return common::cvi(files.field(number, f.offset, f.width));
}

// True when the file is there; only "file not found" counts as its absence.
bool site_file_exists(BasicFiles& files) {
  bool exists = true;
  const int number = files.free_file();
  // Opening for input is the test, because that mode fails on a missing file. Errors not listed
  // here pass through the trap to the general handler.
  common::with_local_trap(
      {common::basic_error::kFileNotFound},
      [&] {
        files.open(number, kSiteFileName, common::FileMode::input);
        files.close(number);
      },
      [&](int) { exists = false; });
  return exists;
}

}  // namespace

// The existence test must come first: a random-access open creates a missing file, so merely
// reading would leave an empty KV.CFG behind.
SiteRecord load_site_record(BasicFiles& files) {
  if (!site_file_exists(files)) return {};
  const int number = files.free_file();
  files.open(number, kSiteFileName, common::FileMode::random, kSiteRecordLength);
  files.get(number, 1);
  SiteRecord r;
  // The fields are views of the open file's record buffer, so they are copied out before the
  // close.
  r.data_drive = text_of(files, number, kDrive);
  r.data_path = text_of(files, number, kPath);
  r.database_name = text_of(files, number, kName);
  r.show_help = integer_of(files, number, kShowHelp);
  r.printer_letter = text_of(files, number, kPrinterLetter);
  r.adapter = integer_of(files, number, kAdapter);
  files.close(number);
  return r;
}

bool read_site_file(SharedBlock& shared, BasicFiles& files, StartVariables& v) {
  const SiteRecord r = load_site_record(files);
  // A missing file and a blank drive both arrive here as an empty drive, and nothing has been
  // assigned yet.
  if (r.data_drive.empty()) return false;
  shared.data_drive = r.data_drive;
  shared.data_path = common::normalise_path(r.data_path);
  v.last_database = r.database_name;
  shared.printer_letter = r.printer_letter;
  shared.show_help = r.show_help;
  // A stored 2 turns a detected 1 into 2, but a detected 0 stays 0, and a stored 1 has no effect.
  if (r.adapter == kAdapterWithoutRetraceWait && shared.adapter != 0) shared.adapter = kAdapterWithoutRetraceWait;
  // Must follow the drive, path and letter above, from which the driver file's name is built.
  read_printer_driver(shared, files);
  return true;
}

// Uses the same field table as the reading, so both sides change together. lset fills only the
// record buffer, padding or cutting each value to its width; put is what writes record 1.
void write_site_file(const SharedBlock& shared, BasicFiles& files) {
  const int number = files.free_file();
  files.open(number, kSiteFileName, common::FileMode::random, kSiteRecordLength);
  files.lset(number, kDrive.offset, kDrive.width, shared.data_drive);
  files.lset(number, kPath.offset, kPath.width, shared.data_path);
  files.lset(number, kName.offset, kName.width, shared.database_name);
  files.lset(number, kShowHelp.offset, kShowHelp.width, common::mki(shared.show_help));
  files.lset(number, kPrinterLetter.offset, kPrinterLetter.width, shared.printer_letter);
  files.lset(number, kAdapter.offset, kAdapter.width, common::mki(shared.adapter));
  files.put(number, 1);
  files.close(number);
}

}  // namespace kv::start
