// The site file read into the shared block; see site_settings.h.
#include "start/site_settings.h"

#include "common/directory_dialog.h"
#include "common/site_file.h"
#include "start/printer_driver.h"

namespace kv::start {
namespace {

// Must equal the value the set-up screen stores for N, where kNoRetraceWait is 2 as well.
constexpr int16_t kAdapterWithoutRetraceWait = 2;

}  // namespace

bool read_site_file(common::SharedBlock& shared, common::BasicFiles& files, StartVariables& v) {
  const common::SiteRecord r = common::load_site_record(files);
  // Returning before the first assignment leaves both the shared block and `v` as they were.
  if (r.data_drive.empty()) return false;
  shared.data_drive = r.data_drive;
  shared.data_path = common::normalise_path(r.data_path);
  v.last_database = r.database_name;
  shared.printer_letter = r.printer_letter;
  shared.show_help = r.show_help;
  if (r.adapter == kAdapterWithoutRetraceWait && shared.adapter != 0) shared.adapter = kAdapterWithoutRetraceWait;
  // Comes last because the driver's file name is made from the drive, path and letter just stored.
  read_printer_driver(shared, files);
  return true;
}

}  // namespace kv::start
