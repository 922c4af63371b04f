// The printer driver file; see printer_driver.h.
#include "start/printer_driver.h"

#include "common/basic_numbers.h"
#include "start/optional_input.h"

namespace kv::start {
namespace {

using common::BasicFiles;
using common::SharedBlock;

// Nothing keeps these numbers, but they still have to be read: otherwise the text read that
// follows would take the first of them as item 17.
constexpr int kDroppedNumbers = 3;  // the last three numbers of item 16

// cint narrows the number to 16 bits; a value that does not fit ends the reading there, before the
// setting is assigned.
int16_t number_item(BasicFiles& files, int number) { return common::cint(files.input_number(number)); }

// Items 1 to 17 in file order, each stored as soon as it is read.
void read_items(SharedBlock& s, BasicFiles& files, int n) {
  // The order of these calls is the file format. Line reads and item reads mix, so one call too
  // many or too few would put each later value into the wrong setting.
  s.printer_name = files.line_input(n);
  s.printer_device = files.line_input(n);
  s.printer_init_codes = files.line_input(n);
  s.printer_end_codes = files.line_input(n);
  s.printer_text_a = files.line_input(n);
  s.paper_handling = number_item(files, n);
  s.page_eject_codes = files.line_input(n);
  s.print_value_e = number_item(files, n);
  for (std::string* codes :
       {&s.printer_codes_1, &s.printer_codes_2, &s.printer_codes_3, &s.printer_codes_4, &s.printer_codes_5}) {
    *codes = files.line_input(n);
  }
  s.compressed_on_codes = files.line_input(n);
  s.compressed_off_codes = files.line_input(n);
  s.print_value_d = number_item(files, n);
  s.page_length = number_item(files, n);
  s.form_feed_delay = number_item(files, n);
  for (int i = 0; i < kDroppedNumbers; ++i) files.input_number(n);
  files.input_text(n);
}

}  // namespace

std::string printer_driver_name(const SharedBlock& shared) {
  // The parts are joined as they stand, so a non-empty data_path must already end in its
  // backslash: "C:", "\DATA\" and "A" give C:\DATA\KV.PTA.
  return shared.data_drive + shared.data_path + "KV.PT" + shared.printer_letter;
}

void read_printer_driver(SharedBlock& shared, BasicFiles& files) {
  // read_items assigns straight into the shared block, not into a copy, which is why the items
  // before an early end stay.
  read_optional_file(files, printer_driver_name(shared), [&](int number) { read_items(shared, files, number); });
}

}  // namespace kv::start
