// Index names and carried values of the description file; see description_names.h.
#include "kvmain/description_names.h"

#include <functional>

#include "common/basic_binary.h"
#include "common/basic_errors.h"
#include "common/description_file.h"
#include "common/directory_dialog.h"
#include "common/text_utils.h"

namespace kv::kvmain {
namespace {

// Reads and changes record 1 of a database's description file, which holds index names in fields
// of fixed width, the number of the primary one and some values carried along. Reading turns the
// record into a `Description` and reports trouble through its flags, not through an error. The
// three changing functions each pass a small step to `change_description`, which opens the file,
// loads the record, runs the step on the file's field buffer and writes it back if the step
// succeeded. Index names count from 0 in the code but from 1 in the stored primary number.
constexpr size_t kNamesOffset = 16;
constexpr size_t kPrimaryOffset = 56;
constexpr size_t kValue58Offset = 58;
constexpr size_t kValue60Offset = 60;
constexpr size_t kValues84Offset = 84;
constexpr size_t kValues84Width = 5;

// Closes a file on the way out of a failed step, where a second failure changes nothing.
void close_quietly(common::BasicFiles& files, int number) {
  // The caller already has an error to report, and one thrown here would take its place.
  try {
    files.close(number);
  } catch (const common::RuntimeError&) {
  }
}

// `field` is 0-based, so field 0 starts at offset 16.
size_t name_offset(int field) { return kNamesOffset + static_cast<size_t>(field) * kIndexNameWidth; }

void read_fields(common::BasicFiles& files, int number, Description& d) {
  for (int i = 0; i < kIndexNameFields; ++i) {
    const std::string raw = files.field(number, name_offset(i), kIndexNameWidth);
    const std::string name = common::trim(raw);
    const auto at = static_cast<size_t>(i);
    // Free means blank. A field with characters not allowed in a name is not free, yet its entry
    // in `index_names` stays unset, so the damaged text is neither used nor offered for a new
    // name.
    d.field_free[at] = name.empty();
    if (common::check_name_characters(name) == common::NameVerdict::kAccepted) d.index_names[at] = name;
  }
  d.primary_field = common::cvi(files.field(number, kPrimaryOffset, 2));
  d.value_58 = common::cvi(files.field(number, kValue58Offset, 2));
  d.value_60 = common::cvi(files.field(number, kValue60Offset, 2));
  d.values_84 = files.field(number, kValues84Offset, kValues84Width);
}

}  // namespace

Description read_description(pc::Machine& pc, const common::SharedBlock& shared, common::BasicFiles& files,
                             std::string_view database) {
  Description d;
  // Without a file every name field counts as free, since `change_description` writes a new file
  // when one is needed.
  d.field_free.fill(true);
  const std::string name = common::description_file_name(shared, database);
  if (!file_exists(pc, name)) return d;
  const int number = files.free_file();
  try {
    files.open(number, name, common::FileMode::random, common::kDescriptionRecordBytes);
    files.get(number, 1);
    read_fields(files, number, d);
    d.exists = true;
  } catch (const common::RuntimeError&) {
    // The error may have come after some fields were filled, so the half-read description is
    // thrown away as a whole.
    d = Description{};
    d.field_free.fill(false);  // unreadable: nothing may be written into it
  }
  // Reached after success and failure alike, so the file number is released in both cases.
  close_quietly(files, number);
  return d;
}

void carry_description_values(const Description& d, common::SharedBlock& shared) {
  shared.description_value_58 = d.value_58;
  shared.description_value_60 = d.value_60;
  std::string v = d.values_84;
  // Makes the text exactly five characters long; `substr` would throw on a start beyond the end of
  // a shorter one.
  v.resize(kValues84Width, ' ');
  shared.description_value_84 = v.substr(0, 1);
  shared.description_value_85 = v.substr(1, 1);
  shared.description_value_86 = v.substr(2, 1);
  shared.description_value_87 = v.substr(3, 1);
  shared.description_value_88 = v.substr(4, 1);
}

namespace {

// Reads record 1 of the description file (written new when there is none), lets `change` change it
// and writes it back when `change` says so; a failure is the message of `change` or of the file.
Outcome change_description(pc::Machine& pc, const common::SharedBlock& shared, common::BasicFiles& files,
                           std::string_view database, const std::function<Outcome(common::BasicFiles&, int)>& change) {
  const std::string name = common::description_file_name(shared, database);
  // Taken outside the `try` so that the handler knows which number to close.
  const int number = files.free_file();
  try {
    // The record must exist before it is read below, so a missing file is written with its
    // defaults first.
    if (!file_exists(pc, name)) common::write_default_description(pc, shared, files, database);
    files.open(number, name, common::FileMode::random, common::kDescriptionRecordBytes);
    files.get(number, 1);
    Outcome changed = change(files, number);
    // Until this write the change exists only in the field buffer, so a refused change leaves the
    // stored record as it was. A step that succeeds without changing anything writes the same
    // record back.
    if (changed.ok()) files.put(number, 1);
    files.close(number);
    return changed;
  } catch (const common::RuntimeError& error) {
    // Closes before reporting, so a failed change does not keep the file number in use.
    close_quietly(files, number);
    return Outcome::failed("Cannot write the description file: " + runtime_reason(error.number()));
  }
}

// The name field (0-based) that holds `index_name`; -1 when none does.
int field_of(const common::BasicFiles& files, int number, std::string_view index_name) {
  for (int i = 0; i < kIndexNameFields; ++i) {
    // The stored name is trimmed but `index_name` is not, so it must come without surrounding
    // blanks; upper and lower case count as different. The first match wins.
    if (common::trim(files.field(number, name_offset(i), kIndexNameWidth)) == index_name) return i;
  }
  return -1;
}

}  // namespace

Outcome add_index_name(pc::Machine& pc, const common::SharedBlock& shared, common::BasicFiles& files,
                       std::string_view database, std::string_view index_name) {
  return change_description(pc, shared, files, database, [&](common::BasicFiles& f, int number) {
    for (int i = 0; i < kIndexNameFields; ++i) {
      // Takes the first blank field, so a gap left by a removed name is filled before later ones.
      if (!common::trim(f.field(number, name_offset(i), kIndexNameWidth)).empty()) continue;
      f.lset(number, name_offset(i), kIndexNameWidth, index_name);
      return Outcome{};
    }
    return Outcome::failed("The description file of " + std::string(database) + " has no free index name");
  });
}

Outcome remove_index_name(pc::Machine& pc, const common::SharedBlock& shared, common::BasicFiles& files,
                          std::string_view database, std::string_view index_name) {
  return change_description(pc, shared, files, database, [&](common::BasicFiles& f, int number) {
    const int field = field_of(f, number, index_name);
    // A name that is not there counts as removed already, so removing twice is no failure.
    if (field < 0) return Outcome{};
    // The field is blanked and the later names stay where they are, so a primary number pointing
    // at another field remains right: with primary 3, removing the name in field 1 leaves 3
    // pointing at field 2.
    f.lset(number, name_offset(field), kIndexNameWidth, "");
    // The stored number is one more than the field's index. If it names the field just emptied it
    // becomes 0, so that a name added there later is not taken for the primary.
    if (common::cvi(f.field(number, kPrimaryOffset, 2)) == field + 1) f.lset(number, kPrimaryOffset, 2, common::mki(0));
    return Outcome{};
  });
}

Outcome remember_primary(pc::Machine& pc, const common::SharedBlock& shared, common::BasicFiles& files,
                         std::string_view database, std::string_view index_name) {
  return change_description(pc, shared, files, database, [&](common::BasicFiles& f, int number) {
    // One is added below, so an empty name stores -1, a name not found stores 0, and a name in
    // field 2 stores 3. The -2 keeps the empty name apart from the -1 that `field_of` gives for a
    // missing one.
    const int field = index_name.empty() ? -2 : field_of(f, number, index_name);
    f.lset(number, kPrimaryOffset, 2, common::mki(static_cast<int16_t>(field + 1)));
    return Outcome{};
  });
}

}  // namespace kv::kvmain
