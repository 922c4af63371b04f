// Reading and writing the arguments of one engine request.
//
// Arguments are numbered in client order from 0 (the status is argument 0 of nearly every function).
// Reads of an argument the client did not pass give 0 or an empty text; writes to it are dropped, so
// a wrong argument count can never reach outside the client's variables.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/engine_api.h"

namespace kv::engine {

class Request {
 public:
  Request(uint16_t function, RequestFrame* frame) : function_(function), frame_(frame) {}

  uint16_t function() const { return function_; }
  int16_t integer(int index) const;
  uint32_t unsigned_value(int index) const;  // record numbers 1..65535
  uint16_t segment(int index) const { return static_cast<uint16_t>(integer(index)); }
  void set_integer(int index, int32_t value);  // stores the low 16 bits
  // Stores the low 16 bits of a 32-bit record number and remembers whether the high half was not 0;
  // the dispatcher turns that into its "does not fit" error after a successful request.
  void set_record_number(int index, uint32_t value);
  bool record_number_overflowed() const { return overflowed_; }
  // The text of a string argument, at most `limit` bytes.
  std::string text(int index, size_t limit) const;
  // Overwrites the first bytes of a string argument in place; never changes its length.
  void write_text_bytes(int index, std::string_view bytes);

 private:
  const Arg* arg(int index) const;

  uint16_t function_;
  RequestFrame* frame_;
  bool overflowed_ = false;
};

}  // namespace kv::engine
