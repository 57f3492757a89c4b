// Small conversions the routines share.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace hostsim {

inline std::uint32_t Word(const void* pointer) {
  // Keeps the low 32 bits of the address, which is the whole address only in a 32-bit build.
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointer));
}
inline std::uint32_t Word(std::int32_t value) {
  return static_cast<std::uint32_t>(value);
}
inline std::uint32_t Word(std::uint32_t value) {
  return value;
}
inline std::uint32_t FloatBits(float value) {
  std::uint32_t bits;
  // Copies the bytes because reading a float through an integer pointer breaks the aliasing rules;
  // 1.0f gives 0x3F800000.
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}
inline std::string TextOrEmpty(const char* text) {
  // Constructing a std::string from null is undefined, so null becomes the empty text here.
  return text ? std::string(text) : std::string();
}
template <class T>
T* At(std::uintptr_t address) {
  return reinterpret_cast<T*>(address);
}

}  // namespace hostsim
