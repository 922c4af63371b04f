// The small screens of the export program: the Get Ready prompt, the error screens, the count and
// transfer screens with their counters, and the search-list message.
//
// Counters are written as BASIC writes a number: a blank in front of the digits, so that the blank
// falls on the last column of the label ("Records exported: " at column 1, the number at column 18).
#pragma once

#include <cstdint>
#include <string_view>

#include "common/console.h"
#include "common/transfer_report.h"

namespace kv::exporter {

// On a diskette system whose output goes to the program-disk drive: "G e t   R e a d y" and the
// request for the `kind` file disk; nothing otherwise.
void ShowGetReady(common::Console& c, std::string_view out_drive, std::string_view kind);

void ShowDatabaseEmpty(common::Console& c);
void ShowNoFieldsSelected(common::Console& c);
void ShowNoRecordsInRange(common::Console& c);
// "Bad/Missing Search List" on row 24 after a beep; no wait.
void ShowBadSearchList(common::Console& c);

void ShowCountScreen(common::Console& c);
void ShowCount(common::Console& c, int32_t count);
void ShowTransferScreen(common::Console& c);
void ShowExported(common::Console& c, int32_t count);

// After every transfer, also one stopped with Esc: "T r a n s f e r   C o m p l e t e" with
// "Records exported: " and what the report says was left out, then "Press Enter to Continue".
void ShowTransferReport(common::Console& c, const common::TransferReport& report);

}  // namespace kv::exporter
