// The machine code at the host routine addresses: a compiler-like prologue that undoes
// itself, then `jmp rel32` into the simulator's implementation. The prologue forms vary the
// way a real client's routines do, so a hook engine meets the instructions it must relocate:
// hot-patch `mov edi,edi`, frames with `sub esp,imm8/imm32`, `push imm8/imm32`, a short jump
// over padding, a short conditional branch and a `call rel32` to a helper. Each routine's
// address and form are its row of hostsim/routines.table; the forms are
// hostsim/prologues.table.
#include <algorithm>
#include <cstring>

#include "hostsim/addresses.h"
#include "hostsim/host.h"
#include "prologue_forms.h"
#include "routine_code.h"
#include "stubs_layout.h"

namespace hostsim {
namespace {

void PutRel32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uintptr_t from_end,
              std::uintptr_t target) {
  const std::uint32_t rel = static_cast<std::uint32_t>(target - from_end);
  std::memcpy(bytes.data() + at, &rel, 4);
}

std::vector<StubInfo>& Laid() {
  static std::vector<StubInfo> laid;
  return laid;
}

}  // namespace

void WriteStubs() {
  // The helper some prologues call: a bare `ret`, as a stack-probe helper for small frames.
  *reinterpret_cast<std::uint8_t*>(addr::kPrologueHelper) = 0xC3;

  std::vector<StubInfo>& laid = Laid();
  laid.clear();
  for (const RoutineRow& row : kRoutineRows) {
    const PrologueForm& form = PrologueForms()[static_cast<std::size_t>(row.prologue)];
    std::vector<std::uint8_t> bytes = form.bytes;
    if (row.prologue == Prologue::kCallHelper) {
      PutRel32(bytes, 1, row.address + 5, addr::kPrologueHelper);
    }
    const std::size_t jump_at = bytes.size();
    bytes.insert(bytes.end(), {0xE9, 0, 0, 0, 0});
    PutRel32(bytes, jump_at + 1, row.address + bytes.size(),
             reinterpret_cast<std::uintptr_t>(ImplementationOf(row.routine)));
    std::memcpy(reinterpret_cast<void*>(row.address), bytes.data(), bytes.size());
    laid.push_back({row.address, row.routine, form.name, bytes, form.instructions});
  }
  std::sort(laid.begin(), laid.end(),
            [](const StubInfo& a, const StubInfo& b) { return a.address < b.address; });
}

const std::vector<StubInfo>& Stubs() {
  return Laid();
}

std::vector<std::uint8_t> StubBytes(std::uintptr_t address) {
  for (const StubInfo& stub : Laid()) {
    if (stub.address == address) return stub.bytes;
  }
  return {};
}

std::vector<std::uint8_t> CurrentBytes(std::uintptr_t address, std::size_t length) {
  const auto* begin = reinterpret_cast<const std::uint8_t*>(address);
  return std::vector<std::uint8_t>(begin, begin + length);
}

}  // namespace hostsim
