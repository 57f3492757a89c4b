// The length decoder on hand-picked encodings; corpus_test.cpp compares it with objdump on
// every exported function of this machine's i386 binaries.
#include <gtest/gtest.h>

#include <vector>

#include "decoder.h"

namespace {

using hookkit::decode;
using hookkit::Flow;

// One row of the decoder table: the bytes of a single instruction and what decode must report for
// them. The text is only a label, printed when a check on the row fails.
struct Encoding {
  const char* text;
  std::vector<std::uint8_t> bytes;
  // Counts prefixes, opcode, ModRM, SIB, displacement and immediate together.
  unsigned length;  // 0: unknown
  // Not compared when length is 0, so the kPlain in those rows is only a filler. An indirect jmp
  // (FF /4) and a far call are kPlain too, as neither holds a relative displacement.
  Flow flow;
};

// Cases that stress one rule each; the oracle covers the common code.
const std::vector<Encoding>& encodings() {
  // Many rows come in pairs that differ in one length rule. With 66 the immediate of 81 EC shrinks
  // from four bytes to two, so 2 + 4 = 6 becomes 1 + 2 + 2 = 5. F7 /0 carries an immediate while
  // F7 /2 has none, so the ModRM reg field decides. C5 starts a VEX prefix only if the next byte
  // has its top two bits set: C5 F8 does, C5 01 is lds.
  static const std::vector<Encoding> table = {
      {"push ebp", {0x55}, 1, Flow::kPlain},
      {"mov edi,edi", {0x8B, 0xFF}, 2, Flow::kPlain},
      {"sub esp,imm32", {0x81, 0xEC, 0x10, 0x01, 0, 0}, 6, Flow::kPlain},
      {"sub sp,imm16 (66)", {0x66, 0x81, 0xEC, 0x10, 0x01}, 5, Flow::kPlain},
      {"mov eax,[esp+4] (SIB disp8)", {0x8B, 0x44, 0x24, 0x04}, 4, Flow::kPlain},
      {"mov eax,[ebx*4+disp32] (SIB no base)", {0x8B, 0x04, 0x9D, 1, 2, 3, 4}, 7, Flow::kPlain},
      {"mov eax,[disp32]", {0x8B, 0x05, 1, 2, 3, 4}, 6, Flow::kPlain},
      {"mov eax,[bp+si+disp16] (67)", {0x67, 0x8B, 0x82, 1, 2}, 5, Flow::kPlain},
      {"mov eax,[disp16] (67)", {0x67, 0x8B, 0x06, 1, 2}, 5, Flow::kPlain},
      {"mov al,[moffs32]", {0xA0, 1, 2, 3, 4}, 5, Flow::kPlain},
      {"mov al,[moffs16] (67)", {0x67, 0xA0, 1, 2}, 4, Flow::kPlain},
      {"mov dword [esp+8],imm32", {0xC7, 0x44, 0x24, 0x08, 1, 2, 3, 4}, 8, Flow::kPlain},
      {"test byte [eax],imm8 (F6 /0)", {0xF6, 0x00, 0x01}, 3, Flow::kPlain},
      {"not dword [eax] (F7 /2)", {0xF7, 0x10}, 2, Flow::kPlain},
      {"test eax,imm32 (F7 /0)", {0xF7, 0xC0, 1, 2, 3, 4}, 6, Flow::kPlain},
      {"enter 16,0", {0xC8, 0x10, 0x00, 0x00}, 4, Flow::kPlain},
      {"call far ptr16:32", {0x9A, 1, 2, 3, 4, 5, 6}, 7, Flow::kPlain},
      {"lock cmpxchg [ecx],edx", {0xF0, 0x0F, 0xB1, 0x11}, 4, Flow::kPlain},
      {"nopw cs:[eax+eax+0]", {0x66, 0x2E, 0x0F, 0x1F, 0x84, 0, 0, 0, 0, 0}, 10, Flow::kPlain},
      {"fld qword [esp+8] (x87)", {0xDD, 0x44, 0x24, 0x08}, 4, Flow::kPlain},
      {"fxch st1 (x87 register form)", {0xD9, 0xC9}, 2, Flow::kPlain},
      {"pshufd xmm0,xmm1,imm8", {0x66, 0x0F, 0x70, 0xC1, 0x1B}, 5, Flow::kPlain},
      {"pshufb xmm0,[eax] (0F38)", {0x66, 0x0F, 0x38, 0x00, 0x00}, 5, Flow::kPlain},
      {"palignr xmm0,xmm1,4 (0F3A)", {0x66, 0x0F, 0x3A, 0x0F, 0xC1, 0x04}, 6, Flow::kPlain},
      {"vmovdqu ymm0,[eax] (VEX2)", {0xC5, 0xFE, 0x6F, 0x00}, 4, Flow::kPlain},
      {"vpcmpeqb ymm1,ymm0,[eax+32] (VEX3)", {0xC4, 0xE2, 0x7D, 0x74, 0x48, 0x20}, 6, Flow::kPlain},
      {"vpalignr (VEX3 0F3A imm8)", {0xC4, 0xE3, 0x7D, 0x0F, 0xC1, 0x04}, 6, Flow::kPlain},
      {"vzeroupper", {0xC5, 0xF8, 0x77}, 3, Flow::kPlain},
      {"lds eax,[ecx] (C5 with memory operand)", {0xC5, 0x01}, 2, Flow::kPlain},
      {"vmovdqu64 zmm0,[eax+64] (EVEX disp8)",
       {0x62, 0xF1, 0xFE, 0x48, 0x6F, 0x40, 0x01},
       7,
       Flow::kPlain},
      {"jmp rel8", {0xEB, 0x10}, 2, Flow::kJmpRel8},
      {"jmp rel32", {0xE9, 0, 1, 0, 0}, 5, Flow::kJmpRel32},
      {"call rel32", {0xE8, 0, 0, 0, 0}, 5, Flow::kCallRel32},
      {"jne rel8", {0x75, 0xFE}, 2, Flow::kJccRel8},
      {"je rel32", {0x0F, 0x84, 1, 0, 0, 0}, 6, Flow::kJccRel32},
      {"je rel8 with branch hint", {0x3E, 0x74, 0x02}, 3, Flow::kJccRel8},
      {"loop rel8", {0xE2, 0xFA}, 2, Flow::kLoopRel8},
      {"jecxz rel8", {0xE3, 0x05}, 2, Flow::kLoopRel8},
      {"jmp rel16 (66)", {0x66, 0xE9, 1, 0}, 4, Flow::kRelative16},
      {"jcxz (67)", {0x67, 0xE3, 1}, 3, Flow::kRelative16},
      {"ret", {0xC3}, 1, Flow::kReturn},
      {"ret imm16", {0xC2, 0x08, 0x00}, 3, Flow::kReturn},
      {"repz ret", {0xF3, 0xC3}, 2, Flow::kReturn},
      {"iret", {0xCF}, 1, Flow::kReturn},
      {"jmp dword [eax*4+table] (FF /4)", {0xFF, 0x24, 0x85, 1, 2, 3, 4}, 7, Flow::kPlain},
      {"undefined 0F 04", {0x0F, 0x04}, 0, Flow::kPlain},
      {"undefined 0F 0A", {0x0F, 0x0A}, 0, Flow::kPlain},
      {"15 prefixes", std::vector<std::uint8_t>(15, 0x66), 0, Flow::kPlain},
  };
  return table;
}

TEST(Decoder, KnownEncodings) {
  for (const Encoding& encoding : encodings()) {
    SCOPED_TRACE(encoding.text);
    std::vector<std::uint8_t> padded = encoding.bytes;
    // decode gets a pointer and no length, so a short row needs readable bytes behind it. The
    // filler is nop, a valid opcode: after 15 prefixes it would complete a 16-byte instruction,
    // one over the x86 limit, so the expected 0 comes from the length and not from a bad opcode.
    padded.resize(padded.size() + hookkit::kMaxInstructionLength, 0x90);
    const auto insn = decode(padded.data());
    EXPECT_EQ(insn.length, encoding.length);
    if (encoding.length != 0) {
      EXPECT_EQ(insn.flow, encoding.flow);
    }
  }
}

// Displacements are checked as encoded, relative to the end of the instruction, not as
// destinations.
TEST(Decoder, BranchDisplacements) {
  // The rel8 FE must be sign-extended to -2; zero extension would give 254. Counted from the end
  // of this two-byte jmp, -2 leads back to its own start.
  const std::uint8_t back[] = {0xEB, 0xFE};
  EXPECT_EQ(decode(back).displacement, -2);
  // The rel32 is stored low byte first, so 78 56 34 12 reads as 0x12345678.
  const std::uint8_t forward[] = {0x0F, 0x85, 0x78, 0x56, 0x34, 0x12};
  EXPECT_EQ(decode(forward).displacement, 0x12345678);
  // For a two-byte opcode the field must hold the byte after 0F: 0x85 & 0x0F is 5, while the
  // escape byte itself would give 0x0F.
  EXPECT_EQ(decode(forward).opcode & 0x0F, 0x05) << "the condition of jne";
}

}  // namespace
