// Reading an optional text file to the end or to its first failure, as the configuration and printer
// driver files are read: a trap for every error around the reading, the file closed afterwards on
// every path.
#pragma once

#include <functional>
#include <string_view>

#include "common/basic_files.h"

namespace kv::start {

// Opens `name` for input under the lowest free file number and runs `read(number)`. Any run-time
// error (a missing file, the end of the file, an item that is not a number) ends the reading; what
// `read` stored before it stays. Never raises.
void read_optional_file(common::BasicFiles& files, std::string_view name, const std::function<void(int)>& read);

}  // namespace kv::start
