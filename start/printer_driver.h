// The printer driver file: the chosen printer's name, device and control codes, read at start into
// the print settings of the shared block.
//
// File: data_drive + data_path + "KV.PT" + printer_letter (KV.PTA for the letter A; an empty letter
// names KV.PT). Text, read in this order; "line" items take a whole line, number and text items are
// read as items separated by commas or line ends:
//
//   item   read as        goes to
//   1      line           printer_name
//   2      line           printer_device
//   3      line           printer_init_codes
//   4      line           printer_end_codes
//   5      line           printer_text_a
//   6      number         paper_handling
//   7      line           page_eject_codes
//   8      number         print_value_e
//   9-13   lines          printer_codes_1 .. printer_codes_5
//   14     line           compressed_on_codes
//   15     line           compressed_off_codes
//   16     six numbers    print_value_d, page_length, form_feed_delay; three more are read and dropped
//   17     text           read and dropped
//
// Guarantees: never raises. A missing file, a file that ends early, or a number that is not one (or
// does not fit 16 bits) ends the reading; every item read before it stays, every later setting keeps
// the value it had.
#pragma once

#include <string>

#include "common/basic_files.h"
#include "common/shared_block.h"

namespace kv::start {

std::string printer_driver_name(const common::SharedBlock& shared);

void read_printer_driver(common::SharedBlock& shared, common::BasicFiles& files);

}  // namespace kv::start
