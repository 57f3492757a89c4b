// hookkit's length decoder on any bytes. It reads nothing past the instruction it reports (and
// nothing past 15 bytes for one it does not know), its answer does not depend on the bytes
// after the instruction, and a branch's displacement is the immediate that ends it.
#include <cstring>
#include <memory>
#include <string>

#include "decoder.h"
#include "fuzz_file.h"

namespace {

using hookkit::Flow;
using hookkit::Instruction;
using hookkit::kMaxInstructionLength;

std::string Hex(const std::uint8_t* bytes, std::size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
    text += ' ';
  }
  return text;
}

// Decodes from an exactly sized heap copy: any read past it is an ASan report.
Instruction DecodeCopy(const std::uint8_t* bytes, std::size_t count) {
  std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[count]);
  std::memcpy(copy.get(), bytes, count);
  return hookkit::decode(copy.get());
}

bool Same(const Instruction& a, const Instruction& b) {
  return a.length == b.length && a.flow == b.flow && a.opcode == b.opcode &&
         a.prefix_length == b.prefix_length && a.displacement == b.displacement;
}

void CheckOne(const std::uint8_t* window) {
  const std::string context = Hex(window, kMaxInstructionLength);
  const Instruction insn = DecodeCopy(window, kMaxInstructionLength);
  if (!insn.known()) return;
  FUZZ_CHECK(insn.length <= kMaxInstructionLength, context);
  FUZZ_CHECK(insn.prefix_length < insn.length, context);

  // Only the instruction's own bytes: an exact-length copy decodes the same, and so does one
  // whose following bytes differ. (A lone fwait looks at the next byte: with an x87
  // instruction there, the two are decoded as one.)
  const unsigned lookahead = window[0] == 0x9B && insn.length == 1 ? 1 : 0;
  FUZZ_CHECK(Same(DecodeCopy(window, insn.length + lookahead), insn), context);
  std::uint8_t changed[kMaxInstructionLength];
  for (unsigned i = 0; i < kMaxInstructionLength; ++i) {
    changed[i] = i < insn.length + lookahead ? window[i] : static_cast<std::uint8_t>(~window[i]);
  }
  FUZZ_CHECK(Same(DecodeCopy(changed, kMaxInstructionLength), insn), context);

  const std::uint8_t* end = window + insn.length;
  switch (insn.flow) {
    case Flow::kJmpRel8:
    case Flow::kJccRel8:
    case Flow::kLoopRel8:
      FUZZ_CHECK(insn.displacement == static_cast<std::int8_t>(end[-1]), context);
      break;
    case Flow::kJmpRel32:
    case Flow::kCallRel32:
    case Flow::kJccRel32: {
      std::int32_t immediate;
      std::memcpy(&immediate, end - 4, 4);
      FUZZ_CHECK(insn.displacement == immediate, context);
      break;
    }
    default:
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Every start in the input, each seen through a 15-byte window (zero past the input's end).
  const std::size_t starts = size < 64 ? size : 64;
  for (std::size_t start = 0; start < starts; ++start) {
    std::uint8_t window[kMaxInstructionLength] = {};
    const std::size_t count =
        size - start < kMaxInstructionLength ? size - start : kMaxInstructionLength;
    std::memcpy(window, data + start, count);
    CheckOne(window);
  }
  return 0;
}
