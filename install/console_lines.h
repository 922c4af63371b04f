// Plain console output and key waits through DOS, for the programs that print lines instead of
// drawing screens: text goes to standard output (handle 1), keys come from DOS character input
// without echo (08h), an extended key being read whole.
#pragma once

#include <string_view>

namespace kv::pc {
class Machine;
}

namespace kv::install {

void print_text(pc::Machine& pc, std::string_view text);
// `text`, then CR LF.
void print_line(pc::Machine& pc, std::string_view text = "");
void wait_for_key(pc::Machine& pc);

}  // namespace kv::install
