// Field descriptors and FieldEntry rows; see field_table.h.
#include "engine/field_table.h"

#include <algorithm>

#include "engine/os_layer.h"
#include "engine/record_file.h"
#include "platform/machine.h"

namespace kv::engine {
namespace {

// Converts field layouts between a file header's 32-byte descriptors and 14-byte FieldEntry rows,
// working directly in far memory. When a header is read, the descriptors are counted first and
// that count then drives the copy into rows, which checks nothing further. When a header is built,
// each row is validated and written as a descriptor while a running length sum and a memo flag
// pass from row to row; these settle the record length and the first header byte.
constexpr uint8_t kEndOfDescriptors = 0x0D;
constexpr uint32_t kNameBytes = 11;
constexpr uint32_t kMaxNameLength = 10;
constexpr uint32_t kTypeAt = 11, kLengthAt = 16, kDecimalsAt = 17;
constexpr uint8_t kMaxFieldLength = 254;
constexpr uint16_t kBadParameterCode = internal_error(kBadParameterItem, kRecordFile);  // 124h

// Length of the NUL-terminated name at `at`, looking at no more than 11 bytes.
uint32_t name_length(const pc::Memory& m, uint32_t at) {
  // A result of 11 means no NUL was found: the builder rejects such a name, while the readers cut
  // it to 10.
  uint32_t n = 0;
  while (n < kNameBytes && m.read8(at + n) != 0) ++n;
  return n;
}

// Types L, M and D ignore the length in the row, so a D row giving 0 still becomes 8 and passes
// the later range check.
uint8_t forced_length(char type, uint8_t given) {
  switch (type) {
    case 'L':
      return 1;
    case 'M':
      return 10;
    case 'D':
      return 8;
    default:
      return given;
  }
}

bool known_type(char type) { return type == 'C' || type == 'D' || type == 'L' || type == 'M' || type == 'N'; }

// Checks the FieldEntry row at `from` and writes its descriptor at `to` (locations 103-106); adds
// its length to `sum` and notes a memo field.
int16_t build_descriptor(EngineState& e, uint32_t from, uint32_t to, uint32_t& sum, bool& memo) {
  pc::Memory& m = e.pc.memory();
  // The row is read after this fill, so the two areas must not overlap. Clearing first also
  // supplies the name's NUL and the zero bytes between the fields.
  m.fill(to, 0, kDescriptorBytes);
  uint32_t length = name_length(m, from);
  if (length > kMaxNameLength) return fail(e.regs, kFailed, 103, kBadParameterCode);
  m.copy(from, to, length);
  // Clearing bit 20h folds lower case to upper: 'c' (63h) becomes 'C' (43h).
  auto type = static_cast<char>(m.read8(from + 11) & ~0x20);
  if (!known_type(type)) return fail(e.regs, kFailed, 104, kBadParameterCode);
  uint8_t field_length = forced_length(type, m.read8(from + 12));
  if (field_length == 0 || field_length > kMaxFieldLength) return fail(e.regs, kFailed, 105, kBadParameterCode);
  sum += field_length;
  if (sum > kMaxFieldSum) return fail(e.regs, kFailed, 106, kBadParameterCode);
  m.write8(to + kTypeAt, static_cast<uint8_t>(type));
  m.write8(to + kLengthAt, field_length);
  m.write8(to + kDecimalsAt, type == 'N' ? m.read8(from + 13) : 0);
  memo = memo || type == 'M';
  return kDone;
}

}  // namespace

int count_descriptors(const pc::Memory& m, uint32_t header, uint32_t available) {
  int fields = 0;
  uint32_t at = kFirstDescriptor;
  // The bounds test comes before the read, so the end byte is looked for only inside the available
  // bytes. With 96 available, the descriptors at 32 and 64 fit and the count stops at 2.
  while (fields < kMaxFields && at + kDescriptorBytes <= available && m.read8(header + at) != kEndOfDescriptors) {
    ++fields;
    at += kDescriptorBytes;
  }
  return fields;
}

uint32_t descriptors_to_entries(pc::Memory& m, uint32_t header, int fields, uint32_t entries) {
  uint32_t sum = 0;
  for (int i = 0; i < fields; ++i) {
    uint32_t from = header + kFirstDescriptor + kDescriptorBytes * static_cast<uint32_t>(i);
    uint32_t to = entries + static_cast<uint32_t>(kFieldEntryBytes * i);
    uint32_t length = std::min(name_length(m, from), kMaxNameLength);
    // At most 10 name bytes follow this fill, so byte 10 stays NUL even if the descriptor's name
    // had no terminator.
    m.fill(to, 0, kFieldEntryBytes);
    m.copy(from, to, length);
    m.write8(to + 11, m.read8(from + kTypeAt));
    m.write8(to + 12, m.read8(from + kLengthAt));
    m.write8(to + 13, m.read8(from + kDecimalsAt));
    sum += m.read8(from + kLengthAt);
  }
  return sum;
}

int16_t build_header(EngineState& e, pc::FarPtr work, int field_count, pc::FarPtr fields, HeaderBuild& built) {
  pc::Memory& m = e.pc.memory();
  const uint32_t base = work.address();
  m.fill(base, 0, kFirstDescriptor);
  os::Date d = os::today(e);
  m.write8(base + 1, static_cast<uint8_t>(d.year - 1900));
  m.write8(base + 2, static_cast<uint8_t>(d.month));
  m.write8(base + 3, static_cast<uint8_t>(d.day));
  if (field_count < 1) return fail(e.regs, kFailed, 101, kBadParameterCode);
  if (field_count > kMaxFields) return fail(e.regs, kFailed, 102, kBadParameterCode);
  bool memo = false;
  uint32_t sum = 0;
  for (int i = 0; i < field_count; ++i) {
    uint32_t from = fields.address() + static_cast<uint32_t>(kFieldEntryBytes * i);
    uint32_t to = base + kFirstDescriptor + kDescriptorBytes * static_cast<uint32_t>(i);
    int16_t s = build_descriptor(e, from, to, sum, memo);
    if (s != kDone) return s;
  }
  // One field gives 32 * 2 + 2 = 66: the descriptors end at 64, 0Dh and 00h take 64 and 65, and
  // the 1Ah at 66 lies outside the header length. The work area therefore needs one byte more than
  // this. Both lengths are set only once every row has passed.
  built.header_length = static_cast<uint16_t>(kDescriptorBytes * static_cast<uint32_t>(field_count + 1) + 2);
  // The extra byte is the deletion mark in front of each record's fields.
  built.record_length = static_cast<uint16_t>(sum + 1);
  uint32_t end = base + kFirstDescriptor + kDescriptorBytes * static_cast<uint32_t>(field_count);
  m.write8(end, kEndOfDescriptors);
  m.write8(end + 1, 0x00);
  m.write8(end + 2, kEndOfFile);
  m.write8(base, memo ? 0x83 : 0x03);
  m.write16(base + 8, built.header_length);
  m.write16(base + 10, built.record_length);
  return kDone;
}

std::string padded_field_name(const pc::Memory& m, uint32_t entries, int index) {
  uint32_t at = entries + static_cast<uint32_t>(kFieldEntryBytes * index);
  std::string name = m.read_text(at, std::min(name_length(m, at), kMaxNameLength));
  name.resize(kMaxNameLength, ' ');
  return name;
}

}  // namespace kv::engine
