// Host routines whose result is 8 bits leave it in AL with non-zero bits above it, as compiled
// code may. The raw register shows it; through the real hook path, a replacement that reads
// the whole register answers wrongly, while one that reads AL passes the host's answer on.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <hostsim/hostsim.h>
#include <modtest/modtest.h>

namespace {

constexpr std::uintptr_t kQueryCharacterFlag = 0x4A3310;
constexpr std::uintptr_t kLabelLookup = 0x4CBE70;
constexpr std::uintptr_t kIsHostile = 0x4DB820;

struct ByteRoutine {
  const char* name;
  std::uintptr_t address;
  bool on_character;                 // the object is a character whose flag is the answer
  std::vector<std::uint32_t> words;  // the arguments
};

const ByteRoutine kByteRoutines[] = {
    {"QueryCharacterFlag", kQueryCharacterFlag, true, {}},
    {"LabelLookup", kLabelLookup, false, {}},
    {"IsHostile", kIsHostile, false, {3, 0, 0}},
};

constexpr std::uint8_t kAnswers[] = {0, 1, 2, 0xFF};

// Calls the routine through its address as the game does, the host answering `answer`; keeps
// the whole register.
hostsim::ProbeResult CallAnswering(const ByteRoutine& routine, std::uint8_t answer) {
  hostsim::SetLabelLookupResult(answer);
  hostsim::SetHostileAnswer(answer);
  void* self =
      routine.on_character ? hostsim::NewCharacter({.id = 5, .query_flag = answer}) : nullptr;
  return hostsim::ProbeCall(routine.address, hostsim::Convention::kThiscall,
                            static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(self)),
                            routine.words);
}

// What the game reads of the result: AL.
std::uint8_t GameReads(const ByteRoutine& routine, std::uint8_t answer) {
  return static_cast<std::uint8_t>(CallAnswering(routine, answer).eax);
}

std::string ModulePath(const std::string& name) {
#ifdef _WIN32
  return modtest::ExecutableDir() + "\\" + name + ".dll";
#else
  return modtest::ExecutableDir() + "/" + name + ".so";
#endif
}

class ByteResultsTest : public modtest::HostTest {
 protected:
  void StartByteReader(const std::string& name) {
    loader::Mod& reader = AdoptMod(modtest::LoadModFile(ModulePath(name)));
    reader.Start(folder_.dir());
  }

  modtest::SettingsFolder folder_;
};

TEST_F(ByteResultsTest, HostLeavesGarbageAboveTheByte) {
  for (const ByteRoutine& routine : kByteRoutines) {
    for (std::uint8_t answer : kAnswers) {
      SCOPED_TRACE(std::string(routine.name) + " answering " + std::to_string(answer));
      const std::uint32_t eax = CallAnswering(routine, answer).eax;
      EXPECT_EQ(eax & 0xFF, answer);
      EXPECT_NE(eax >> 8, 0u);
    }
  }
}

TEST_F(ByteResultsTest, ReplacementReadingTheByteGivesTheHostsAnswer) {
  StartByteReader("hostsim_byte_reader_narrow");
  for (const ByteRoutine& routine : kByteRoutines) {
    SCOPED_TRACE(routine.name);
    EXPECT_EQ(GameReads(routine, 1), 1);
    EXPECT_EQ(GameReads(routine, 0), 0);
    EXPECT_EQ(GameReads(routine, 2), 0);
  }
}

TEST_F(ByteResultsTest, ReplacementReadingTheWholeRegisterIsCaught) {
  StartByteReader("hostsim_byte_reader_wide");
  for (const ByteRoutine& routine : kByteRoutines) {
    SCOPED_TRACE(routine.name);
    EXPECT_NE(GameReads(routine, 1), 1) << "the bits above the byte reached the replacement";
  }
}

}  // namespace
