// The BASIC-style run-time support of the interactive programs, in one include:
//   basic_errors.h   run-time error numbers, RuntimeError, DOS and critical errors translated
//   basic_numbers.h  STR$, VAL, CINT
//   basic_binary.h   MKI$/CVI, MKS$/CVS, MKD$/CVD
//   basic_files.h    sequential and random-access files by number
#pragma once

#include "common/basic_binary.h"
#include "common/basic_errors.h"
#include "common/basic_files.h"
#include "common/basic_numbers.h"
