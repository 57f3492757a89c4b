// mod_clock's server-time reader against the C library's sscanf with the pattern the mod used
// before, "[%d-%d %d:%d:%d:%d]" (glibc, C locale): any text up to the NUL that ends the host's
// field reads as the same count of numbers with the same values.
#include <cstdio>
#include <string>

#include "fuzz_file.h"
#include "server_time.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  constexpr int kUnread = -12345;
  int by_scanf[clock_mod::kServerTimeNumbers] = {kUnread, kUnread, kUnread,
                                                 kUnread, kUnread, kUnread};
  int* v = by_scanf;
  const int result =
      std::sscanf(text.c_str(), "[%d-%d %d:%d:%d:%d]", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
  clock_mod::ServerTimeText read;
  read.month = read.day = read.hour = read.minute = read.second = read.last = kUnread;
  const int count = clock_mod::ReadServerTimeText(text.c_str(), read);
  FUZZ_CHECK(count == (result < 0 ? 0 : result), text);
  const int ours[clock_mod::kServerTimeNumbers] = {read.month,  read.day,    read.hour,
                                                   read.minute, read.second, read.last};
  for (int i = 0; i < clock_mod::kServerTimeNumbers; ++i) FUZZ_CHECK(ours[i] == by_scanf[i], text);
  return 0;
}
