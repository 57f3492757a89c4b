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

// Appends instructions to a trampoline; without an output buffer it only measures them, so
// that laying out a trampoline and writing it run the same code.
class Emitter {
 public:
  Emitter(std::uint8_t* out, std::uintptr_t base, std::size_t capacity)
      : out_(out), base_(base), capacity_(capacity) {}

  template <typename T>
  bool put(const T& value) {
    return put_bytes(reinterpret_cast<const std::uint8_t*>(&value), sizeof value);
  }
  bool put_bytes(const std::uint8_t* bytes, std::size_t count) {
    if (length_ + count > capacity_) return false;
    if (out_ != nullptr) std::memcpy(out_ + length_, bytes, count);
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

// Whether the instruction at `code` leaves the routine's straight path: a return or an
// unconditional jump (relative, or through a register or memory: FF /4, FF /5).
bool ends_path(const std::uint8_t* code, const Instruction& insn) {
  if (insn.flow == Flow::kReturn || insn.flow == Flow::kJmpRel8 || insn.flow == Flow::kJmpRel32) {
    return true;
  }
  if (insn.flow != Flow::kPlain || code[insn.prefix_length] != 0xFF) return false;
  const unsigned reg = (code[insn.prefix_length + 1] >> 3) & 7;
  return reg == 4 || reg == 5;
}

bool all_zero(const std::uint8_t* bytes, unsigned count) {
  for (unsigned i = 0; i < count; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

// `lea r,[r+0]` with no index register (8D /r, the base being the destination): the
// assemblers' 3-, 4-, 6- and 7-byte fillers 8D 76 00, 8D 74 26 00, 8D B6 .., 8D B4 26 ...
bool is_lea_to_itself(const std::uint8_t* code, unsigned length) {
  if (code[0] != 0x8D) return false;
  const unsigned mod = code[1] >> 6;
  const unsigned reg = (code[1] >> 3) & 7;
  unsigned rm = code[1] & 7;
  unsigned at = 2;
  if (mod == 3 || (mod == 0 && rm == 5)) return false;
  if (rm == 4) {
    const unsigned index = (code[2] >> 3) & 7;
    rm = code[2] & 7;
    if (index != 4 || (mod == 0 && rm == 5)) return false;
    at = 3;
  }
  return rm == reg && all_zero(code + at, length - at);
}

// Length of the filler instruction at `code`, or 0 when it is not one: nop (90, 66 90),
// int3, the multi-byte nop 0F 1F /0, `lea r,[r+0]` and `mov esi,esi`. `mov edi,edi` is no
// filler: it is the first instruction of hot-patchable functions.
unsigned padding_length(const std::uint8_t* code) {
  const Instruction insn = decode(code);
  if (!insn.known() || insn.flow != Flow::kPlain) return 0;
  const std::uint8_t* op = code + insn.prefix_length;
  for (unsigned i = 0; i < insn.prefix_length; ++i) {
    if (code[i] != 0x66 && code[i] != 0x2E) return 0;
  }
  const unsigned rest = insn.length - insn.prefix_length;
  if (rest == 1 && (op[0] == 0x90 || op[0] == kInt3)) return insn.length;
  if (rest >= 3 && op[0] == 0x0F && op[1] == 0x1F && ((op[2] >> 3) & 7) == 0) return insn.length;
  if (insn.prefix_length != 0) return 0;
  if (is_lea_to_itself(op, rest)) return insn.length;
  if (rest == 2 && (op[0] == 0x89 || op[0] == 0x8B) && op[1] == 0xF6) return insn.length;
  return 0;
}

// The copy of one stolen instruction, emitted or measured: how each kind of branch is
// rewritten so that it still reaches `destination` from the trampoline.
struct Copied {
  bool fits = true;
  bool falls_through = true;
  bool known = true;
};

Copied emit_copy(Emitter& emit, const Instruction& insn, const std::uint8_t* bytes,
                 std::uintptr_t at, std::uintptr_t destination) {
  Copied copied;
  switch (insn.flow) {
    case Flow::kPlain:
    case Flow::kReturn:
      copied.fits = emit.put_bytes(bytes, insn.length);
      copied.falls_through = !ends_path(bytes, insn);
      break;
    case Flow::kJmpRel8:
    case Flow::kJmpRel32: {
      JmpRel32 jmp;
      jmp.displacement = rel32(emit.next_after(sizeof jmp), destination);
      copied.fits = emit.put(jmp);
      copied.falls_through = false;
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
      copied.fits = emit.put(push);
      jmp.displacement = rel32(emit.next_after(sizeof jmp), destination);
      copied.fits = copied.fits && emit.put(jmp);
      copied.falls_through = false;
      break;
    }
    case Flow::kJccRel8:
    case Flow::kJccRel32: {
      JccRel32 jcc;
      jcc.opcode = static_cast<std::uint8_t>(0x80 | (insn.opcode & 0x0F));
      jcc.displacement = rel32(emit.next_after(sizeof jcc), destination);
      copied.fits = emit.put(jcc);
      break;
    }
    case Flow::kLoopRel8: {
      LoopWide loop;
      loop.opcode = insn.opcode;
      loop.far_jump.displacement = rel32(emit.next_after(sizeof loop), destination);
      copied.fits = emit.put(loop);
      break;
    }
    default:
      copied.known = false;
      break;
  }
  return copied;
}

// One trampoline being built: the routine's bytes, where they run and where the copy will
// run, the stolen instructions and their layout.
struct Steal {
  const std::uint8_t* source;
  std::uintptr_t source_address;
  std::uintptr_t out_address;
  Instruction stolen[kMaxStolenInstructions];
  Relocation r;
};

// Finds the whole instructions to copy (up to 5 bytes in, or through a ret or jmp that ends the
// path earlier) and, after such an ending, the filler that the jump may overwrite up to byte 5.
// Anything else there is run by someone else (the next function, a branch from elsewhere).
Error find_stolen(Steal& steal) {
  Relocation& r = steal.r;
  unsigned offset = 0;
  bool ended = false;
  while (offset < kPatchLength && !ended) {
    const std::uint8_t* code = steal.source + offset;
    const Instruction insn = decode(code);
    const std::uintptr_t at = steal.source_address + offset;
    if (!insn.known()) return fail(ErrorCode::kUnknownInstruction, at);
    if (insn.flow == Flow::kRelative16) return fail(ErrorCode::kUnrelocatable, at);
    if (insn.is_branch() && !prefixes_droppable(code, insn.prefix_length)) {
      return fail(ErrorCode::kUnrelocatable, at);
    }
    ended = ends_path(code, insn);
    steal.stolen[r.count] = insn;
    r.source_offset[r.count++] = static_cast<std::uint8_t>(offset);
    offset += insn.length;
  }
  r.copied_length = static_cast<std::uint8_t>(offset);
  while (offset < kPatchLength) {
    const unsigned filler = padding_length(steal.source + offset);
    if (filler == 0) return fail(ErrorCode::kCodeFollowsRetOrJmp, steal.source_address + offset);
    offset += filler;
  }
  r.stolen_length = static_cast<std::uint8_t>(offset);
  return Error{};
}

// Places each copy: a copy has the same length wherever it lands, so measuring them places
// every copy before the branches that point at one are written.
void lay_out(Steal& steal, std::size_t capacity) {
  Emitter layout(nullptr, steal.out_address, capacity);
  for (unsigned i = 0; i < steal.r.count; ++i) {
    steal.r.trampoline_offset[i] = static_cast<std::uint8_t>(layout.length());
    const unsigned offset = steal.r.source_offset[i];
    emit_copy(layout, steal.stolen[i], steal.source + offset, steal.source_address + offset, 0);
  }
}

// Where the i-th stolen branch must lead from the trampoline: its own target, or the copy of
// the stolen instruction it lands on. False when it lands inside a stolen instruction.
bool branch_destination(const Steal& steal, unsigned i, std::uintptr_t* destination) {
  const Relocation& r = steal.r;
  const Instruction& insn = steal.stolen[i];
  const std::uintptr_t next = steal.source_address + r.source_offset[i] + insn.length;
  const std::uintptr_t original = next + static_cast<std::uint32_t>(insn.displacement);
  const std::uintptr_t inside = original - steal.source_address;
  if (inside >= r.stolen_length) {
    *destination = original;
    return true;
  }
  for (unsigned k = 0; k < r.count; ++k) {
    if (r.source_offset[k] != inside) continue;
    *destination = steal.out_address + r.trampoline_offset[k];
    return true;
  }
  return false;
}

// Emits the copies and, when the last one falls through, the jump back (without `out` only
// measures: the layout is all a caller wanted).
Error emit_trampoline(Steal& steal, std::uint8_t* out, std::size_t capacity) {
  Relocation& r = steal.r;
  Emitter emit(out, steal.out_address, capacity);
  bool falls_through = true;
  for (unsigned i = 0; i < r.count; ++i) {
    const Instruction& insn = steal.stolen[i];
    const std::uintptr_t at = steal.source_address + r.source_offset[i];
    std::uintptr_t destination = 0;
    if (insn.is_branch() && !branch_destination(steal, i, &destination)) {
      return fail(ErrorCode::kUnrelocatable, at);
    }
    const Copied copied = emit_copy(emit, insn, steal.source + r.source_offset[i], at, destination);
    if (!copied.known || !copied.fits) return fail(ErrorCode::kUnrelocatable, at);
    falls_through = copied.falls_through;
  }
  r.jump_back_offset = static_cast<std::uint8_t>(emit.length());
  if (falls_through) {
    JmpRel32 back;
    back.displacement = rel32(emit.next_after(sizeof back), steal.source_address + r.copied_length);
    if (!emit.put(back)) return fail(ErrorCode::kUnrelocatable, steal.source_address);
  }
  r.code_length = static_cast<std::uint8_t>(emit.length());
  return Error{};
}

}  // namespace

Error build_trampoline(const std::uint8_t* source, std::uintptr_t source_address, std::uint8_t* out,
                       std::uintptr_t out_address, std::size_t capacity, Relocation* relocation) {
  Steal steal{source, source_address, out_address, {}, Relocation{}};
  if (Error error = find_stolen(steal)) return error;
  lay_out(steal, capacity);
  if (Error error = emit_trampoline(steal, out, capacity)) return error;
  *relocation = steal.r;
  return Error{};
}

}  // namespace hookkit
