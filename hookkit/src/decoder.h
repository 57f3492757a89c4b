// Length decoder for IA-32 code as compilers emit it: legacy prefixes, the one-byte map, the
// 0F, 0F38 and 0F3A maps, x87, VEX and EVEX forms, ModRM/SIB/displacement/immediate sizes.
// It tells how long an instruction is and whether it is a relative branch or a return, which
// is all the trampoline builder needs; it does not name instructions.
#pragma once

#include <cstdint>

namespace hookkit {

enum class Flow : std::uint8_t {
  kPlain,       // falls through; position independent in 32-bit mode
  kJmpRel8,     // EB cb
  kJmpRel32,    // E9 cd
  kCallRel32,   // E8 cd
  kJccRel8,     // 70+cc cb
  kJccRel32,    // 0F 80+cc cd
  kLoopRel8,    // E0 loopne, E1 loope, E2 loop, E3 jecxz
  kReturn,      // C3, C2 iw, CB, CA iw, CF
  kRelative16,  // a relative branch with an operand-size or address-size prefix
};

struct Instruction {
  std::uint8_t length = 0;  // 0: not an instruction the decoder knows
  Flow flow = Flow::kPlain;
  std::uint8_t opcode = 0;         // last opcode byte (the condition is in its low nibble)
  std::uint8_t prefix_length = 0;  // legacy prefix bytes before the opcode
  std::int32_t displacement = 0;   // branch displacement for relative branches

  bool known() const { return length != 0; }
  bool is_branch() const { return flow != Flow::kPlain && flow != Flow::kReturn; }
};

// Upper bound of an IA-32 instruction's length.
constexpr unsigned kMaxInstructionLength = 15;

// Decodes the instruction at `code`; reads at most kMaxInstructionLength bytes.
Instruction decode(const std::uint8_t* code);

}  // namespace hookkit
