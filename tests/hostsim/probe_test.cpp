// The stack-balance probe: balanced callees pass with their results; each kind of broken
// convention is reported, and the caller survives it.
#include <hostsim/probe.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

extern "C" {
// All are declared without parameters or result so that Address can take any of them. Arguments
// and result type come from the probe call, so calling one directly by this declaration would pass
// it nothing.
void callee_cdecl_sub();
void callee_thiscall_sub();
void callee_cdecl_pops();
void callee_stdcall_pops_none();
void callee_cdecl_wide();
void callee_clobbers_ebx();
void callee_clobbers_esi();
void callee_clobbers_edi();
void callee_clobbers_ebp();
}

namespace {

using hostsim::Convention;

// Collect is a plain function with no context of its own, so its reports gather here; SetUp
// empties the list before each test.
std::vector<hostsim::ProbeFailure> failures;
void Collect(const hostsim::ProbeFailure& failure) {
  failures.push_back(failure);
}

std::uintptr_t Address(void (*function)()) {
  return reinterpret_cast<std::uintptr_t>(function);
}

class ProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    failures.clear();
    // The earlier hook is kept so that TearDown can put it back and later tests do not report into
    // this list.
    old_ = hostsim::SetProbeFailureHook(&Collect);
  }
  void TearDown() override { hostsim::SetProbeFailureHook(old_); }
  hostsim::ProbeFailureHook old_ = nullptr;
};

TEST_F(ProbeTest, BalancedCalleesPassArgumentsInOrderAndReturnResults) {
  // 50 - 8 is 42; arguments passed in the wrong order would give -42.
  EXPECT_EQ(hostsim::CallPlain<int>(Address(callee_cdecl_sub), Convention::kCdecl, 50, 8), 42);
  // The object pointer is just a number here: 1000 + 50 - 8 = 1042 shows that it arrived along
  // with both arguments.
  EXPECT_EQ(hostsim::CallMember<int>(Address(callee_thiscall_sub),
                                     reinterpret_cast<const void*>(1000), 50, 8),
            1042);
  // A 64-bit result comes back in EDX:EAX. The halves differ, so a lost or swapped one shows.
  EXPECT_EQ(hostsim::CallPlain<std::uint64_t>(Address(callee_cdecl_wide), Convention::kCdecl),
            0x1122334455667788ull);
  EXPECT_TRUE(failures.empty());
}

struct BrokenCase {
  const char* name;
  void (*callee)();
  Convention convention;
  // Count of 4-byte words pushed, which sets the expected ESP error when the callee should pop
  // them but does not.
  int argument_words;
  const char* expected;  // part of the report
};

class BrokenConvention : public ProbeTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenConvention, IsReportedOnceAndTheCallerSurvives) {
  const BrokenCase& c = GetParam();
  std::vector<std::uint32_t> words(c.argument_words, 0x77);
  const int canary = 12345;
  hostsim::ProbeCall(Address(c.callee), c.convention, 0, words);
  // Fatal on a mismatch, since the lines below read failures[0].
  ASSERT_EQ(failures.size(), 1u) << c.name;
  EXPECT_NE(failures[0].what.find(c.expected), std::string::npos) << failures[0].what;
  EXPECT_EQ(failures[0].target, Address(c.callee));
  EXPECT_EQ(canary, 12345);
}

// The sign tells who popped too much: a cdecl callee that pops its one word leaves ESP 4 too high,
// while one that should pop two words and pops none leaves it 8 too low.
INSTANTIATE_TEST_SUITE_P(
    Probe, BrokenConvention,
    ::testing::Values(BrokenCase{"cdecl callee pops", callee_cdecl_pops, Convention::kCdecl, 1,
                                 "ESP off by +4"},
                      BrokenCase{"stdcall callee pops none", callee_stdcall_pops_none,
                                 Convention::kStdcall, 2, "ESP off by -8"},
                      BrokenCase{"thiscall callee pops none", callee_stdcall_pops_none,
                                 Convention::kThiscall, 2, "ESP off by -8"},
                      BrokenCase{"ebx", callee_clobbers_ebx, Convention::kCdecl, 0, "EBX changed"},
                      BrokenCase{"esi", callee_clobbers_esi, Convention::kCdecl, 0, "ESI changed"},
                      BrokenCase{"edi", callee_clobbers_edi, Convention::kCdecl, 0, "EDI changed"},
                      BrokenCase{"ebp", callee_clobbers_ebp, Convention::kCdecl, 0, "EBP changed"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) {
      // GoogleTest rejects spaces in parameter names, so "cdecl callee pops" becomes
      // "cdecl_callee_pops".
      std::string name = info.param.name;
      for (char& ch : name) {
        if (ch == ' ') ch = '_';
      }
      return name;
    });

}  // namespace
