// hookkit's trampoline builder on any routine bytes, at any routine and trampoline address,
// into a buffer of any capacity up to a block's. It stays inside the routine's stolen bytes
// and the buffer, and for every routine it accepts the relocated code reaches the same places
// as the original: a plain instruction is copied as it is, every branch goes to the same
// destination (to the copy where the destination is a stolen instruction), a call pushes its
// original return address, and the end jumps back to the first byte not stolen. A trampoline
// that ends in a ret or jmp has no jump back; the bytes it leaves uncopied up to the stolen
// length are whole instructions that nothing in the stolen bytes branches into.
#include <cstring>
#include <memory>
#include <string>

#include "block.h"
#include "decoder.h"
#include "fuzz_file.h"
#include "trampoline.h"

namespace {

using hookkit::Flow;
using hookkit::Instruction;
using hookkit::Relocation;

std::uint32_t Word(const std::uint8_t* bytes) {
  std::uint32_t value;
  std::memcpy(&value, bytes, 4);
  return value;
}

struct Case {
  const std::uint8_t* source;
  std::uintptr_t source_address;
  const std::uint8_t* out;
  std::uintptr_t out_address;
  const Relocation& r;
  std::string context;

  // Where a branch of the original to `destination` must lead from the trampoline.
  std::uintptr_t Relocated(std::uintptr_t destination) const {
    const std::uintptr_t inside = destination - source_address;
    if (inside >= r.stolen_length) return destination;
    for (unsigned k = 0; k < r.count; ++k) {
      if (r.source_offset[k] == inside) return out_address + r.trampoline_offset[k];
    }
    fuzz::Fail("accepted a branch into the middle of a stolen instruction", context);
  }

  // Checks the jmp rel32 at trampoline offset `at`, and returns its length.
  unsigned CheckJump(unsigned at, std::uintptr_t destination) const {
    FUZZ_CHECK(at + 5u <= r.code_length, context);
    FUZZ_CHECK(out[at] == 0xE9, context);
    const std::uintptr_t next = out_address + at + 5;
    FUZZ_CHECK(static_cast<std::uintptr_t>(next + Word(out + at + 1)) == destination, context);
    return 5;
  }
};

// ret, or jmp through a register or memory (FF /4, FF /5).
bool EndsPath(const std::uint8_t* code, const Instruction& insn) {
  if (insn.flow == Flow::kReturn) return true;
  if (code[insn.prefix_length] != 0xFF) return false;
  const unsigned reg = (code[insn.prefix_length + 1] >> 3) & 7;
  return reg == 4 || reg == 5;
}

void CheckRelocation(const Case& c) {
  const Relocation& r = c.r;
  FUZZ_CHECK(r.count >= 1 && r.count <= hookkit::kMaxStolenInstructions, c.context);
  FUZZ_CHECK(
      r.stolen_length >= hookkit::kPatchLength && r.stolen_length <= hookkit::kMaxStolenLength,
      c.context);
  FUZZ_CHECK(r.source_offset[0] == 0 && r.trampoline_offset[0] == 0, c.context);

  bool falls_through = true;
  for (unsigned i = 0; i < r.count; ++i) {
    const Instruction insn = hookkit::decode(c.source + r.source_offset[i]);
    FUZZ_CHECK(insn.known(), c.context);
    const unsigned end = r.source_offset[i] + insn.length;
    FUZZ_CHECK(end == (i + 1 < r.count ? r.source_offset[i + 1] : r.copied_length), c.context);
    // Each copy starts where the previous one ends, so falling through reaches the next.
    const unsigned at = r.trampoline_offset[i];
    const unsigned next_copy = i + 1 < r.count ? r.trampoline_offset[i + 1] : r.jump_back_offset;
    const std::uintptr_t destination =
        c.source_address + end + static_cast<std::uint32_t>(insn.displacement);
    unsigned length = 0;
    falls_through = true;
    switch (insn.flow) {
      case Flow::kPlain:
      case Flow::kReturn:
        length = insn.length;
        FUZZ_CHECK(std::memcmp(c.out + at, c.source + r.source_offset[i], length) == 0, c.context);
        falls_through = !EndsPath(c.source + r.source_offset[i], insn);
        break;
      case Flow::kJmpRel8:
      case Flow::kJmpRel32:
        length = c.CheckJump(at, c.Relocated(destination));
        falls_through = false;
        break;
      case Flow::kCallRel32:
        FUZZ_CHECK(c.out[at] == 0x68, c.context);
        FUZZ_CHECK(Word(c.out + at + 1) == c.source_address + end, c.context);
        length = 5 + c.CheckJump(at + 5, c.Relocated(destination));
        falls_through = false;
        break;
      case Flow::kJccRel8:
      case Flow::kJccRel32: {
        FUZZ_CHECK(c.out[at] == 0x0F && c.out[at + 1] == (0x80 | (insn.opcode & 0x0F)), c.context);
        const std::uintptr_t next = c.out_address + at + 6;
        FUZZ_CHECK(
            static_cast<std::uintptr_t>(next + Word(c.out + at + 2)) == c.Relocated(destination),
            c.context);
        length = 6;
        break;
      }
      case Flow::kLoopRel8:
        // loopcc +2 (taken: to the far jump); jmp +5 (not taken: past it); jmp destination.
        FUZZ_CHECK(c.out[at] == insn.opcode && c.out[at + 1] == 2 && c.out[at + 2] == 0xEB &&
                       c.out[at + 3] == 5,
                   c.context);
        length = 4 + c.CheckJump(at + 4, c.Relocated(destination));
        break;
      default:
        fuzz::Fail("accepted an instruction that cannot be moved", c.context);
    }
    if (falls_through) FUZZ_CHECK(at + length == next_copy, c.context);
  }
  // Uncopied bytes only follow an instruction that does not fall through, and are whole
  // instructions up to the stolen length.
  FUZZ_CHECK(r.copied_length <= r.stolen_length, c.context);
  FUZZ_CHECK(r.copied_length == r.stolen_length || !falls_through, c.context);
  for (unsigned at = r.copied_length; at < r.stolen_length;) {
    FUZZ_CHECK(at < hookkit::kPatchLength, c.context);
    const Instruction filler = hookkit::decode(c.source + at);
    FUZZ_CHECK(filler.known() && filler.flow == Flow::kPlain, c.context);
    at += filler.length;
    FUZZ_CHECK(at <= r.stolen_length, c.context);
  }
  if (falls_through) {
    const unsigned length = c.CheckJump(r.jump_back_offset, c.source_address + r.stolen_length);
    FUZZ_CHECK(r.jump_back_offset + length == r.code_length, c.context);
  } else {
    FUZZ_CHECK(r.jump_back_offset == r.code_length, c.context);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kSource = hookkit::kMaxStolenLength;
  constexpr std::size_t kAddresses = 9;  // routine address, trampoline address, capacity
  if (size < kSource + kAddresses) return 0;
  // The routine's bytes in an exactly sized heap copy: reading past the most that can be
  // stolen is an ASan report.
  std::unique_ptr<std::uint8_t[]> source(new std::uint8_t[kSource]);
  std::memcpy(source.get(), data, kSource);
  const std::uintptr_t source_address = Word(data + kSource);
  const std::uintptr_t out_address = Word(data + kSource + 4);
  const std::size_t capacity = data[kSource + 8] % (hookkit::kTrampolineCapacity + 1);
  std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[capacity + 1]);
  std::memset(out.get(), 0xCC, capacity + 1);

  Relocation r;
  const hookkit::Error error =
      hookkit::build_trampoline(source.get(), source_address, out.get(), out_address, capacity, &r);
  FUZZ_CHECK(out[capacity] == 0xCC, "wrote past the capacity");
  if (error) return 0;
  FUZZ_CHECK(r.code_length <= capacity, "code longer than the capacity");
  std::string context;
  for (std::size_t i = 0; i < kSource + kAddresses; ++i) context += std::to_string(data[i]) + ",";
  CheckRelocation(Case{source.get(), source_address, out.get(), out_address, r, context});
  return 0;
}
