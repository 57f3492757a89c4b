#include "decoder.h"

namespace hookkit {
namespace {

// Operand shape of each opcode, one letter per opcode, sixteen per row:
//   .  nothing after the opcode          m  ModRM (with SIB and displacement)
//   b  imm8 / rel8                       w  imm16
//   z  imm32 / rel32 (imm16 with 66)     M  ModRM + imm8
//   Z  ModRM + imm32 (imm16 with 66)     o  moffs32 (moffs16 with 67)
//   p  ptr16:32 far pointer              e  enter: imm16 + imm8
//   g  F6 group: ModRM, imm8 for /0 /1   G  F7 group: ModRM, imm32 for /0 /1
//   v  VEX or EVEX escape, else ModRM    P  legacy prefix
//   0  two-byte escape                   8  0F 38 escape    A  0F 3A escape
//   x  not an instruction
constexpr char kOneByteMap[] =
    "mmmmbz..mmmmbz.0"   // 00
    "mmmmbz..mmmmbz.."   // 10
    "mmmmbzP.mmmmbzP."   // 20
    "mmmmbzP.mmmmbzP."   // 30
    "................"   // 40
    "................"   // 50
    "..vmPPPPzZbM...."   // 60
    "bbbbbbbbbbbbbbbb"   // 70
    "MZMMmmmmmmmmmmmm"   // 80
    "..........p....."   // 90
    "oooo....bz......"   // A0
    "bbbbbbbbzzzzzzzz"   // B0
    "MMw.vvMZe.w..b.."   // C0
    "mmmmbb..mmmmmmmm"   // D0
    "bbbbbbbbzzpb...."   // E0
    "P.PP..gG......mm";  // F0

constexpr char kTwoByteMap[] =
    "mmmmx.....x.xm.M"   // 0F 00
    "mmmmmmmmmmmmmmmm"   // 0F 10
    "mmmmxxxxmmmmmmmm"   // 0F 20
    "........8xAxxxxx"   // 0F 30
    "mmmmmmmmmmmmmmmm"   // 0F 40
    "mmmmmmmmmmmmmmmm"   // 0F 50
    "mmmmmmmmmmmmmmmm"   // 0F 60
    "MMMMmmm.mmxxmmmm"   // 0F 70
    "zzzzzzzzzzzzzzzz"   // 0F 80
    "mmmmmmmmmmmmmmmm"   // 0F 90
    "...mMmxx...mMmmm"   // 0F A0
    "mmmmmmmmmmMmmmmm"   // 0F B0
    "mmMmMMMm........"   // 0F C0
    "mmmmmmmmmmmmmmmm"   // 0F D0
    "mmmmmmmmmmmmmmmm"   // 0F E0
    "mmmmmmmmmmmmmmmm";  // 0F F0

static_assert(sizeof(kOneByteMap) == 257 && sizeof(kTwoByteMap) == 257, "256 opcodes per map");

constexpr std::uint8_t kFwait = 0x9B;
constexpr std::uint8_t kFirstX87 = 0xD8;
constexpr std::uint8_t kLastX87 = 0xDF;

enum class OpcodeMap : std::uint8_t { kOneByte, kTwoByte, k0F38, k0F3A };

bool is_legacy_prefix(std::uint8_t byte) {
  return kOneByteMap[byte] == 'P';
}

// The bytes of one instruction, read no further than the longest instruction can reach: a
// byte past that reads as 0 and is never taken from memory. Whatever stands there, an
// instruction that needs it is longer than kMaxInstructionLength and is rejected.
class Window {
 public:
  explicit Window(const std::uint8_t* code) : code_(code) {}
  std::uint8_t operator[](unsigned i) const { return i < kMaxInstructionLength ? code_[i] : 0; }

 private:
  const std::uint8_t* code_;
};

// Bytes taken by ModRM, SIB and displacement, starting at the ModRM byte.
unsigned modrm_length(const Window& code, unsigned at, bool address16) {
  const unsigned mod = code[at] >> 6;
  const unsigned rm = code[at] & 7;
  if (mod == 3) return 1;
  if (address16) {
    if (mod == 0) return rm == 6 ? 3 : 1;
    return mod == 1 ? 2 : 3;
  }
  unsigned length = 1;
  if (rm == 4) {
    ++length;  // SIB
    if (mod == 0 && (code[at + 1] & 7) == 5) return length + 4;
  } else if (mod == 0 && rm == 5) {
    return length + 4;
  }
  if (mod == 1) return length + 1;
  if (mod == 2) return length + 4;
  return length;
}

// Immediate of a VEX/EVEX-encoded instruction: the 0F3A map and a few 0F opcodes take imm8.
bool vex_has_imm8(OpcodeMap map, std::uint8_t opcode) {
  if (map == OpcodeMap::k0F3A) return true;
  if (map != OpcodeMap::kTwoByte) return false;
  return (opcode >= 0x70 && opcode <= 0x73) || opcode == 0xC2 || opcode == 0xC4 || opcode == 0xC5 ||
         opcode == 0xC6;
}

Flow flow_of(OpcodeMap map, std::uint8_t opcode) {
  if (map == OpcodeMap::kTwoByte) return (opcode & 0xF0) == 0x80 ? Flow::kJccRel32 : Flow::kPlain;
  if (map != OpcodeMap::kOneByte) return Flow::kPlain;
  if ((opcode & 0xF0) == 0x70) return Flow::kJccRel8;
  switch (opcode) {
    case 0xEB:
      return Flow::kJmpRel8;
    case 0xE9:
      return Flow::kJmpRel32;
    case 0xE8:
      return Flow::kCallRel32;
    case 0xE0:
    case 0xE1:
    case 0xE2:
    case 0xE3:
      return Flow::kLoopRel8;
    case 0xC2:
    case 0xC3:
    case 0xCA:
    case 0xCB:
    case 0xCF:
      return Flow::kReturn;
    default:
      return Flow::kPlain;
  }
}

std::int32_t read_displacement(const std::uint8_t* at, unsigned size) {
  if (size == 1) return static_cast<std::int8_t>(at[0]);
  std::uint32_t value = 0;
  for (unsigned i = 0; i < size; ++i) value |= std::uint32_t{at[i]} << (8 * i);
  return size == 2 ? static_cast<std::int16_t>(value) : static_cast<std::int32_t>(value);
}

// Length of a VEX (C4/C5) or EVEX (62) instruction whose first byte is at `at`.
unsigned vex_length(const Window& code, unsigned at, bool address16) {
  unsigned prefix = 0;
  OpcodeMap map = OpcodeMap::kTwoByte;
  if (code[at] == 0xC5) {
    prefix = 2;
  } else if (code[at] == 0xC4) {
    prefix = 3;
    const unsigned selector = code[at + 1] & 0x1F;
    if (selector < 1 || selector > 3) return 0;
    map = static_cast<OpcodeMap>(selector);
  } else {  // EVEX
    prefix = 4;
    const unsigned selector = code[at + 1] & 0x07;
    if (selector < 1 || selector > 3) return 0;
    map = static_cast<OpcodeMap>(selector);
  }
  const std::uint8_t opcode = code[at + prefix];
  if (map == OpcodeMap::kTwoByte && opcode == 0x77) return prefix + 1;  // vzeroupper/vzeroall
  unsigned length = prefix + 1 + modrm_length(code, at + prefix + 1, address16);
  if (vex_has_imm8(map, opcode)) ++length;
  return length;
}

}  // namespace

Instruction decode(const std::uint8_t* code) {
  Instruction insn;
  const Window bytes(code);
  unsigned p = 0;  // position of the byte being decoded
  bool operand16 = false;
  bool address16 = false;
  // fwait before an x87 instruction forms one instruction with it (fstsw = 9B DF E0), as
  // disassemblers show it; copying the pair or each alone means the same.
  if (bytes[0] == kFwait && bytes[1] >= kFirstX87 && bytes[1] <= kLastX87) ++p;
  while (is_legacy_prefix(bytes[p])) {
    operand16 |= bytes[p] == 0x66;
    address16 |= bytes[p] == 0x67;
    if (++p >= kMaxInstructionLength) return Instruction{};
  }
  insn.prefix_length = static_cast<std::uint8_t>(p);

  OpcodeMap map = OpcodeMap::kOneByte;
  char shape = kOneByteMap[bytes[p]];
  if (shape == 'v') {
    // In 32-bit mode C4, C5 and 62 with a register-form next byte are VEX/EVEX prefixes;
    // otherwise they are LES, LDS and BOUND with a memory operand.
    if ((bytes[p + 1] & 0xC0) == 0xC0) {
      const unsigned length = insn.prefix_length + vex_length(bytes, p, address16);
      if (length == insn.prefix_length || length > kMaxInstructionLength) return Instruction{};
      insn.length = static_cast<std::uint8_t>(length);
      insn.opcode = bytes[p];
      return insn;
    }
    shape = 'm';
  }
  if (shape == '0') {
    ++p;
    map = OpcodeMap::kTwoByte;
    shape = kTwoByteMap[bytes[p]];
    if (shape == '8' || shape == 'A') {
      map = shape == '8' ? OpcodeMap::k0F38 : OpcodeMap::k0F3A;
      shape = shape == '8' ? 'm' : 'M';
      ++p;
    }
  }
  if (shape == 'x' || shape == 'P') return Instruction{};

  const std::uint8_t opcode = bytes[p++];
  insn.opcode = opcode;
  const unsigned immz = operand16 ? 2 : 4;
  unsigned immediate = 0;
  switch (shape) {
    case '.':
      break;
    case 'b':
      immediate = 1;
      break;
    case 'w':
      immediate = 2;
      break;
    case 'z':
      immediate = immz;
      break;
    case 'o':
      immediate = address16 ? 2 : 4;
      break;
    case 'p':
      immediate = immz + 2;
      break;
    case 'e':
      immediate = 3;
      break;
    case 'm':
      p += modrm_length(bytes, p, address16);
      break;
    case 'M':
      p += modrm_length(bytes, p, address16);
      immediate = 1;
      break;
    case 'Z':
      p += modrm_length(bytes, p, address16);
      immediate = immz;
      break;
    case 'g':
    case 'G': {
      const bool has_immediate = ((bytes[p] >> 3) & 7) < 2;
      p += modrm_length(bytes, p, address16);
      if (has_immediate) immediate = shape == 'g' ? 1 : immz;
      break;
    }
    default:
      return Instruction{};
  }
  const unsigned length = p + immediate;
  if (length > kMaxInstructionLength) return Instruction{};
  insn.length = static_cast<std::uint8_t>(length);

  insn.flow = flow_of(map, opcode);
  if (insn.is_branch()) {
    const bool narrowed = insn.flow == Flow::kLoopRel8 ? address16 : operand16;
    if (narrowed) {
      insn.flow = Flow::kRelative16;
    } else {
      insn.displacement = read_displacement(code + p, immediate);
    }
  }
  return insn;
}

}  // namespace hookkit
