// DOS packed dates and times; layout in file_time.h.
#include "platform/dos/file_time.h"

#include <algorithm>

namespace kv::pc::dosfs {
namespace {

// Converts between packed DOS stamps and calendar or host times; host times are broken down as
// local time and then share the clamping and packing of clock times.
constexpr uint16_t kLastDate = (127 << 9) | (12 << 5) | 31;  // 2107-12-31
constexpr uint16_t kLastTime = (23 << 11) | (59 << 5) | 29;  // 23:59:58

}  // namespace

DosStamp stamp_of(const DateTime& t) {
  if (t.year < 1980) return DosStamp{};
  if (t.year > 2107) return DosStamp{kLastDate, kLastTime};
  DosStamp stamp;
  stamp.date = static_cast<uint16_t>(((t.year - 1980) << 9) | (t.month << 5) | t.day);
  // Seconds lose their lowest bit: 13:45:31 packs as 13 << 11 | 45 << 5 | 15 = 0x6DAF and reads
  // back as 13:45:30.
  stamp.time = static_cast<uint16_t>((t.hour << 11) | (t.minute << 5) | (t.second / 2));
  return stamp;
}

DosStamp stamp_of_host(std::time_t t) {
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) return DosStamp{};
  DateTime d;
  d.year = local.tm_year + 1900;
  d.month = local.tm_mon + 1;
  d.day = local.tm_mday;
  d.hour = local.tm_hour;
  d.minute = local.tm_min;
  d.second = local.tm_sec;
  return stamp_of(d);
}

std::time_t host_time_of(DosStamp stamp) {
  std::tm local{};
  local.tm_year = 80 + (stamp.date >> 9);
  local.tm_mon = ((stamp.date >> 5) & 0x0F) - 1;
  local.tm_mday = stamp.date & 0x1F;
  local.tm_hour = stamp.time >> 11;
  local.tm_min = (stamp.time >> 5) & 0x3F;
  // Five bits can hold 30 and 31, which would double to 60 and 62.
  local.tm_sec = std::min(59, (stamp.time & 0x1F) * 2);
  local.tm_isdst = -1;
  // mktime would turn month 0 into December of the year before instead of failing.
  if (local.tm_mon < 0 || local.tm_mon > 11 || local.tm_mday == 0 || local.tm_hour > 23 || local.tm_min > 59) return -1;
  return std::mktime(&local);
}

}  // namespace kv::pc::dosfs
