// The server-time text the host holds, "[MM-DD hh:mm:ss:nnn]": month, day, hour, minute,
// second and one more number.
#pragma once

namespace clock_mod {

struct ServerTimeText {
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int last = 0;  // the sixth number, which the clock does not use
};

inline constexpr int kServerTimeNumbers = 6;

// Reads `text` as sscanf reads it with the pattern "[%d-%d %d:%d:%d:%d]", in the C locale:
// before each number its literal ("[", "-", ":") must follow at once, the blank takes any run
// of whitespace, and each number may have whitespace and a sign before its decimal digits; a
// number beyond int is held at INT_MIN or INT_MAX, as glibc's and mingw's scanf hold it.
// Returns how many numbers were read, in order, before the text stopped matching (0 to 6);
// the fields of the numbers not read are left as they were.
int ReadServerTimeText(const char* text, ServerTimeText& read);

}  // namespace clock_mod
