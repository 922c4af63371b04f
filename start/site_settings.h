// KVSTART's reading of the site file KV.CFG (layout in common/site_file.h) into the shared block.
//
// A missing file, or a record whose drive field is blank, changes nothing. The adapter field can
// switch the retrace wait off (2), never on. Once a record was read, the printer driver file it names
// is read too (printer_driver.h). Errors other than a missing file go on to the program's general
// handler.
#pragma once

#include "common/basic_files.h"
#include "common/shared_block.h"
#include "start/start_variables.h"

namespace kv::start {

// Reads KV.CFG into the shared block (data drive and path, show_help, printer letter, the retrace
// setting) and `last_database`, then the printer driver file. False when there was no site file.
bool read_site_file(common::SharedBlock& shared, common::BasicFiles& files, StartVariables& v);

}  // namespace kv::start
