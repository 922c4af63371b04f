// Program loading, EXEC, chaining and TSR; the sequence is described in programs.h.
#include "platform/programs.h"

#include <algorithm>
#include <cctype>

#include "platform/dos/file_system.h"
#include "platform/dos/kernel.h"
#include "platform/dos_calls.h"
#include "platform/dos_layouts.h"
#include "platform/machine.h"

namespace kv::pc {
namespace {

// The sixteen characters include the final blank, so the name begins at offset 16 of a program
// file.
constexpr std::string_view kProgramFileMagic = "KORVANE PROGRAM ";
constexpr size_t kProgramFileLimit = 512;
// Limits nested `exec` calls only: a chained program starts after `depth_` has gone down again, so
// a chain can have more links than this.
constexpr int kMaxNesting = 8;
constexpr uint16_t kMinResidentParagraphs = 6;

// The lambda takes unsigned char because `toupper` is undefined for the negative values that a
// signed char above 127 would give.
std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

// ".EXE" is added to a name without extension, as BASIC's CHAIN does.
std::string with_extension(const std::string& path) {
  // Only a dot behind the last separator counts as an extension: C:\KV.1\MAIN becomes
  // C:\KV.1\MAIN.EXE.
  size_t name_start = path.find_last_of(":\\/");
  name_start = name_start == std::string::npos ? 0 : name_start + 1;
  return path.find('.', name_start) == std::string::npos ? path + ".EXE" : path;
}

// Each variable ends in a zero and a further zero closes the list. The bytes 1 and 0 are the
// 16-bit count of strings that follow, here one.
std::string environment_text(const std::string& program_path) {
  std::string env;
  env += "COMSPEC=C:\\COMMAND.COM";
  env.push_back('\0');
  env += "PATH=";
  env.push_back('\0');
  env.push_back('\0');
  env.push_back('\1');
  env.push_back('\0');
  env += program_path;
  env.push_back('\0');
  return env;
}

}  // namespace

void ProgramRegistry::add(ProgramInfo info) {
  info.name = upper(info.name);
  std::string key = info.name;
  // The key is copied beforehand because the move empties `info`. A second program of the same
  // name replaces the first in place, so pointers from `find` stay valid.
  programs_[key] = std::move(info);
}

const ProgramInfo* ProgramRegistry::find(const std::string& name) const {
  auto found = programs_.find(upper(name));
  return found == programs_.end() ? nullptr : &found->second;
}

std::string program_file_text(const std::string& name) { return std::string(kProgramFileMagic) + upper(name) + "\r\n"; }

// A file shorter than the magic compares unequal and is foreign. "KORVANE PROGRAM KVMAIN" plus a
// line end gives start 16, end 22 and the name KVMAIN.
std::optional<std::string> program_named_by(const std::string& file_bytes) {
  if (file_bytes.compare(0, kProgramFileMagic.size(), kProgramFileMagic) != 0) return std::nullopt;
  size_t start = kProgramFileMagic.size();
  size_t end = start;
  while (end < file_bytes.size() && std::isalnum(static_cast<unsigned char>(file_bytes[end]))) ++end;
  if (end == start) return std::nullopt;
  return file_bytes.substr(start, end - start);
}

ProgramLoader::Loaded ProgramLoader::load(const std::string& dos_path) {
  dos::Result opened = dos::open(pc_, dos_path, dos::kReadOnly);
  if (!opened.ok()) return {nullptr, opened.error};
  std::string bytes(kProgramFileLimit, '\0');
  dos::Result got =
      dos::read(pc_, opened.value, std::span<uint8_t>(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()));
  // Closed before the read result is looked at, so a failed read leaves no handle open.
  dos::close(pc_, opened.value);
  if (!got.ok()) return {nullptr, got.error};
  bytes.resize(got.value);
  std::optional<std::string> name = program_named_by(bytes);
  const ProgramInfo* info = name ? registry_.find(*name) : nullptr;
  // A foreign file and a well-formed one naming an unregistered program give the same error.
  if (info == nullptr) return {nullptr, dos_error::kInvalidFormat};
  return {info, 0};
}

uint8_t ProgramLoader::exec(const std::string& dos_path, const std::string& command_tail) {
  if (depth_ >= kMaxNesting) return dos_error::kInsufficientMemory;
  std::string path = dos_path;
  std::string tail = command_tail;
  for (;;) {
    Loaded loaded = load(path);
    if (loaded.info == nullptr) return loaded.error;
    // Declared inside the loop so that it starts empty for each program; a request left from the
    // previous round would start the same program again.
    std::optional<ChainRequest> next;
    uint8_t error = run_one(*loaded.info, tail, next);
    if (error != 0 || !next) return error;
    path = next->dos_path;
    tail = next->command_tail;
  }
}

uint8_t ProgramLoader::chain(const std::string& dos_path, const std::string& command_tail) {
  std::string path = with_extension(dos_path);
  Loaded loaded = load(path);
  if (loaded.info == nullptr) return loaded.error;
  // The completed path travels in the request because `exec` loads it again without adding an
  // extension.
  throw ChainRequest{path, command_tail};
}

uint8_t ProgramLoader::run_one(const ProgramInfo& info, const std::string& tail, std::optional<ChainRequest>& next) {
  Memory& m = pc_.memory();
  DosArena& arena = pc_.arena();
  std::string env = environment_text(info.name);
  // Rounds up to whole paragraphs: for KVMAIN the text is 39 bytes, and (39 + 15) / 16 gives 3.
  ArenaResult env_block = arena.allocate(static_cast<uint16_t>((env.size() + 15) / 16), current_psp_);
  if (env_block.error != 0) return env_block.error;
  ArenaResult block = arena.allocate(static_cast<uint16_t>(psp::kParagraphs + info.image_paragraphs), current_psp_);
  if (block.error != 0) {
    arena.release(env_block.segment);
    return block.error;
  }
  uint16_t psp = block.segment;
  // Both blocks were allocated in the parent's name, as the new PSP segment was not yet known.
  // From here the program owns them, which is how `end_program` finds them.
  arena.set_owner(psp, psp);
  arena.set_owner(env_block.segment, psp);
  m.write_block(linear(env_block.segment, 0), env.data(), env.size());

  uint32_t base = linear(psp, 0);
  m.fill(base, 0, 0x100);
  // CD 20 is the instruction INT 20h, so a jump to offset 0 of the PSP terminates the program.
  m.write8(base, 0xCD);
  m.write8(base + 1, 0x20);
  m.write16(base + psp::kTop, arena.top_segment());
  for (uint32_t i = 0; i < 3; ++i) {
    m.write_far(base + psp::kVectors + 4 * i, pc_.interrupts().vector(static_cast<uint8_t>(0x22 + i)));
  }
  m.write16(base + psp::kParent, current_psp_);
  m.write16(base + psp::kEnvironment, env_block.segment);
  // Length byte, 126 characters and the carriage return fill 128 bytes. The context still receives
  // the whole tail.
  std::string shown_tail = tail.substr(0, 126);
  m.write8(base + psp::kTail, static_cast<uint8_t>(shown_tail.size()));
  m.write_text(base + psp::kTail + 1, shown_tail);
  m.write8(base + psp::kTail + 1 + static_cast<uint32_t>(shown_tail.size()), '\r');

  uint16_t parent = current_psp_;
  current_psp_ = psp;
  ++depth_;
  ProgramContext context{pc_, psp, info.name, tail};
  // The defaults serve a plain return and a chain alike: code 0, not resident, so the blocks are
  // released.
  ProgramEnd end;
  try {
    info.main(context);
  } catch (const ProgramEnd& ended) {
    end = ended;
  } catch (const ChainRequest& chained) {
    next = chained;
  } catch (...) {
    // An unrelated exception gets the same cleanup before it travels on; the return code and
    // termination type keep their earlier values.
    end_program(psp, ProgramEnd{});
    current_psp_ = parent;
    --depth_;
    throw;
  }
  end_program(psp, end);
  current_psp_ = parent;
  --depth_;
  return_code_ = end.return_code;
  termination_type_ = end.stay_resident ? 3 : end.termination_type;
  return 0;
}

// The vectors are read back first, while the PSP still belongs to the program. A resident program
// leaves early, keeping its file handles, handlers and environment block.
void ProgramLoader::end_program(uint16_t psp, const ProgramEnd& end) {
  Memory& m = pc_.memory();
  uint32_t base = linear(psp, 0);
  for (uint32_t i = 0; i < 3; ++i) {
    pc_.interrupts().set_vector(static_cast<uint8_t>(0x22 + i), m.read_far(base + psp::kVectors + 4 * i));
  }
  DosArena& arena = pc_.arena();
  if (end.stay_resident) {
    arena.resize(psp, std::max(end.keep_paragraphs, kMinResidentParagraphs));
    return;
  }
  pc_.dos().files().close_handles_of(psp);
  // Detaching has to precede the release, after which the arena no longer tells which blocks were
  // the program's.
  for (const DosArena::Block& b : arena.blocks_owned_by(psp)) {
    pc_.interrupts().detach_range(linear(b.segment, 0), linear(b.segment, 0) + uint32_t{b.paragraphs} * 16);
  }
  arena.release_owned_by(psp);
}

}  // namespace kv::pc
