// libFuzzer target: arbitrary bytes read as a CONFIG.SYS and checked as the installer checks it. The
// file must read back byte for byte as it was, the check must end on every input, and what it writes
// must need no further change when it is checked again (so one run of the installer is enough and a
// second leaves the file alone), with every added line before the end-of-file mark.
//
// tests/install/config_sys_fuzz_replay_test.cpp includes this file with KV_FUZZ_REPLAY defined and
// replays the corpus and every input kept in tests/fixtures/fuzz/config_sys/.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "install/config_sys.h"

namespace kv::fuzz {

inline int run_config_sys(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  install::ConfigText config = install::parse_config(bytes);
  if (install::config_bytes(config) != bytes) std::abort();
  install::amend_config(config);
  const std::string written = install::config_bytes(config);
  if (written.find('\x1a') != written.size() - config.tail.size() && !config.tail.empty()) std::abort();
  install::ConfigText again = install::parse_config(written);
  install::ConfigCheck second = install::amend_config(again);
  if (second.changed || !second.files_line || !second.buffers_line) std::abort();
  if (install::config_bytes(again) != written) std::abort();
  return 0;
}

}  // namespace kv::fuzz

#ifndef KV_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return kv::fuzz::run_config_sys(data, size); }
#endif
