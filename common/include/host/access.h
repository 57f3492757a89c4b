// Reading and writing host records: fields at fixed byte offsets, read through one
// unaligned-safe accessor, and typed pointers to host routines at fixed addresses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace host {

// A field of a host record: its byte offset and, through T, its width and meaning.
template <typename T>
struct Field {
  std::size_t offset;
};

// An inline NUL-terminated text stored inside a host record.
struct InlineText {
  std::size_t offset;
};

template <typename T>
inline T Read(const void* record, Field<T> field) {
  T value;
  std::memcpy(&value, static_cast<const unsigned char*>(record) + field.offset, sizeof value);
  return value;
}

template <typename T>
inline void Write(void* record, Field<T> field, T value) {
  std::memcpy(static_cast<unsigned char*>(record) + field.offset, &value, sizeof value);
}

inline const char* Text(const void* record, InlineText field) {
  return reinterpret_cast<const char*>(record) + field.offset;
}

// The value of a host global (a cell at a fixed address).
template <typename T>
inline T ReadGlobal(std::uintptr_t address) {
  return Read(reinterpret_cast<const void*>(address), Field<T>{0});
}

// A host routine at a fixed address, called through a pointer that carries its exact type.
template <typename Fn>
struct Routine {
  std::uintptr_t address;

  Fn get() const { return reinterpret_cast<Fn>(address); }

  template <typename... Args>
  auto operator()(Args... args) const {
    return get()(args...);
  }
};

// The HookSlot's initial value: the host routine's address, typed.
template <typename Fn>
inline Fn RoutineAt(std::uintptr_t address) {
  return reinterpret_cast<Fn>(address);
}

}  // namespace host
