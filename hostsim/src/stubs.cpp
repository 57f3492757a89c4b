// The machine code at the host routine addresses: a compiler-like prologue that undoes
// itself, then `jmp rel32` into the simulator's implementation. The prologue forms vary the
// way a real client's routines do, so a hook engine meets the instructions it must relocate:
// hot-patch `mov edi,edi`, frames with `sub esp,imm8/imm32`, `push imm8/imm32`, a short jump
// over padding, a short conditional branch and a `call rel32` to a helper.
#include <algorithm>
#include <cstring>

#include "hostsim/addresses.h"
#include "hostsim/host.h"
#include "routines.h"
#include "stubs_layout.h"

namespace hostsim {
namespace {

struct PrologueForm {
  const char* name;
  std::vector<std::uint8_t> bytes;  // for kCallHelper the rel32 is filled in when emitted
};

enum Form : int {
  kHotPatch,
  kFrameSub8,
  kSub32,
  kPush8,
  kPush32,
  kShortJump,
  kBranch,
  kCallHelper,
  kSaveRegisters,
};

const std::vector<PrologueForm>& Forms() {
  static const std::vector<PrologueForm> forms = {
      // mov edi,edi / push ebp / mov ebp,esp / pop ebp
      {"mov edi,edi; push ebp; mov ebp,esp", {0x8B, 0xFF, 0x55, 0x8B, 0xEC, 0x5D}},
      // push ebp / mov ebp,esp / sub esp,0x18 / mov esp,ebp / pop ebp
      {"push ebp; mov ebp,esp; sub esp,imm8",
       {0x55, 0x8B, 0xEC, 0x83, 0xEC, 0x18, 0x8B, 0xE5, 0x5D}},
      // sub esp,0x10C / add esp,0x10C
      {"sub esp,imm32", {0x81, 0xEC, 0x0C, 0x01, 0x00, 0x00, 0x81, 0xC4, 0x0C, 0x01, 0x00, 0x00}},
      // push -1 / lea esp,[esp+4]
      {"push imm8", {0x6A, 0xFF, 0x8D, 0x64, 0x24, 0x04}},
      // push 0x5E1A80 / lea esp,[esp+4]  (an exception-handler push)
      {"push imm32", {0x68, 0x80, 0x1A, 0x5E, 0x00, 0x8D, 0x64, 0x24, 0x04}},
      // jmp short +4 / int3 x4 / push ebp / mov ebp,esp / pop ebp: the target lies past the
      // first five bytes, as after a hot-patch area
      {"jmp rel8 over padding", {0xEB, 0x04, 0xCC, 0xCC, 0xCC, 0xCC, 0x55, 0x8B, 0xEC, 0x5D}},
      // test ecx,ecx / jz short +2 / nop / nop / push ebp / mov ebp,esp / pop ebp: both ways
      // lead on
      {"test ecx,ecx; jz rel8", {0x85, 0xC9, 0x74, 0x02, 0x90, 0x90, 0x55, 0x8B, 0xEC, 0x5D}},
      // call helper / push ebp / mov ebp,esp / pop ebp
      {"call rel32 helper", {0xE8, 0, 0, 0, 0, 0x55, 0x8B, 0xEC, 0x5D}},
      // push ebx / push esi / push edi / pop edi / pop esi / pop ebx
      {"push ebx; push esi; push edi", {0x53, 0x56, 0x57, 0x5F, 0x5E, 0x5B}},
  };
  return forms;
}

template <class F>
const void* Code(F function) {
  return reinterpret_cast<const void*>(function);
}

struct StubSpec {
  std::uintptr_t address;
  Routine routine;
  const void* implementation;
  Form form;
};

const std::vector<StubSpec>& Specs() {
  namespace a = addr;
  using R = Routine;
  static const std::vector<StubSpec> specs = {
      {a::kFindItemRecord, R::kFindItemRecord, Code(&sim::FindItemRecord), kHotPatch},
      {a::kWriteTextPlain, R::kWriteTextPlain, Code(&sim::WriteTextPlain), kFrameSub8},
      {a::kSetLabelCaption, R::kSetLabelCaption, Code(&sim::SetLabelCaption), kPush8},
      {a::kWriteText, R::kWriteText, Code(&sim::WriteText), kSub32},
      {a::kDrawNameplate, R::kDrawNameplate, Code(&sim::DrawNameplate), kHotPatch},
      {a::kHandleControlClick, R::kHandleControlClick, Code(&sim::HandleControlClick), kShortJump},
      {a::kDrawItemIconInBox, R::kDrawItemIconInBox, Code(&sim::DrawItemIconInBox), kBranch},
      {a::kDrawItemIcon, R::kDrawItemIcon, Code(&sim::DrawItemIcon), kFrameSub8},
      {a::kFindItemParamRecord, R::kFindItemParamRecord, Code(&sim::FindItemParamRecord),
       kSaveRegisters},
      {a::kDrawUiCell, R::kDrawUiCell, Code(&sim::DrawUiCell), kPush32},
      {a::kFindFormElement, R::kFindFormElement, Code(&sim::FindFormElement), kCallHelper},
      {a::kInitPicture, R::kInitPicture, Code(&sim::InitPicture), kSub32},
      {a::kFindForm, R::kFindForm, Code(&sim::FindForm), kShortJump},
      {a::kDrawPicture, R::kDrawPicture, Code(&sim::DrawPicture), kPush8},
      {a::kFillRectangle, R::kFillRectangle, Code(&sim::FillRectangle), kBranch},
      {a::kLoadPicture, R::kLoadPicture, Code(&sim::LoadPicture), kPush32},
      {a::kGetTitleText, R::kGetTitleText, Code(&sim::GetTitleText), kCallHelper},
      {a::kSetCharacterCircle, R::kSetCharacterCircle, Code(&sim::SetCharacterCircle),
       kSaveRegisters},
      {a::kQueryCharacterFlag, R::kQueryCharacterFlag, Code(&sim::QueryCharacterFlag), kHotPatch},
      {a::kLabelLookup, R::kLabelLookup, Code(&sim::LabelLookup), kShortJump},
      {a::kClockUpdate, R::kClockUpdate, Code(&sim::ClockUpdate), kFrameSub8},
      {a::kFindCharacterById, R::kFindCharacterById, Code(&sim::FindCharacterById), kPush8},
      {a::kRenderFrame, R::kRenderFrame, Code(&sim::RenderFrame), kSub32},
      {a::kIsHostile, R::kIsHostile, Code(&sim::IsHostile), kBranch},
      {a::kDrawSkillCooldown, R::kDrawSkillCooldown, Code(&sim::DrawSkillCooldown), kPush32},
      {a::kRemoveCharacter, R::kRemoveCharacter, Code(&sim::RemoveCharacter), kCallHelper},
      {a::kEnterMap, R::kEnterMap, Code(&sim::EnterMap), kHotPatch},
      {a::kServerTimeUpdate, R::kServerTimeUpdate, Code(&sim::ServerTimeUpdate), kSaveRegisters},
      {a::kServerMessageHandler, R::kServerMessageHandler, Code(&sim::ServerMessageHandler),
       kFrameSub8},
      {a::kReadMessageInt32, R::kReadMessageInt32, Code(&sim::ReadMessageInt32), kShortJump},
      {a::kProjectToScreen, R::kProjectToScreen, Code(&sim::ProjectToScreen), kBranch},
      {a::kMeasureText, R::kMeasureText, Code(&sim::MeasureText), kPush8},
      // new-mod: routine stubs above this line
  };
  return specs;
}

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
  for (const StubSpec& wanted : Specs()) {
    const PrologueForm& form = Forms()[wanted.form];
    std::vector<std::uint8_t> bytes = form.bytes;
    if (wanted.form == kCallHelper) PutRel32(bytes, 1, wanted.address + 5, addr::kPrologueHelper);
    const std::size_t jump_at = bytes.size();
    bytes.insert(bytes.end(), {0xE9, 0, 0, 0, 0});
    PutRel32(bytes, jump_at + 1, wanted.address + bytes.size(),
             reinterpret_cast<std::uintptr_t>(wanted.implementation));
    std::memcpy(reinterpret_cast<void*>(wanted.address), bytes.data(), bytes.size());
    laid.push_back({wanted.address, wanted.routine, form.name, bytes});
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
