// DOS packed dates and times, and the host's file times.
//
//   time: bits 15-11 hour, 10-5 minute, 4-0 seconds / 2
//   date: bits 15-9 year - 1980, 8-5 month, 4-0 day
// Host times are converted as local time; a host time before 1980 (or after 2107) is clamped to the
// nearest time DOS can hold.
#pragma once

#include <cstdint>
#include <ctime>

#include "platform/clock.h"

namespace kv::pc::dosfs {

struct DosStamp {
  uint16_t date = 0x21;  // 1980-01-01
  uint16_t time = 0;
};

DosStamp stamp_of(const DateTime& t);
DosStamp stamp_of_host(std::time_t t);
// The host time (local) of a DOS date and time; -1 for a date DOS could not hold.
std::time_t host_time_of(DosStamp stamp);

}  // namespace kv::pc::dosfs
