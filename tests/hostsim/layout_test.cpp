// The laid-out host: a stub at every routine address the client build has, each a prologue
// that a hook must move and that keeps the calling convention, then a jump out of the range
// into the simulator; code read-execute, data writable; cells and globals holding what the
// mods read.
#include <hostsim/hostsim.h>
#include <hostsim/probe.h>
#include <modtest/modtest.h>

#include <cstring>
#include <map>
#include <set>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>

#include <fstream>
#include <sstream>
#endif

#include "decoder.h"

namespace {

using hostsim::Routine;
using Bytes = std::vector<std::uint8_t>;

// The client build's routine addresses, written down here a second time on purpose.
const std::map<std::uintptr_t, Routine> kClientRoutines = {
    {0x470690, Routine::kDrawNameplate},
    {0x40CE90, Routine::kFindItemRecord},
    {0x46FF70, Routine::kWriteText},
    {0x423FB0, Routine::kWriteTextPlain},
    {0x49ED60, Routine::kDrawPicture},
    {0x49F070, Routine::kFillRectangle},
    {0x50AF50, Routine::kServerTimeUpdate},
    {0x4CBE70, Routine::kLabelLookup},
    {0x4CD2E0, Routine::kClockUpdate},
    {0x49E390, Routine::kFindForm},
    {0x494040, Routine::kFindFormElement},
    {0x42B1A0, Routine::kSetLabelCaption},
    {0x507090, Routine::kEnterMap},
    {0x4D9210, Routine::kRenderFrame},
    {0x4DB820, Routine::kIsHostile},
    {0x4A2840, Routine::kSetCharacterCircle},
    {0x49D640, Routine::kInitPicture},
    {0x49FDC0, Routine::kLoadPicture},
    {0x510D80, Routine::kServerMessageHandler},
    {0x54FA80, Routine::kReadMessageInt32},
    {0x502B00, Routine::kRemoveCharacter},
    {0x4CF7E0, Routine::kFindCharacterById},
    {0x4A3310, Routine::kQueryCharacterFlag},
    {0x473BF0, Routine::kHandleControlClick},
    {0x4ED500, Routine::kDrawSkillCooldown},
    {0x48F200, Routine::kDrawUiCell},
    {0x488F00, Routine::kDrawItemIcon},
    {0x488BD0, Routine::kDrawItemIconInBox},
    {0x48A590, Routine::kFindItemParamRecord},
    {0x4A1DC0, Routine::kGetTitleText},
};

bool InRange(std::uintptr_t address) {
  return address >= hostsim::kRangeBegin && address < hostsim::kRangeEnd;
}

// A stub taken apart into instructions by hookkit's length decoder (which is checked against
// objdump on its own): where each starts, and what it is.
struct Decoded {
  std::size_t offset;
  hookkit::Instruction instruction;
  std::uintptr_t branch_target;  // relative branches only
};

std::vector<Decoded> Decode(const hostsim::StubInfo& stub) {
  std::vector<Decoded> decoded;
  std::vector<std::uint8_t> padded = stub.bytes;  // the decoder may look up to 15 bytes ahead
  padded.resize(stub.bytes.size() + hookkit::kMaxInstructionLength, 0xCC);
  std::size_t offset = 0;
  while (offset < stub.bytes.size()) {
    const hookkit::Instruction instruction = hookkit::decode(padded.data() + offset);
    if (!instruction.known()) break;
    const std::uintptr_t end = stub.address + offset + instruction.length;
    decoded.push_back(
        {offset, instruction, instruction.is_branch() ? end + instruction.displacement : 0});
    offset += instruction.length;
  }
  return decoded;
}

// The bytes a hook's 5-byte jump overwrites, rounded up to whole instructions: what the hook
// engine must move into a trampoline.
std::size_t BytesAHookMoves(const std::vector<Decoded>& decoded) {
  for (const Decoded& d : decoded) {
    if (d.offset >= 5) return d.offset;
  }
  return decoded.empty() ? 0 : decoded.back().offset + decoded.back().instruction.length;
}

class LayoutTest : public modtest::HostTest {};

TEST_F(LayoutTest, EveryClientRoutineHasAStubAtItsAddress) {
  std::map<std::uintptr_t, Routine> laid;
  for (const hostsim::StubInfo& stub : hostsim::Stubs()) laid[stub.address] = stub.routine;
  for (const auto& [address, routine] : kClientRoutines) {
    ASSERT_EQ(laid.count(address), 1u) << std::hex << address;
    EXPECT_EQ(laid[address], routine) << std::hex << address;
  }
}

// Every stub is whole instructions that end in one `jmp rel32` out of the host range into the
// simulator, a different place for every routine. Before it, nothing leaves the stub: a short
// jump or branch lands on an instruction of the same stub, a call lands on a `ret` in the code
// part. And the jump is not in the first five bytes: a hook there must move real instructions.
TEST_F(LayoutTest, EveryStubIsAPrologueAHookMustMoveThenAJumpToItsImplementation) {
  std::set<std::uintptr_t> implementations;
  for (const hostsim::StubInfo& stub : hostsim::Stubs()) {
    SCOPED_TRACE(hostsim::RoutineName(stub.routine));
    ASSERT_EQ(hostsim::CurrentBytes(stub.address, stub.bytes.size()), stub.bytes);
    const std::vector<Decoded> decoded = Decode(stub);
    ASSERT_FALSE(decoded.empty());
    const Decoded& last = decoded.back();
    ASSERT_EQ(last.offset + last.instruction.length, stub.bytes.size()) << "whole instructions";
    ASSERT_EQ(last.instruction.flow, hookkit::Flow::kJmpRel32);
    EXPECT_FALSE(InRange(last.branch_target));
    EXPECT_TRUE(implementations.insert(last.branch_target).second) << "shared implementation";
    EXPECT_GE(last.offset, 5u) << "a bare jump: a hook would move nothing but it";
    // The prologue table's grouping of the bytes (from which scripts/new-mod counts what a
    // hook overwrites) is the instructions the decoder finds.
    std::vector<std::size_t> lengths;
    for (std::size_t i = 0; i + 1 < decoded.size(); ++i) {
      lengths.push_back(decoded[i].instruction.length);
    }
    EXPECT_EQ(lengths, stub.prologue_instructions) << stub.prologue;

    std::set<std::uintptr_t> starts;
    for (const Decoded& d : decoded) starts.insert(stub.address + d.offset);
    for (std::size_t i = 0; i + 1 < decoded.size(); ++i) {
      const Decoded& d = decoded[i];
      SCOPED_TRACE("instruction at +" + std::to_string(d.offset));
      switch (d.instruction.flow) {
        case hookkit::Flow::kPlain:
          break;
        case hookkit::Flow::kJmpRel8:
        case hookkit::Flow::kJccRel8:
          EXPECT_GT(d.branch_target, stub.address + d.offset) << "forward";
          EXPECT_EQ(starts.count(d.branch_target), 1u) << "onto an instruction of the stub";
          break;
        case hookkit::Flow::kCallRel32:
          ASSERT_TRUE(d.branch_target >= hostsim::kRangeBegin &&
                      d.branch_target < hostsim::kCodeEnd);
          EXPECT_EQ(*reinterpret_cast<const std::uint8_t*>(d.branch_target), 0xC3);
          break;
        default:
          ADD_FAILURE() << "leaves the stub before its jump (flow "
                        << static_cast<int>(d.instruction.flow) << ")";
      }
    }
  }
}

// Code that can be written and run, for a stub's prologue on its own.
class ScratchCode {
 public:
  ScratchCode() {
#ifdef _WIN32
    page_ = static_cast<std::uint8_t*>(
        VirtualAlloc(nullptr, kSize, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
#else
    void* page = mmap(nullptr, kSize, PROT_READ | PROT_WRITE | PROT_EXEC,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    page_ = page == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(page);
#endif
  }
  ~ScratchCode() {
#ifdef _WIN32
    if (page_ != nullptr) VirtualFree(page_, 0, MEM_RELEASE);
#else
    if (page_ != nullptr) munmap(page_, kSize);
#endif
  }
  ScratchCode(const ScratchCode&) = delete;
  ScratchCode& operator=(const ScratchCode&) = delete;

  std::uint8_t* data() {
    return page_;
  }
  static constexpr std::size_t kSize = 4096;

 private:
  std::uint8_t* page_ = nullptr;
};

// Each stub's prologue, run alone, gives back the stack it took and leaves EBX, ESI, EDI and
// EBP as they were, whichever way its branch goes: the implementation behind it then sees the
// caller's arguments and return address, as it will behind a hook's trampoline. The copy
// notes ESP on entry and where the final jump stood, and returns with the entry ESP, so that
// a prologue that takes or gives back stack is reported rather than returning astray.
TEST_F(LayoutTest, EveryPrologueRunAloneKeepsTheCallingConvention) {
  ScratchCode scratch;
  ASSERT_NE(scratch.data(), nullptr);
  static std::uint32_t esp_at_entry;
  static std::uint32_t esp_at_jump;
  // `mov [cell],esp` (opcode 0x89) or `mov esp,[cell]` (0x8B): six bytes.
  const auto esp_and_cell = [](std::uint8_t* at, std::uint8_t opcode, const std::uint32_t* cell) {
    const auto address = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(cell));
    at[0] = opcode;
    at[1] = 0x25;  // ESP, [disp32]
    std::memcpy(at + 2, &address, 4);
  };
  for (const hostsim::StubInfo& stub : hostsim::Stubs()) {
    SCOPED_TRACE(hostsim::RoutineName(stub.routine));
    const std::vector<Decoded> decoded = Decode(stub);
    ASSERT_FALSE(decoded.empty());
    const std::size_t prologue = decoded.back().offset;
    constexpr std::size_t kEntry = 6;
    std::uint8_t* code = scratch.data();
    esp_and_cell(code, 0x89, &esp_at_entry);
    std::memcpy(code + kEntry, stub.bytes.data(), prologue);
    std::uint8_t* tail = code + kEntry + prologue;
    esp_and_cell(tail, 0x89, &esp_at_jump);
    esp_and_cell(tail + 6, 0x8B, &esp_at_entry);
    tail[12] = 0xC3;  // ret
    const auto run_at = reinterpret_cast<std::uintptr_t>(code + kEntry);
    for (const Decoded& d : decoded) {
      if (d.instruction.flow != hookkit::Flow::kCallRel32) continue;
      const std::uintptr_t end = run_at + d.offset + d.instruction.length;
      const auto rel = static_cast<std::int32_t>(d.branch_target - end);
      std::memcpy(code + kEntry + d.offset + d.instruction.length - 4, &rel, 4);
    }
    const unsigned failures_before = hostsim::ProbeFailureCount();
    for (std::uint32_t ecx : {0u, 1u}) {  // `test ecx,ecx; jz` both ways
      SCOPED_TRACE("ECX " + std::to_string(ecx));
      hostsim::ProbeCall(reinterpret_cast<std::uintptr_t>(code), hostsim::Convention::kCdecl, ecx,
                         {0x11111111, 0x22222222});
      EXPECT_EQ(static_cast<std::int32_t>(esp_at_jump - esp_at_entry), 0) << "ESP moved by";
    }
    EXPECT_EQ(hostsim::ProbeFailureCount(), failures_before);
  }
}

// The stubs carry the shapes a hook engine must handle where it steals bytes: a short jump, a
// short conditional branch and a call (each relocated differently), plain instructions, and
// prologues whose instructions end at the fifth byte and ones that run past it.
TEST_F(LayoutTest, StubsVaryInWhatAHookMustMove) {
  std::set<hookkit::Flow> flows_moved;
  std::set<std::size_t> lengths_moved;
  for (const hostsim::StubInfo& stub : hostsim::Stubs()) {
    const std::vector<Decoded> decoded = Decode(stub);
    const std::size_t moved = BytesAHookMoves(decoded);
    lengths_moved.insert(moved);
    for (const Decoded& d : decoded) {
      if (d.offset < moved) flows_moved.insert(d.instruction.flow);
    }
  }
  for (hookkit::Flow flow : {hookkit::Flow::kPlain, hookkit::Flow::kJmpRel8,
                             hookkit::Flow::kJccRel8, hookkit::Flow::kCallRel32}) {
    EXPECT_EQ(flows_moved.count(flow), 1u) << "flow " << static_cast<int>(flow);
  }
  EXPECT_EQ(lengths_moved.count(5), 1u);
  EXPECT_GT(*lengths_moved.rbegin(), 5u);
}

TEST_F(LayoutTest, CellsAndGlobalsHoldWhatTheModsRead) {
  auto word = [](std::uintptr_t address) { return *reinterpret_cast<std::uint32_t*>(address); };
  const std::uint32_t measure = word(0x600710);
  const std::uint32_t project = word(0x600658);
  EXPECT_EQ(hostsim::StubBytes(measure).empty(), false);
  EXPECT_EQ(hostsim::StubBytes(project).empty(), false);
  EXPECT_NE(word(0x66A740), 0u);  // DefaultFont
  EXPECT_NE(word(0x664C9C), 0u);  // CharacterLookup
  EXPECT_NE(word(0x6007DC), 0u);  // ProjectionView
  EXPECT_NE(word(0x6C2508), 0u);  // server-time holder
  EXPECT_EQ(word(0x67052C), 0u);  // no player character until a test sets one
}

TEST_F(LayoutTest, ResetRewritesGlobalsButLeavesTheCode) {
  const Bytes before = hostsim::CurrentBytes(0x470690, 16);
  *reinterpret_cast<std::uint32_t*>(0x66A740) = 0;
  hostsim::SetPlayerCharacter(reinterpret_cast<void*>(0x1234));
  hostsim::Reset();
  EXPECT_NE(*reinterpret_cast<std::uint32_t*>(0x66A740), 0u);
  EXPECT_EQ(*reinterpret_cast<std::uint32_t*>(0x67052C), 0u);
  EXPECT_EQ(hostsim::CurrentBytes(0x470690, 16), before);
}

TEST_F(LayoutTest, ResetForgetsRecordsAnswersAndTheLog) {
  hostsim::NewItem({.id = 77});
  hostsim::NewCharacter({.id = 5});
  hostsim::NewForm("frmMinimap");
  hostsim::SetLabelLookupResult(2);
  hostsim::SetTickCount(99);
  hostsim::game::RenderFrame();
  hostsim::Reset();
  EXPECT_TRUE(hostsim::Events().empty());
  EXPECT_EQ(hostsim::game::FindItemRecord(77), nullptr);
  EXPECT_EQ(hostsim::game::FindCharacterById(5), nullptr);
  EXPECT_EQ(hostsim::game::FindForm("frmMinimap"), nullptr);
  EXPECT_EQ(hostsim::game::LabelLookup(), 1);
  EXPECT_EQ(hostsim::TickCount(), 0u);
}

TEST_F(LayoutTest, EventsDescribeThemselvesOnOneLine) {
  hostsim::game::WriteText("12:34", 10, -20, 0xFFFFFFFF, 0xFF000000);
  const std::string line = hostsim::Describe(hostsim::Events().at(0));
  EXPECT_EQ(line.rfind("WriteText this=0x66a730 args=[", 0), 0u) << line;
  EXPECT_NE(line.find(",10,-20,-1,0xff000000] text=\"12:34\""), std::string::npos) << line;
}

struct Protection {
  bool read, write, execute;
};

Protection ProtectionAt(std::uintptr_t address) {
#ifdef _WIN32
  MEMORY_BASIC_INFORMATION info{};
  VirtualQuery(reinterpret_cast<void*>(address), &info, sizeof info);
  switch (info.Protect & 0xFF) {
    case PAGE_EXECUTE_READ:
      return {true, false, true};
    case PAGE_EXECUTE_READWRITE:
      return {true, true, true};
    case PAGE_EXECUTE_WRITECOPY:
      return {true, true, true};
    case PAGE_READWRITE:
      return {true, true, false};
    case PAGE_WRITECOPY:
      return {true, true, false};
    case PAGE_READONLY:
      return {true, false, false};
    case PAGE_EXECUTE:
      return {false, false, true};
    default:
      return {false, false, false};
  }
#else
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    std::istringstream fields(line);
    std::string range, perms;
    fields >> range >> perms;
    const std::size_t dash = range.find('-');
    const std::uintptr_t begin = std::stoul(range.substr(0, dash), nullptr, 16);
    const std::uintptr_t end = std::stoul(range.substr(dash + 1), nullptr, 16);
    if (address >= begin && address < end) {
      return {perms[0] == 'r', perms[1] == 'w', perms[2] == 'x'};
    }
  }
  return {false, false, false};
#endif
}

TEST_F(LayoutTest, CodeIsReadExecuteAndNotWritableDataIsWritable) {
  for (const std::uintptr_t address : {0x400000u, 0x470690u, 0x5FF000u}) {
    const Protection code = ProtectionAt(address);
    EXPECT_TRUE(code.read && code.execute && !code.write) << std::hex << address;
  }
  for (const std::uintptr_t address : {0x600000u, 0x66A740u, 0x6CF000u}) {
    const Protection data = ProtectionAt(address);
    EXPECT_TRUE(data.read && data.write && !data.execute) << std::hex << address;
  }
}

}  // namespace
