// The description file of a new database; the record layout is in description_file.h.
#include "common/description_file.h"

#include <cstdio>

#include "common/basic_binary.h"
#include "common/basic_errors.h"
#include "common/basic_file_io.h"
#include "platform/dos_calls.h"
#include "platform/machine.h"
#include "platform/regs.h"

namespace kv::common {
namespace {

// Offsets count from 0, and each follows from the sizes before it: 16 + 5 x 8 = 56, four words end
// at 64, two dates of 10 end at 84. Changing one width moves everything behind it.
constexpr size_t kTextFields = 16;  // 5 x 8 blanks
constexpr size_t kWordsAfterTexts = 56;
constexpr size_t kCreatedDate = 64;
constexpr size_t kChangedDate = 74;
constexpr size_t kCharFields = 84;  // 5 x 1 blank
// 84 + 5 characters + five 2-byte integers = 99. Those five integers are never written and keep
// the zeros of the new record.
constexpr size_t kLastWord = 99;
constexpr size_t kDateWidth = 10;

void put_word(std::string& record, size_t offset, int value) {
  record.replace(offset, 2, mki(static_cast<int16_t>(value)));
}

}  // namespace

std::string default_description_record(const SharedBlock& shared, std::string_view date) {
  std::string record(kDescriptionRecordBytes, '\0');
  const ColourTable& t = shared.colour_table;
  // The order here is the order in the file: eight words of two bytes fill offsets 0 to 15, right
  // up to the text fields.
  const int words[] = {t.set_1.normal.fg, t.set_2.normal.fg,  t.set_3.normal.fg, t.set_1.normal.bg,
                       t.spare,           shared.colour_help, shared.colour_bar, shared.colour_select};
  size_t offset = 0;
  for (int w : words) {
    put_word(record, offset, w);
    offset += 2;
  }
  record.replace(kTextFields, 5 * 8, 5 * 8, ' ');
  const int flags[] = {0, 1, 1, 0};
  for (size_t i = 0; i < 4; ++i) put_word(record, kWordsAfterTexts + 2 * i, flags[i]);
  // The date is cut or padded to exactly 10 characters. Any other length would make the
  // replacements below stretch or shrink the record and shift the fields after them.
  std::string shown(date.substr(0, kDateWidth));
  shown.resize(kDateWidth, ' ');
  record.replace(kCreatedDate, kDateWidth, shown);
  record.replace(kChangedDate, kDateWidth, shown);
  record.replace(kCharFields, 5, 5, ' ');
  put_word(record, kLastWord, 1);
  return record;
}

std::string dos_date_text(pc::Machine& pc) {
  pc::Regs r;
  r.set_ah(0x2A);
  pc.int86(0x21, r);
  char text[16];
  // DOS returns the month in DH, the day in DL and the year in CX, so 7 March 1991 gives
  // "03-07-1991".
  std::snprintf(text, sizeof text, "%02u-%02u-%04u", unsigned{r.dh()}, unsigned{r.dl()}, unsigned{r.cx});
  return text;
}

std::string description_file_name(const SharedBlock& shared, std::string_view database_name) {
  // No separator is added, so data_path has to end in a backslash already.
  return shared.data_drive + shared.data_path + std::string(database_name) + ".DRF";
}

void write_default_description(pc::Machine& pc, const SharedBlock& shared, BasicFiles& files,
                               std::string_view database_name) {
  const int number = files.free_file();
  if (number == 0) raise_error(basic_error::kTooManyFiles, "write_default_description");
  const std::string name = description_file_name(shared, database_name);
  // The open stands outside the try block, so a failed open goes straight to the caller and
  // nothing is deleted.
  files.open(number, name, FileMode::random, kDescriptionRecordBytes);
  try {
    files.lset(number, 0, kDescriptionRecordBytes, default_description_record(shared, dos_date_text(pc)));
    files.put(number, 1);
    files.close(number);
  } catch (const RuntimeError&) {
    // A description that could not be written whole (a full disk) is not left behind.
    try {
      // The file is closed before it is removed, and an error from this second close is swallowed
      // so that the rethrow below still carries the first one.
      files.close(number);
    } catch (const RuntimeError&) {
      // The error that matters is the one on its way to the handler.
    }
    file_io::try_dos(pc, [&] { return pc::dos::remove(pc, name).error; });
    throw;
  }
}

}  // namespace kv::common
