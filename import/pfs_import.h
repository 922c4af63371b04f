// "PFS file" (menu letter P): the import of PFS files through the PFS codec (formats/pfs_reader.h).
//
// Steps: the source dialog in list mode 0 (an empty preset extension); while examining, the widths
// pass over the records (their record numbers shown as the counter) and the names pass over the
// form; every field starts "C", 1 wide, with an empty name and 2 decimals. The transfer is the data
// pass: item n of a record is the value of field n; a record goes in under its own record number
// when that is the next one or an earlier one, otherwise it is appended.
//
// Bad input: a damaged file is shown with " not found or corrupt !!!" and what is wrong on the row
// below, and the dialog comes again; a file without records is refused with " does not contain any
// records !!!". Damage met during the transfer ends it after the records before it, with a line
// saying so on the Transfer Complete screen.
#pragma once

#include <memory>

#include "formats/pfs_reader.h"
#include "import/import_format.h"
#include "import/source_file.h"

namespace kv::import {

class PfsImport final : public ImportFormat {
 public:
  PfsImport();
  ~PfsImport() override;

  void set_up(ImportProgram& p) override;
  SourceDialogText dialog_text() const override;
  void set_defaults(ImportProgram& p) override;
  bool examine(ImportProgram& p) override;
  bool open_for_transfer(ImportProgram& p) override;
  void transfer(ImportProgram& p) override;

 private:
  class Blocks;
  bool open(ImportProgram& p);
  void close();

  std::unique_ptr<DosSource> file_;
  std::unique_ptr<Blocks> blocks_;
  std::unique_ptr<formats::PfsReader> reader_;
  uint16_t first_record_ = 0;
};

}  // namespace kv::import
