#include "trampoline.h"

#include <cstring>

#include "decoder.h"
#include "emit.h"

namespace hookkit {
namespace {

// Prefixes that a relocated branch may carry and lose: branch hints (2E, 3E) and BND (F2).
bool prefixes_droppable(const std::uint8_t* code, unsigned count) {
  for (unsigned i = 0; i < count; ++i) {
    if (code[i] != 0x2E && code[i] != 0x3E && code[i] != 0xF2) return false;
  }
  return true;
}

class Emitter {
 public:
  Emitter(std::uint8_t* out, std::uintptr_t base, std::size_t capacity)
      : out_(out), base_(base), capacity_(capacity) {}

  template <typename T>
  bool put(const T& value) {
    if (length_ + sizeof(T) > capacity_) return false;
    std::memcpy(out_ + length_, &value, sizeof(T));
    length_ += sizeof(T);
    return true;
  }
  bool put_bytes(const std::uint8_t* bytes, std::size_t count) {
    if (length_ + count > capacity_) return false;
    std::memcpy(out_ + length_, bytes, count);
    length_ += count;
    return true;
  }
  // Address just after a `size`-byte instruction emitted next.
  std::uintptr_t next_after(std::size_t size) const { return base_ + length_ + size; }
  std::size_t length() const { return length_; }

 private:
  std::uint8_t* out_;
  std::uintptr_t base_;
  std::size_t capacity_;
  std::size_t length_ = 0;
};

}  // namespace

Error build_trampoline(const std::uint8_t* source, std::uintptr_t source_address, std::uint8_t* out,
                       std::uintptr_t out_address, std::size_t capacity, Relocation* relocation) {
  // Pass 1: find the instructions to steal, so that branches into the stolen range can be
  // pointed at their copies.
  Instruction stolen[kMaxStolenInstructions];
  Relocation r;
  unsigned offset = 0;
  while (offset < kPatchLength) {
    const Instruction insn = decode(source + offset);
    const std::uintptr_t at = source_address + offset;
    if (!insn.known()) return fail(ErrorCode::kUnknownInstruction, at);
    if (insn.flow == Flow::kReturn) return fail(ErrorCode::kReturnInStolenBytes, at);
    if (insn.flow == Flow::kRelative16) return fail(ErrorCode::kUnrelocatable, at);
    if (insn.is_branch() && !prefixes_droppable(source + offset, insn.prefix_length)) {
      return fail(ErrorCode::kUnrelocatable, at);
    }
    stolen[r.count] = insn;
    r.source_offset[r.count++] = static_cast<std::uint8_t>(offset);
    offset += insn.length;
  }
  r.stolen_length = static_cast<std::uint8_t>(offset);

  // Pass 2: emit. Copies have the same length wherever they land, so the offset of each copy
  // is known before the branches that point at it are written.
  std::size_t copy_offset = 0;
  for (unsigned i = 0; i < r.count; ++i) {
    r.trampoline_offset[i] = static_cast<std::uint8_t>(copy_offset);
    switch (stolen[i].flow) {
      case Flow::kPlain:
        copy_offset += stolen[i].length;
        break;
      case Flow::kJmpRel8:
      case Flow::kJmpRel32:
        copy_offset += sizeof(JmpRel32);
        break;
      case Flow::kCallRel32:
        copy_offset += sizeof(PushImm32) + sizeof(JmpRel32);
        break;
      case Flow::kJccRel8:
      case Flow::kJccRel32:
        copy_offset += sizeof(JccRel32);
        break;
      case Flow::kLoopRel8:
        copy_offset += sizeof(LoopWide);
        break;
      default:
        break;
    }
  }

  // A branch into the stolen range goes to the copy of the instruction it lands on.
  auto destination_of = [&](unsigned i, std::uintptr_t* destination) {
    const Instruction& insn = stolen[i];
    const std::uintptr_t next = source_address + r.source_offset[i] + insn.length;
    const std::uintptr_t original = next + static_cast<std::uint32_t>(insn.displacement);
    const std::uintptr_t inside = original - source_address;
    if (inside >= r.stolen_length) {
      *destination = original;
      return true;
    }
    for (unsigned k = 0; k < r.count; ++k) {
      if (r.source_offset[k] == inside) {
        *destination = out_address + r.trampoline_offset[k];
        return true;
      }
    }
    return false;  // lands inside an instruction
  };

  Emitter emit(out, out_address, capacity);
  bool falls_through = true;
  for (unsigned i = 0; i < r.count; ++i) {
    const Instruction& insn = stolen[i];
    const std::uint8_t* bytes = source + r.source_offset[i];
    const std::uintptr_t at = source_address + r.source_offset[i];
    std::uintptr_t destination = 0;
    if (insn.is_branch() && !destination_of(i, &destination)) {
      return fail(ErrorCode::kUnrelocatable, at);
    }
    bool fits = true;
    falls_through = true;
    switch (insn.flow) {
      case Flow::kPlain:
        fits = emit.put_bytes(bytes, insn.length);
        break;
      case Flow::kJmpRel8:
      case Flow::kJmpRel32: {
        JmpRel32 jmp;
        jmp.displacement = rel32(emit.next_after(sizeof jmp), destination);
        fits = emit.put(jmp);
        falls_through = false;
        break;
      }
      case Flow::kCallRel32: {
        // A call that starts in the first 5 bytes reaches past them, so it is always the last
        // stolen instruction. It pushes its original return address and jumps: the callee
        // returns straight into the routine, and code that reads its return address (the PIC
        // get-pc thunks) sees the address it expects.
        PushImm32 push;
        push.value = static_cast<std::uint32_t>(at + insn.length);
        JmpRel32 jmp;
        fits = emit.put(push);
        jmp.displacement = rel32(emit.next_after(sizeof jmp), destination);
        fits = fits && emit.put(jmp);
        falls_through = false;
        break;
      }
      case Flow::kJccRel8:
      case Flow::kJccRel32: {
        JccRel32 jcc;
        jcc.opcode = static_cast<std::uint8_t>(0x80 | (insn.opcode & 0x0F));
        jcc.displacement = rel32(emit.next_after(sizeof jcc), destination);
        fits = emit.put(jcc);
        break;
      }
      case Flow::kLoopRel8: {
        LoopWide loop;
        loop.opcode = insn.opcode;
        loop.far_jump.displacement = rel32(emit.next_after(sizeof loop), destination);
        fits = emit.put(loop);
        break;
      }
      default:
        return fail(ErrorCode::kUnrelocatable, at);
    }
    if (!fits) return fail(ErrorCode::kUnrelocatable, at);
  }

  r.jump_back_offset = static_cast<std::uint8_t>(emit.length());
  if (falls_through) {
    JmpRel32 back;
    back.displacement = rel32(emit.next_after(sizeof back), source_address + r.stolen_length);
    if (!emit.put(back)) return fail(ErrorCode::kUnrelocatable, source_address);
  }
  r.code_length = static_cast<std::uint8_t>(emit.length());
  *relocation = r;
  return Error{};
}

}  // namespace hookkit
