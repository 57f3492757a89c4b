// mod_title's colour reader against the C library's strtoul in base 16 (32-bit unsigned long
// on i386 glibc, C locale), which the reader is to match on every runtime: any text up to the
// NUL that ends the item data's field.
#include <cstdlib>
#include <string>

#include "colour_text.h"
#include "fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  static_assert(sizeof(unsigned long) == 4, "strtoul's range is 32 bits on i386");
  const auto expected = static_cast<std::uint32_t>(std::strtoul(text.c_str(), nullptr, 16));
  FUZZ_CHECK(title_mod::ReadColourText(text.c_str()) == expected, text);
  return 0;
}
