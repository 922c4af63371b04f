// One call per engine request function; see engine_client.h.
#include "client/engine_client.h"

#include <array>

#include "engine/engine_api.h"
#include "platform/dos_calls.h"
#include "platform/machine.h"

namespace kv::client {
namespace {

namespace fn = kv::engine;

// The frame of one request, built argument by argument in client order. Out-arguments start with
// the caller's values and are copied back after the interrupt.
class Call {
 public:
  // Chain the arguments in the order the engine expects, then end with raise; until then nothing
  // is sent.
  explicit Call(uint16_t function) : function_(function) {}

  // Taking 32 bits lets signed slots and unsigned segments share one overload. Only the low 16
  // bits are kept, so segment B800h is stored as -18432 with its bits intact.
  Call& in(int32_t value) {
    int16_t& w = next_word();
    w = static_cast<int16_t>(static_cast<uint16_t>(value));
    return *this;
  }
  Call& out(int16_t& target) {
    // Must come before next_word, which advances the count: the target has to sit at the same
    // index as its word for raise to pair them.
    outs_[static_cast<size_t>(frame_.count)] = Out{&target, nullptr};
    int16_t& w = next_word();
    // Preloading means that a word the engine leaves alone goes back to the caller unchanged.
    w = target;
    return *this;
  }
  // The words are signed, so the value is cast on the way in and again on the way back; a count of
  // 65535 travels as -1 and returns as 65535.
  Call& out(uint16_t& target) {
    outs_[static_cast<size_t>(frame_.count)] = Out{nullptr, &target};
    int16_t& w = next_word();
    w = static_cast<int16_t>(target);
    return *this;
  }
  // The frame wants a string it can modify, so a private copy is passed and the caller's text
  // stays as it was. There is room for two copies, which CreateIndex uses up; nothing checks for a
  // third.
  Call& in(const std::string& text) {
    std::string& copy = texts_[texts_used_++];
    copy = text;
    return text_arg(copy);
  }
  // Puts the given string itself in the frame, so a change made by the engine reaches it. A text
  // takes up an argument position too, and the word of that index stays unused.
  Call& text_arg(std::string& text) {
    frame_.args[static_cast<size_t>(frame_.count++)].text = &text;
    return *this;
  }

  // The frame holds pointers into this object, which therefore has to outlive the interrupt. The
  // wrappers build it as a temporary, which lasts to the end of their statement.
  void raise(Machine& pc) {
    pc::Regs regs;
    regs.ax = function_;
    regs.frame = &frame_;
    pc.int86(engine::kEngineInterrupt, regs);
    // Goes over all seven positions; those of in-arguments, texts and unused places have two null
    // targets and are skipped.
    for (size_t i = 0; i < outs_.size(); ++i) {
      if (outs_[i].signed_target != nullptr) *outs_[i].signed_target = words_[i];
      if (outs_[i].unsigned_target != nullptr) *outs_[i].unsigned_target = static_cast<uint16_t>(words_[i]);
    }
  }

 private:
  // At most one pointer is set, according to the signedness of the caller's variable.
  struct Out {
    int16_t* signed_target = nullptr;
    uint16_t* unsigned_target = nullptr;
  };

  // Claims the next position and points the frame at its word. The limit of seven is not checked;
  // the longest requests below use five.
  int16_t& next_word() {
    auto i = static_cast<size_t>(frame_.count++);
    frame_.args[i].word = &words_[i];
    return words_[i];
  }

  uint16_t function_;
  engine::RequestFrame frame_{};
  std::array<int16_t, 7> words_{};
  std::array<Out, 7> outs_{};
  std::array<std::string, 2> texts_{};
  size_t texts_used_ = 0;
};

}  // namespace

// Looks for the two signature words in the four bytes just before the interrupt handler's entry
// point, and both must match. The request functions below raise the interrupt without asking this
// first.
int engine_installed(Machine& pc) {
  pc::FarPtr v = pc::dos::get_vector(pc, engine::kEngineInterrupt);
  const pc::Memory& m = pc.memory();
  // The cast keeps the offset within the segment: an entry at offset 2 is looked up at FFFEh.
  uint16_t low = m.read16(pc::linear(v.segment, static_cast<uint16_t>(v.offset - 4)));
  uint16_t high = m.read16(pc::linear(v.segment, static_cast<uint16_t>(v.offset - 2)));
  return low == engine::kSignatureLow && high == engine::kSignatureHigh ? 1 : 0;
}

void RemoveEngine(Machine& pc) { Call(fn::RemoveEngine).raise(pc); }
// The status is the first argument in the frame, here and in the other requests that return one.
void SetRecordBuffer(Machine& pc, int16_t& status, int16_t slot, uint16_t segment) {
  Call(fn::SetRecordBuffer).out(status).in(slot).in(segment).raise(pc);
}
void OpenDataFile(Machine& pc, int16_t& status, int16_t slot, const std::string& name) {
  Call(fn::OpenDataFile).out(status).in(slot).in(name).raise(pc);
}
// Has no status: the only argument is the answer itself.
void GetErrorLocation(Machine& pc, uint16_t& location) { Call(fn::GetErrorLocation).out(location).raise(pc); }
void CloseDataFile(Machine& pc, int16_t& status, int16_t slot) {
  Call(fn::CloseDataFile).out(status).in(slot).raise(pc);
}
void GetRecordCount(Machine& pc, int16_t& status, int16_t slot, uint16_t& count) {
  Call(fn::GetRecordCount).out(status).in(slot).out(count).raise(pc);
}
// The segment goes in as a plain number that says where the structure is to be put; only the two
// counts come back through the frame.
void GetFileStructure(Machine& pc, int16_t& status, int16_t slot, uint16_t segment, int16_t& record_length,
                      int16_t& field_count) {
  Call(fn::GetFileStructure).out(status).in(slot).in(segment).out(record_length).out(field_count).raise(pc);
}
void ReadRecord(Machine& pc, int16_t& status, int16_t slot, uint16_t record, int16_t& deleted) {
  Call(fn::ReadRecord).out(status).in(slot).in(record).out(deleted).raise(pc);
}
void SetKeyBuffer(Machine& pc, int16_t& status, int16_t index_slot, uint16_t segment) {
  Call(fn::SetKeyBuffer).out(status).in(index_slot).in(segment).raise(pc);
}
void DeleteRecord(Machine& pc, int16_t& status, int16_t slot, uint16_t record) {
  Call(fn::DeleteRecord).out(status).in(slot).in(record).raise(pc);
}
void RecallRecord(Machine& pc, int16_t& status, int16_t slot, uint16_t record) {
  Call(fn::RecallRecord).out(status).in(slot).in(record).raise(pc);
}
void OpenIndex(Machine& pc, int16_t& status, int16_t index_slot, const std::string& name) {
  Call(fn::OpenIndex).out(status).in(index_slot).in(name).raise(pc);
}
void CloseIndex(Machine& pc, int16_t& status, int16_t index_slot) {
  Call(fn::CloseIndex).out(status).in(index_slot).raise(pc);
}
void IndexTop(Machine& pc, int16_t& status, int16_t index_slot) {
  Call(fn::IndexTop).out(status).in(index_slot).raise(pc);
}
void IndexBottom(Machine& pc, int16_t& status, int16_t index_slot) {
  Call(fn::IndexBottom).out(status).in(index_slot).raise(pc);
}
// The type comes before the length here, while CreateIndex takes the length first. Both are
// int16_t, so a swap would compile.
void GetIndexInfo(Machine& pc, int16_t& status, int16_t index_slot, uint16_t segment, int16_t& key_type,
                  int16_t& key_length) {
  Call(fn::GetIndexInfo).out(status).in(index_slot).in(segment).out(key_type).out(key_length).raise(pc);
}
// The frame brings back only a record number; the key itself is not among the arguments.
void NextKey(Machine& pc, int16_t& status, int16_t index_slot, uint16_t& record) {
  Call(fn::NextKey).out(status).in(index_slot).out(record).raise(pc);
}
void PreviousKey(Machine& pc, int16_t& status, int16_t index_slot, uint16_t& record) {
  Call(fn::PreviousKey).out(status).in(index_slot).out(record).raise(pc);
}
void FindKey(Machine& pc, int16_t& status, int16_t index_slot, uint16_t& record) {
  Call(fn::FindKey).out(status).in(index_slot).out(record).raise(pc);
}
// The data slot precedes the index slot, and the compiler cannot tell them apart.
void ReadNextRecord(Machine& pc, int16_t& status, int16_t slot, int16_t index_slot, int16_t& deleted) {
  Call(fn::ReadNextRecord).out(status).in(slot).in(index_slot).out(deleted).raise(pc);
}
void ReadPreviousRecord(Machine& pc, int16_t& status, int16_t slot, int16_t index_slot, int16_t& deleted) {
  Call(fn::ReadPreviousRecord).out(status).in(slot).in(index_slot).out(deleted).raise(pc);
}
void ReadFoundRecord(Machine& pc, int16_t& status, int16_t slot, int16_t index_slot, int16_t& deleted) {
  Call(fn::ReadFoundRecord).out(status).in(slot).in(index_slot).out(deleted).raise(pc);
}
void GetCurrentKey(Machine& pc, int16_t& status, int16_t index_slot, uint16_t& record) {
  Call(fn::GetCurrentKey).out(status).in(index_slot).out(record).raise(pc);
}
// Nothing comes back from this request, not even a status, so a caller cannot see whether it took
// effect.
void SetExactCompare(Machine& pc, int16_t index_slot, int16_t flag) {
  Call(fn::SetExactCompare).in(index_slot).in(flag).raise(pc);
}
// Only the record number travels in the frame. The contents have to be in the slot's record buffer
// beforehand, set through SetRecordBuffer.
void InsertRecord(Machine& pc, int16_t& status, int16_t slot, uint16_t record) {
  Call(fn::InsertRecord).out(status).in(slot).in(record).raise(pc);
}
void WriteRecordByKey(Machine& pc, int16_t& status, int16_t slot, int16_t index_slot) {
  Call(fn::WriteRecordByKey).out(status).in(slot).in(index_slot).raise(pc);
}
void WriteRecord(Machine& pc, int16_t& status, int16_t slot, uint16_t record) {
  Call(fn::WriteRecord).out(status).in(slot).in(record).raise(pc);
}
void AddKey(Machine& pc, int16_t& status, int16_t index_slot, uint16_t record) {
  Call(fn::AddKey).out(status).in(index_slot).in(record).raise(pc);
}
void DeleteKey(Machine& pc, int16_t& status, int16_t index_slot, uint16_t record) {
  Call(fn::DeleteKey).out(status).in(index_slot).in(record).raise(pc);
}
void CollectKeys(Machine& pc, int16_t& status, int16_t index_slot, uint16_t segment, uint16_t count) {
  Call(fn::CollectKeys).out(status).in(index_slot).in(segment).in(count).raise(pc);
}
void BuildFromKeys(Machine& pc, int16_t& status, int16_t index_slot) {
  Call(fn::BuildFromKeys).out(status).in(index_slot).raise(pc);
}
// The segment holds the field table, 14 bytes a field: the name in 11, then type, length and
// decimals. The fifth field thus starts at offset 56 and its type is at 67.
void CreateDataFile(Machine& pc, int16_t& status, int16_t slot, const std::string& name, uint16_t segment,
                    int16_t field_count) {
  Call(fn::CreateDataFile).out(status).in(slot).in(name).in(segment).in(field_count).raise(pc);
}
// Takes no slot, so the index is named only by its file. Both texts are copied, name first.
void CreateIndex(Machine& pc, int16_t& status, const std::string& name, const std::string& expression,
                 int16_t key_length, int16_t key_type) {
  Call(fn::CreateIndex).out(status).in(name).in(expression).in(key_length).in(key_type).raise(pc);
}
void RemoveRecord(Machine& pc, int16_t& status, int16_t slot, uint16_t record) {
  Call(fn::RemoveRecord).out(status).in(slot).in(record).raise(pc);
}
void FlushDataFile(Machine& pc, int16_t& status, int16_t slot) {
  Call(fn::FlushDataFile).out(status).in(slot).raise(pc);
}
void FlushIndex(Machine& pc, int16_t& status, int16_t index_slot) {
  Call(fn::FlushIndex).out(status).in(index_slot).raise(pc);
}
void GetDosError(Machine& pc, int16_t& dos_error) { Call(fn::GetDosError).out(dos_error).raise(pc); }
void GetErrorCode(Machine& pc, uint16_t& code) { Call(fn::GetErrorCode).out(code).raise(pc); }
// Here the record is an input and is not changed, whereas FindKey hands one back.
void FindKeyEntry(Machine& pc, int16_t& status, int16_t index_slot, uint16_t record) {
  Call(fn::FindKeyEntry).out(status).in(index_slot).in(record).raise(pc);
}
void OpenMemoFile(Machine& pc, int16_t& status, int16_t memo_slot, const std::string& name) {
  Call(fn::OpenMemoFile).out(status).in(memo_slot).in(name).raise(pc);
}
void CloseMemoFile(Machine& pc, int16_t& status, int16_t memo_slot) {
  Call(fn::CloseMemoFile).out(status).in(memo_slot).raise(pc);
}
void ReadMemo(Machine& pc, int16_t& status, int16_t memo_slot, const std::string& block_number) {
  Call(fn::ReadMemo).out(status).in(memo_slot).in(block_number).raise(pc);
}
// The block number is passed without a copy, unlike in ReadMemo, so that a new number set by the
// engine reaches the caller.
void WriteMemo(Machine& pc, int16_t& status, int16_t memo_slot, std::string& block_number) {
  Call(fn::WriteMemo).out(status).in(memo_slot).text_arg(block_number).raise(pc);
}
void CreateMemoFile(Machine& pc, int16_t& status, const std::string& name) {
  Call(fn::CreateMemoFile).out(status).in(name).raise(pc);
}
void SetMemoBuffer(Machine& pc, int16_t& status, int16_t memo_slot, uint16_t segment) {
  Call(fn::SetMemoBuffer).out(status).in(memo_slot).in(segment).raise(pc);
}

}  // namespace kv::client
