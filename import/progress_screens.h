// The screens shown while a source file is read: the examining pass and the transfer, each with the
// running row counter at row 6, column 22.
#pragma once

#include <cstdint>
#include <string>

#include "common/screen.h"

namespace kv::import {

void ShowExamining(common::Screen& s);
void ShowTransferring(common::Screen& s);

// The counter text: the run time's number text (a blank in front), padded on the left to 5
// characters and cut to its last 5.
std::string progress_text(uint32_t n);
void ShowProgress(common::Screen& s, uint32_t n);

}  // namespace kv::import
