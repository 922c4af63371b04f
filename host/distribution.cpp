// The distribution diskettes as folders; see distribution.h.
#include "host/distribution.h"

#include <fstream>
#include <ostream>

#include "host/home.h"
#include "install/diskettes.h"

namespace kv::host {
namespace fs = std::filesystem;
namespace {

// Builds each diskette as a fresh folder: program files first, then, on a disk marked for sample
// data, the batch file and the samples. Every step reports failure as false, and the first one
// ends the whole run, leaving the folders finished before it in place.
bool write_file(const fs::path& path, const std::string& bytes, std::ostream& err) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  // Closing flushes the buffered bytes, so the test below also catches a write that fails only at
  // the end, as on a full disk.
  out.close();
  if (out) return true;
  err << "korvane: cannot write " << path.string() << "\n";
  return false;
}

bool write_diskette(const fs::path& disk, const install::Diskette& contents, const pc::ProgramRegistry& programs,
                    std::ostream& err) {
  std::error_code ec;
  fs::remove_all(disk, ec);
  fs::create_directories(disk, ec);
  if (ec) {
    err << "korvane: cannot make " << disk.string() << ": " << ec.message() << "\n";
    return false;
  }
  for (std::string_view program : contents.programs) {
    // Looked up before its file is written, so that no diskette carries a program file without a
    // program behind it.
    if (programs.find(std::string(program)) == nullptr) {
      err << "korvane: the program " << program << " of " << contents.name << " is not built in\n";
      return false;
    }
    if (!write_file(disk / (std::string(program) + ".EXE"), pc::program_file_text(std::string(program)), err)) {
      return false;
    }
  }
  if (!contents.sample_data) return true;
  if (!write_file(disk / std::string(install::kStartBatchName), install::start_batch_text(), err)) return false;
  fs::create_directories(disk / "SAMPLE", ec);
  // Runs the engine from KVRTI.EXE in the root of this same disk, so the program files above must
  // already be there.
  return !ec && write_sample_files_on(disk, "\\", "\\SAMPLE\\");
}

}  // namespace

bool write_distribution(const fs::path& folder, const pc::ProgramRegistry& programs, std::ostream& err) {
  int number = 1;
  for (const install::Diskette& disk : install::diskettes()) {
    // Folder numbers follow the order of the diskette list, starting at 1.
    if (!write_diskette(folder / install::diskette_folder_name(number++), disk, programs, err)) return false;
  }
  return true;
}

}  // namespace kv::host
