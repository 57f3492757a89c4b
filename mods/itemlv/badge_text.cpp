#include "badge_text.h"

#include <cstring>

namespace itemlv_mod {

int FormatBadgeText(char* buffer, std::size_t size, const char* prefix, std::int32_t value) {
  // Digits are produced from the end; 10 digits and a sign cover every 32-bit value.
  char digits[11];
  char* first = digits + sizeof digits;
  // The magnitude in unsigned arithmetic, so that INT32_MIN needs no special case.
  std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  do {
    *--first = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--first = '-';

  const std::size_t prefix_length = std::strlen(prefix);
  const std::size_t number_length = static_cast<std::size_t>(digits + sizeof digits - first);
  const std::size_t length = prefix_length + number_length;
  if (size != 0) {
    const std::size_t kept = length < size - 1 ? length : size - 1;
    const std::size_t kept_prefix = kept < prefix_length ? kept : prefix_length;
    std::memcpy(buffer, prefix, kept_prefix);
    std::memcpy(buffer + kept_prefix, first, kept - kept_prefix);
    buffer[kept] = '\0';
  }
  return static_cast<int>(length);
}

}  // namespace itemlv_mod
