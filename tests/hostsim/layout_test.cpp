// The laid-out host: a stub at every routine address the client build has, each with a
// known prologue form and a jump out of the range into the simulator; code read-execute, data
// writable; cells and globals holding what the mods read.
#include <hostsim/hostsim.h>
#include <modtest/modtest.h>

#include <cstring>
#include <map>
#include <set>

#ifdef _WIN32
#include <windows.h>
#else
#include <fstream>
#include <sstream>
#endif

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

// The prologue forms and their bytes (a 0 in a call's rel32 is filled in per stub).
const std::map<std::string, Bytes> kPrologues = {
    {"mov edi,edi; push ebp; mov ebp,esp", {0x8B, 0xFF, 0x55, 0x8B, 0xEC, 0x5D}},
    {"push ebp; mov ebp,esp; sub esp,imm8", {0x55, 0x8B, 0xEC, 0x83, 0xEC, 0x18, 0x8B, 0xE5, 0x5D}},
    {"sub esp,imm32", {0x81, 0xEC, 0x0C, 0x01, 0x00, 0x00, 0x81, 0xC4, 0x0C, 0x01, 0x00, 0x00}},
    {"push imm8", {0x6A, 0xFF, 0x8D, 0x64, 0x24, 0x04}},
    {"push imm32", {0x68, 0x80, 0x1A, 0x5E, 0x00, 0x8D, 0x64, 0x24, 0x04}},
    {"jmp rel8 over padding", {0xEB, 0x04, 0xCC, 0xCC, 0xCC, 0xCC, 0x55, 0x8B, 0xEC, 0x5D}},
    {"test ecx,ecx; jz rel8", {0x85, 0xC9, 0x74, 0x02, 0x90, 0x90, 0x55, 0x8B, 0xEC, 0x5D}},
    {"call rel32 helper", {0xE8, 0, 0, 0, 0, 0x55, 0x8B, 0xEC, 0x5D}},
    {"push ebx; push esi; push edi", {0x53, 0x56, 0x57, 0x5F, 0x5E, 0x5B}},
};

std::uint32_t Rel32Target(std::uintptr_t at, const Bytes& bytes, std::size_t opcode) {
  std::int32_t rel;
  std::memcpy(&rel, bytes.data() + opcode + 1, 4);
  return static_cast<std::uint32_t>(at + opcode + 5 + rel);
}

bool InRange(std::uint32_t address) {
  return address >= hostsim::kRangeBegin && address < hostsim::kRangeEnd;
}

class LayoutTest : public modtest::HostTest {};

TEST_F(LayoutTest, EveryClientRoutineHasAStubWithAKnownPrologueThatLeavesTheRange) {
  std::map<std::uintptr_t, Routine> laid;
  std::set<std::string> forms_used;
  for (const hostsim::StubInfo& stub : hostsim::Stubs()) {
    laid[stub.address] = stub.routine;
    SCOPED_TRACE(hostsim::RoutineName(stub.routine));
    ASSERT_EQ(hostsim::CurrentBytes(stub.address, stub.bytes.size()), stub.bytes);
    const auto form = kPrologues.find(stub.prologue);
    ASSERT_NE(form, kPrologues.end()) << stub.prologue;
    forms_used.insert(stub.prologue);
    const Bytes& prologue = form->second;
    ASSERT_EQ(stub.bytes.size(), prologue.size() + 5);
    Bytes head(stub.bytes.begin(), stub.bytes.begin() + prologue.size());
    if (prologue[0] == 0xE8) {
      // The helper call lands on a `ret` inside the code part.
      const std::uint32_t helper = Rel32Target(stub.address, stub.bytes, 0);
      EXPECT_TRUE(InRange(helper));
      EXPECT_EQ(*reinterpret_cast<const std::uint8_t*>(helper), 0xC3);
      std::fill(head.begin() + 1, head.begin() + 5, 0);
    }
    EXPECT_EQ(head, prologue);
    EXPECT_EQ(stub.bytes[prologue.size()], 0xE9);
    EXPECT_FALSE(InRange(Rel32Target(stub.address, stub.bytes, prologue.size())));
  }
  for (const auto& [address, routine] : kClientRoutines) {
    ASSERT_EQ(laid.count(address), 1u) << std::hex << address;
    EXPECT_EQ(laid[address], routine) << std::hex << address;
  }
  EXPECT_EQ(forms_used.size(), kPrologues.size()) << "every prologue form is in use";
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
