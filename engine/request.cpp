// Argument access for engine requests; see request.h.
#include "engine/request.h"

#include <algorithm>

namespace kv::engine {

// Finds an argument in the client's frame and converts between its 16-bit word or string and the
// engine's types. All access passes through this lookup, whose null result for a missing frame or
// a bad index the other methods turn into 0, an empty text or a dropped write.
const Arg* Request::arg(int index) const {
  if (frame_ == nullptr || index < 0 || index >= frame_->count) return nullptr;
  return &frame_->args[static_cast<size_t>(index)];
}

int16_t Request::integer(int index) const {
  const Arg* a = arg(index);
  return a != nullptr && a->word != nullptr ? *a->word : 0;
}

// The client's words are signed: record 40000 arrives as -25536, and the cast restores 40000.
uint32_t Request::unsigned_value(int index) const { return static_cast<uint16_t>(integer(index)); }

void Request::set_integer(int index, int32_t value) {
  const Arg* a = arg(index);
  if (a != nullptr && a->word != nullptr) *a->word = static_cast<int16_t>(static_cast<uint16_t>(value));
}

void Request::set_record_number(int index, uint32_t value) {
  // 70000 is stored as 4464 and sets the flag, which later calls do not clear.
  if ((value >> 16) != 0) overflowed_ = true;
  set_integer(index, static_cast<int32_t>(value & 0xFFFF));
}

std::string Request::text(int index, size_t limit) const {
  const Arg* a = arg(index);
  if (a == nullptr || a->text == nullptr) return {};
  return a->text->substr(0, std::min(limit, a->text->size()));
}

void Request::write_text_bytes(int index, std::string_view bytes) {
  const Arg* a = arg(index);
  if (a == nullptr || a->text == nullptr) return;
  std::copy_n(bytes.begin(), std::min(bytes.size(), a->text->size()), a->text->begin());
}

}  // namespace kv::engine
