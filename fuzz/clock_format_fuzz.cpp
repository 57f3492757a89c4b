// mod_clock's format rendering: any format text and any calendar time that the C library's
// localtime can give, rendered into buffers of every small size and the label's 128 bytes.
#include <string>

#include "clock_check.h"

namespace {

int Field(const std::uint8_t* data, std::size_t at, int modulus) {
  return static_cast<int>(data[at] | (data[at + 1] << 8)) % modulus;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kTimeBytes = 16;
  if (size < kTimeBytes) return 0;
  std::tm time = {};
  time.tm_sec = Field(data, 0, 61);  // a leap second too
  time.tm_min = Field(data, 2, 60);
  time.tm_hour = Field(data, 4, 24);
  time.tm_mday = 1 + Field(data, 6, 31);
  time.tm_mon = Field(data, 8, 12);
  time.tm_year = Field(data, 10, 8100) - 1900;  // years 0 to 8099
  time.tm_wday = Field(data, 12, 7);
  time.tm_yday = Field(data, 14, 366);
  time.tm_isdst = data[0] & 1;

  std::string format(reinterpret_cast<const char*>(data) + kTimeBytes, size - kTimeBytes);
  clock_mod::MakeFormatSafe(format);
  fuzz::CheckSafeFormat(format);
  const std::string adapted = fuzz::AdaptedFormat(format);
  for (std::size_t buffer = 1; buffer <= 24; ++buffer) fuzz::CheckRendering(adapted, time, buffer);
  fuzz::CheckRendering(adapted, time, 128);
  return 0;
}
