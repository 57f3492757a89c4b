// The identity record a mod fills for the loader. Its layout is fixed: it is shared between
// two separately built programs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace modframe {

struct ModInformation {
  char name[128];
  char version[64];
  char author[64];
  std::int32_t code;
};

static_assert(offsetof(ModInformation, name) == 0);
static_assert(offsetof(ModInformation, version) == 128);
static_assert(offsetof(ModInformation, author) == 192);
static_assert(offsetof(ModInformation, code) == 256);
static_assert(sizeof(ModInformation) == 260);

inline constexpr std::int32_t kInformationCode = 3;

}  // namespace modframe
