// The hidden PC of a conversion; see convert_pc.h.
#include "host/convert_pc.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>

#include "client/engine_client.h"
#include "common/basic_errors.h"
#include "common/text_utils.h"
#include "engine/kvrti.h"
#include "platform/dos_calls.h"
#include "platform/frontend/screen_text.h"

namespace kv::host {
namespace {

// The constructor registers the program and writes its .EXE file under this name, but run spells
// out KVCONV.EXE in its path; the two must change together.
constexpr const char* kConvertProgram = "KVCONV";
constexpr size_t kRuleRow = 23;  // 1-based rows the reason leaves out: the rule and the key captions
constexpr size_t kCaptionRow = 25;

// mkdtemp replaces the X characters in the string itself and creates the folder for this user
// alone, so two conversions at once do not share one. The string must be writable, and it holds
// the real name only after the call.
std::filesystem::path make_private_folder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "korvane-convert-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder in " + pattern);
  return pattern;
}

// What the hidden screen says, one line per row with text: the rows a message or an error screen
// fills, without the rule, the key captions and the prompt to press Enter.
std::string screen_reason(const pc::Machine& pc) {
  const std::vector<std::string> lines = pc::screen_lines(pc);
  std::string reason;
  for (size_t row = 1; row <= lines.size(); ++row) {
    if (row == kRuleRow || row == kCaptionRow) continue;
    std::string line = common::trim_right(lines[row - 1]);
    line.erase(0, line.find_first_not_of(' '));
    if (line.empty() || line == "Press Enter to Continue") continue;
    const size_t prompt = line.find("Press Enter to Continue");
    // Text in front of the prompt on the same row is part of the reason and is kept.
    if (prompt != std::string::npos) line = common::trim_right(line.substr(0, prompt));
    if (!reason.empty()) reason += " / ";
    reason += line;
  }
  return reason.empty() ? "the conversion stopped at a screen with nothing on it" : reason;
}

}  // namespace

// Reports at most once in 100 ms. The steady clock keeps this right when the system's time is
// changed.
void ConvertFrontEnd::safe_point(pc::Machine& pc) {
  if (!progress) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - last_ < std::chrono::milliseconds(100)) return;
  last_ = now;
  progress(pc);
}

// The order is needed: drive C is the private folder, the programs must be registered and have
// their files before the loader can start them, and the engine must be resident before run is
// called.
ConvertPc::ConvertPc(std::optional<pc::DateTime> today) : root_(make_private_folder()) {
  for (const char* folder : {"KORVAN", "IN", "DATA", "OUT"}) std::filesystem::create_directories(root_ / folder);
  engine::register_engine(programs_);
  // Nothing of a main menu runs here; starting KVMAIN only leaves a mark, by which run sees that
  // the steps gave up and went back to the menu.
  programs_.add(pc::ProgramInfo{"KVMAIN", 0x100, [this](pc::ProgramContext&) { left_for_main_menu_ = true; }});
  programs_.add(pc::ProgramInfo{kConvertProgram, 0x400, [this](pc::ProgramContext& p) { steps_done_ = steps_(p.pc); }});
  for (const char* program : {"KVRTI", "KVMAIN", kConvertProgram}) {
    std::ofstream(root_ / "KORVAN" / (std::string(program) + ".EXE")) << pc::program_file_text(program);
  }
  pc::MachineConfig config;
  config.sound = false;
  config.start_time = today;
  config.drives.push_back(pc::DriveSpec{'C', {root_}});
  machine_ = std::make_unique<pc::Machine>(config, programs_, front_);
  common::set_start_values(shared(), common::StartValues{});
  pc::dos::change_directory(*machine_, "C:\\KORVAN");
  machine_->loader().exec("C:\\KORVAN\\KVRTI.EXE", "");
  if (client::engine_installed(*machine_) != 1) throw std::runtime_error("the engine KVRTI did not go resident");
}

ConvertPc::~ConvertPc() {
  // The engine can be removed only while the machine exists, and the machine goes before the
  // folder that is its drive. The error code keeps remove_all from throwing out of the destructor.
  if (machine_ && client::engine_installed(*machine_) == 1) client::RemoveEngine(*machine_);
  machine_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

// An empty result means success; otherwise it is the reason. Both marks are cleared first, so that
// an earlier run cannot decide this one.
std::string ConvertPc::run(const std::function<bool(pc::Machine&)>& steps) {
  steps_ = steps;
  left_for_main_menu_ = false;
  steps_done_ = false;
  try {
    const uint8_t error = machine_->loader().exec("C:\\KORVAN\\KVCONV.EXE", "");
    if (error != 0) return "the conversion program could not start (DOS error " + std::to_string(error) + ")";
  } catch (const pc::KeysExhausted&) {
    // A screen is waiting for a key that no one will press, so its text is the reason.
    return screen_reason(*machine_);
  } catch (const common::RuntimeError& e) {
    return std::string(common::basic_error_message(e.number())) + " (run-time error " + std::to_string(e.number()) +
           " in " + e.location() + ")";
  } catch (const std::exception& e) {
    return e.what();
  }
  // Steps can also end without an exception and still fail, by returning false or leaving for the
  // main menu.
  if (left_for_main_menu_ || !steps_done_) return screen_reason(*machine_);
  return {};
}

}  // namespace kv::host
