#include "label_text.h"

#include "modframe/text.h"

namespace power_mod {

namespace {

// Appends to a bounded buffer the way the C library's formatter fills it: every character
// counts towards the length, only the first size - 1 are stored.
struct BoundedText {
  char* buffer;
  std::size_t size;
  std::size_t length = 0;

  void Put(char c) {
    if (length + 1 < size) buffer[length] = c;
    ++length;
  }
  void Finish() {
    if (size == 0) return;
    buffer[length < size - 1 ? length : size - 1] = '\0';
  }
};

void PutDecimal(BoundedText& text, std::int32_t value) {
  char digits[10];
  int count = 0;
  // The magnitude in unsigned arithmetic, so that INT32_MIN needs no special case.
  std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) text.Put('-');
  while (count > 0) text.Put(digits[--count]);
}

// True for a template whose conversions are "%%" and at most one "%d".
bool IsLabelTemplate(const char* label_template) {
  int decimals = 0;
  for (const char* p = label_template; *p != '\0'; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == 'd') ++decimals;
    if ((*p != '%' && *p != 'd') || decimals > 1) return false;
  }
  return true;
}

}  // namespace

int FormatLabelText(char* buffer, std::size_t size, const char* label_template,
                    std::int32_t power) {
  if (!IsLabelTemplate(label_template)) {
    return modframe::FormatBounded(buffer, size, label_template, power);
  }
  BoundedText text{buffer, size};
  for (const char* p = label_template; *p != '\0'; ++p) {
    if (*p != '%') {
      text.Put(*p);
    } else if (*++p == '%') {
      text.Put('%');
    } else {  // "%d", the power
      PutDecimal(text, power);
    }
  }
  text.Finish();
  return static_cast<int>(text.length);
}

}  // namespace power_mod
