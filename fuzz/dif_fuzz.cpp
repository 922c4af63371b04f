// libFuzzer target: arbitrary bytes read as a DIF file: the header pass, the tuples of the data part,
// then the label and size passes from the start. Every pass must end with 0 or one of the reader's
// error numbers, on every input, without reading outside its buffers; a tuple keeps at most 128
// items. Then the same bytes, less the characters that end lines, are written as a string line and
// must read back unchanged.
//
// tests/formats/dif_fuzz_replay_test.cpp includes this file with KV_FUZZ_REPLAY defined and replays
// the corpus and every input kept in tests/fixtures/fuzz/dif/.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "formats/dif_reader.h"
#include "formats/dif_writer.h"

namespace kv::fuzz {

inline bool known_dif_error(int error) {
  return error == 0 || (error >= 1 && error <= 6) || error == 8 || error == 9 || (error >= 11 && error <= 21);
}

inline int run_dif(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  formats::MemorySource source(bytes);
  formats::DifHeader header;
  {
    formats::DifReader reader(source);
    if (!known_dif_error(reader.ReadHeader(header))) std::abort();
    std::vector<formats::DifItem> items;
    size_t tuples = 0;
    while (reader.NextTuple(items) == formats::DifTupleStart::kTuple) {
      if (items.size() > formats::kMaxDifVectors) std::abort();
      if (++tuples > size) std::abort();  // every tuple takes bytes
    }
  }
  std::vector<formats::DifVectorItem> found;
  source.rewind();
  if (!known_dif_error(formats::DifReader(source).ReadLabels(header.vectors, found))) std::abort();
  source.rewind();
  if (!known_dif_error(formats::DifReader(source).ReadSizes(header.vectors, found))) std::abort();

  std::string text;
  for (char c : bytes.substr(0, 4096)) {
    if (c != '\r' && c != '\n' && c != '\x1a') text += c;
  }
  if (formats::dif_string_text(formats::dif_quoted(text)) != text) std::abort();
  return 0;
}

}  // namespace kv::fuzz

#ifndef KV_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return kv::fuzz::run_dif(data, size); }
#endif
