// The sample files a new user finds in C:\KORVAN\SAMPLE, made by the package itself: the engine
// writes the record, memo and index files, the library writes the description files and the
// delimited text file, so every main menu entry can be tried at once.
//
//   CUSTOMER.DBF/.DBT/.DRF  12 customers: NAME C20, CITY C14, BALANCE N9.2, JOINED D, ACTIVE L,
//                           NOTES M; records 4 and 9 deleted; indexes CUSTNAME (UPPER(NAME)) and
//                           JOINED (JOINED)
//   PARTS.DBF/.DRF          10 parts: PARTNO C6, DESCRIPT C24, PRICE N8.2, ONHAND N5, REORDER L;
//                           record 7 deleted; index PARTNO (PARTNO)
//   ORDERS.ASC              8 orders as comma-separated text with a line of field names, texts in
//                           double quotes, dates as MM/DD/YYYY, CR LF line ends
// Guarantees: only files of these names are written, and only into `folder`; a file that exists
// already is replaced. The first failure ends the work with its message.
#pragma once

#include <string>

#include "kvmain/engine_outcome.h"

namespace kv::pc {
class Machine;
}

namespace kv::kvmain {

// Writes the sample files into `folder` ("C:\KORVAN\SAMPLE\", with its final "\"). The engine must
// be resident; the machine's shared block is used as the work area of an interactive program.
Outcome write_sample_data(pc::Machine& pc, const std::string& folder);

}  // namespace kv::kvmain
