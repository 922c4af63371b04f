// File names and engine reasons; see engine_outcome.h.
#include "kvmain/engine_outcome.h"

#include "client/engine_client.h"
#include "common/basic_file_io.h"
#include "common/engine_error_screen.h"
#include "common/error_handler.h"
#include "platform/dos_calls.h"

namespace kv::kvmain {

// Builds the DOS names of a database's files, tests whether one is there, and puts engine and
// run-time error numbers into the words that messages show.
std::string data_file_name(const common::SharedBlock& shared, std::string_view name, std::string_view extension) {
  return shared.data_drive + shared.data_path + std::string(name) + std::string(extension);
}

bool file_exists(pc::Machine& pc, std::string_view dos_name) {
  // Every DOS error gives false, not just a missing file.
  return common::file_io::try_dos(pc, [&] { return pc::dos::get_attributes(pc, dos_name).error; }) == 0;
}

std::string engine_reason(pc::Machine& pc, const common::SharedBlock& shared) {
  uint16_t code = 0;
  client::GetErrorCode(pc, code);
  return common::engine_error_text(shared, code).message;
}

std::string runtime_reason(int number) {
  const std::string handler = common::general_error_message(number, "");
  // A handler text starting with "Internal Error" is passed over for the run time's own message on
  // that number.
  if (handler.rfind("Internal Error", 0) != 0) return handler;
  return std::string(common::basic_error_message(number));
}

}  // namespace kv::kvmain
