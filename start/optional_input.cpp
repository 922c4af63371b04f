// Optional input files; see optional_input.h.
#include "start/optional_input.h"

#include "common/basic_errors.h"

namespace kv::start {

void read_optional_file(common::BasicFiles& files, std::string_view name, const std::function<void(int)>& read) {
  const int number = files.free_file();
  try {
    files.open(number, name, common::FileMode::input);
    read(number);
  } catch (const common::RuntimeError&) {
    // The trap of the reading: whatever failed, the reading ends here.
  }
  try {
    files.close(number);
  } catch (const common::RuntimeError&) {
    // An input file that cannot be closed has nothing left to lose.
  }
}

}  // namespace kv::start
