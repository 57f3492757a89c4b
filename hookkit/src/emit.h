// The machine code the engine writes, one packed struct per instruction form.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hookkit {

#pragma pack(push, 1)

// E9 cd: jmp rel32
struct JmpRel32 {
  std::uint8_t opcode = 0xE9;
  std::int32_t displacement = 0;
};

// 0F 80+cc cd: jcc rel32
struct JccRel32 {
  std::uint8_t escape = 0x0F;
  std::uint8_t opcode = 0x80;
  std::int32_t displacement = 0;
};

// 68 id: push imm32
struct PushImm32 {
  std::uint8_t opcode = 0x68;
  std::uint32_t value = 0;
};

// loop/loope/loopne/jecxz have only a rel8 form. Widened:
//   E0..E3 02    taken: to the far jump
//   EB 05        not taken: skip the far jump
//   E9 cd        jmp rel32 to the original destination
struct LoopWide {
  std::uint8_t opcode = 0xE2;
  std::uint8_t to_far_jump = 2;
  std::uint8_t short_jmp = 0xEB;
  std::uint8_t skip_far_jump = sizeof(JmpRel32);
  JmpRel32 far_jump;
};

#pragma pack(pop)

static_assert(sizeof(JmpRel32) == 5, "E9 cd");
static_assert(sizeof(JccRel32) == 6, "0F 8x cd");
static_assert(sizeof(PushImm32) == 5, "68 id");
static_assert(sizeof(LoopWide) == 9 && offsetof(LoopWide, far_jump) == 4, "E2 02 EB 05 E9 cd");

constexpr std::uint8_t kInt3 = 0xCC;

// Displacement of a relative branch whose next instruction starts at `next` and that lands on
// `destination`; wraps modulo 2^32 as the processor does.
inline std::int32_t rel32(std::uintptr_t next, std::uintptr_t destination) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(destination - next));
}

inline JmpRel32 jmp_from(std::uintptr_t at, std::uintptr_t destination) {
  JmpRel32 jmp;
  jmp.displacement = rel32(at + sizeof(JmpRel32), destination);
  return jmp;
}

}  // namespace hookkit
