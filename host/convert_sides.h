// The two sides of a conversion on the hidden PC (convert_pc.h), each the way its program does it:
//
//   read_into_database   a foreign file into a new database, as KVIMPORT imports it: the format's
//                        set-up and options (the command's choices over the defaults the option
//                        screen proposes), the examination, the field table's widths and names as
//                        Fields Adjust proposes them, the new database, the transfer
//   write_from_database  a database into a foreign file, as the main menu opens it and KVEXPORT
//                        exports it: the primary index, the Range screen's range and mode, the
//                        field selection, the count pass, the format's writer
//
// Both return the empty text when they ran to the end, else the reason (the package's message).
// `report` receives what the transfer reports: records written and the lines of its Transfer
// Complete screen.
#pragma once

#include <string>

#include "common/transfer_report.h"
#include "host/convert_choices.h"
#include "host/convert_formats.h"
#include "host/convert_pc.h"

namespace kv::host {

// A file of the hidden PC: "C:" + path ("\IN\") + name + suffix (".ASC", or "" for a PFS file
// or for the name of a Pellmark II database).
struct PcFile {
  std::string path;
  std::string name;
  std::string suffix;
};

std::string read_into_database(ConvertPc& pc, const ConvertFormat& format, const PcFile& source, const PcFile& database,
                               const ConvertChoices& choices, common::TransferReport& report);

// `read` receives the records the walk delivered; `report.records_written` what the writer took.
std::string write_from_database(ConvertPc& pc, const PcFile& database, const ConvertFormat& format,
                                const PcFile& output, const ConvertChoices& choices, common::TransferReport& report,
                                int64_t& delivered, int64_t& in_database);

}  // namespace kv::host
