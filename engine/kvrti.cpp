// KVRTI's program entry, its resident handlers and the frame around every request; see kvrti.h.
//
// The engine's resident block, from its PSP:
//   offset   size   meaning
//   0000h    100h   program segment prefix
//   0100h    4      "GJ58", the signature clients look for in front of the INT F5h handler
//   0104h    1      INT F5h handler (native)
//   0105h    1      INT 24h handler (native): sets the critical-error flag and answers fail
//   0106h    ...    the rest of the resident image and the 4096-byte stack area
#include "engine/kvrti.h"

#include "engine/dispatcher.h"
#include "engine/index_file.h"
#include "engine/memo_file.h"
#include "engine/record_file.h"
#include "platform/dos_calls.h"
#include "platform/dos_layouts.h"
#include "platform/machine.h"

namespace kv::engine {
namespace {

constexpr uint8_t kCriticalErrorInterrupt = 0x24;
constexpr uint8_t kAnswerFail = 3;
constexpr uint16_t kSignatureOffset = 0x0100;
constexpr uint16_t kHandlerOffset = 0x0104;
constexpr uint16_t kCriticalHandlerOffset = 0x0105;
constexpr uint16_t kMessageOffset = 0x0110;
constexpr uint16_t kLoadParagraphs = 0x1000;      // image as loaded: 64 KB
constexpr uint16_t kResidentParagraphs = 0x0130;  // PSP, code and the 4096-byte stack

// What the machine keeps so that the host can reach the engine without a request.
struct ResidentEngineHandle {
  std::weak_ptr<EngineState> state;
};

// DOS's current process, read and set where DOS keeps it, as resident programs do through DOS's
// swappable data area: two INT 21h calls (51h, 50h) around every request would cost more than the
// work of most requests.
uint16_t current_psp(pc::Machine& pc) { return pc.loader().current_psp(); }

void set_current_psp(pc::Machine& pc, uint16_t psp) { pc.loader().set_current_psp(psp); }

void serve(EngineState& e, pc::Regs& regs) {
  // Between two requests the engine's files are whole: a run that is to stop stops here, not inside.
  e.pc.front_end().safe_point(e.pc);
  RequestScope scope(e);
  Request request(regs.ax, static_cast<RequestFrame*>(regs.frame));
  dispatch(e, request);
}

void print(pc::ProgramContext& ctx, const std::string& text) {
  uint32_t at = pc::linear(ctx.psp, kMessageOffset);
  ctx.pc.memory().write_text(at, text + "$");
  pc::Regs r;
  r.set_ah(0x09);
  r.ds = ctx.psp;
  r.dx = kMessageOffset;
  ctx.pc.int86(0x21, r);
}

void install_handlers(pc::Machine& pc, const std::shared_ptr<EngineState>& state) {
  Residency& res = state->residency;
  pc::Memory& m = pc.memory();
  m.write16(pc::linear(res.psp, kSignatureOffset), kSignatureLow);
  m.write16(pc::linear(res.psp, kSignatureOffset + 2), kSignatureHigh);
  res.handler = pc::FarPtr{res.psp, kHandlerOffset};
  res.critical_handler = pc::FarPtr{res.psp, kCriticalHandlerOffset};
  pc.interrupts().attach(res.handler, [state](pc::Regs& regs) { serve(*state, regs); });
  EngineState* raw = state.get();  // the F5h handler owns the state; this one lives no longer
  pc.interrupts().attach(res.critical_handler, [raw](pc::Regs& regs) {
    raw->regs.critical_error = true;
    regs.set_al(kAnswerFail);
  });
  res.saved_engine_vector = pc::dos::get_vector(pc, kEngineInterrupt);
  pc::dos::set_vector(pc, kEngineInterrupt, res.handler);
}

void engine_main(pc::ProgramContext& ctx) {
  pc::Machine& pc = ctx.pc;
  pc::Regs version;
  version.set_ah(0x30);
  pc.int86(0x21, version);
  if (version.al() < 2) {
    print(ctx, "DOS 2.0 or later required\r\n");
    return;
  }
  pc::dos::resize(pc, ctx.psp, kResidentParagraphs);
  auto state = std::make_shared<EngineState>(pc);
  state->residency.psp = ctx.psp;
  state->residency.block_paragraphs = kResidentParagraphs;
  install_handlers(pc, state);
  pc::dos::release(pc, pc.memory().read16(pc::linear(ctx.psp, pc::psp::kEnvironment)));
  state->residency.installed = true;
  pc.resident<ResidentEngineHandle>().state = state;
  pc::Regs tsr;
  tsr.ax = 0x3100;
  tsr.dx = kResidentParagraphs;
  pc.int86(0x21, tsr);  // does not return: the program ends resident
}

}  // namespace

// The INT 24h vector is swapped in the vector table itself, as resident programs do on every entry;
// going through DOS 35h/25h twice per request would cost more than many requests' own work.
RequestScope::RequestScope(EngineState& e) : e_(e) {
  Residency& r = e_.residency;
  pc::Interrupts& vectors = e_.pc.interrupts();
  r.caller_critical = vectors.vector(kCriticalErrorInterrupt);
  e_.regs.critical_error = false;
  vectors.set_vector(kCriticalErrorInterrupt, r.critical_handler);
  r.caller_psp = current_psp(e_.pc);
  set_current_psp(e_.pc, r.psp);
}

RequestScope::~RequestScope() {
  set_current_psp(e_.pc, e_.residency.caller_psp);
  e_.pc.interrupts().set_vector(kCriticalErrorInterrupt, e_.residency.caller_critical);
}

void register_engine(pc::ProgramRegistry& programs) {
  programs.add(pc::ProgramInfo{kEngineProgram, kLoadParagraphs, engine_main});
}

std::shared_ptr<EngineState> resident_engine(pc::Machine& pc) {
  std::shared_ptr<EngineState> state = pc.resident<ResidentEngineHandle>().state.lock();
  return state != nullptr && !state->residency.removed ? state : nullptr;
}

bool close_all_engine_files(pc::Machine& pc) {
  std::shared_ptr<EngineState> e = resident_engine(pc);
  if (e == nullptr) return true;
  RequestScope scope(*e);
  bool records_ok = close_all_record_files(*e);
  bool indexes_ok = flush_and_close_all_indexes(*e);
  bool memos_ok = close_all_memo_files(*e);
  return records_ok && indexes_ok && memos_ok;
}

}  // namespace kv::engine
