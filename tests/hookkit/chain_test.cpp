// Three separately loaded modules, each with its own copy of hookkit, hook one routine; they
// are removed in every order and unloaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "code_page.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

using hookkit_test::CodePage;
using hookkit_test::Routine;

using AttachFn = LONG (*)(void*, void (*)(char));
using DetachFn = LONG (*)();

const std::array<const char*, 3> kModulePaths = {CHAIN_MODULE_A, CHAIN_MODULE_B, CHAIN_MODULE_C};
const std::string kLetters = "ABC";

std::string trail;
int body_runs = 0;
void Note(char letter) {
  trail += letter;
}

class Module {
 public:
  explicit Module(const char* path) {
#ifdef _WIN32
    handle_ = LoadLibraryA(path);
#else
    handle_ = dlopen(path, RTLD_NOW | RTLD_LOCAL);
#endif
  }
  ~Module() {
    unload();
  }
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  bool loaded() const {
    return handle_ != nullptr;
  }
  void unload() {
    if (handle_ == nullptr) return;
#ifdef _WIN32
    FreeLibrary(static_cast<HMODULE>(handle_));
#else
    dlclose(handle_);
#endif
    handle_ = nullptr;
  }
  template <typename Fn>
  Fn get(const char* name) const {
#ifdef _WIN32
    return reinterpret_cast<Fn>(
        reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name)));
#else
    return reinterpret_cast<Fn>(dlsym(handle_, name));
#endif
  }

 private:
  void* handle_ = nullptr;
};

// mov edi,edi; push ebp; mov ebp,esp; inc dword [body_runs]; lea eax,[ecx+ecx*2];
// add eax,7; pop ebp; ret
std::vector<std::uint8_t> routine_code() {
  std::vector<std::uint8_t> code = {0x8B, 0xFF, 0x55, 0x89, 0xE5, 0xFF, 0x05};
  hookkit_test::append32(code,
                         static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&body_runs)));
  code.insert(code.end(), {0x8D, 0x04, 0x49, 0x83, 0xC0, 0x07, 0x5D, 0xC3});
  return code;
}

// Calls the routine once and returns the letters of the detours it ran through.
std::string call_chain(Routine routine) {
  trail.clear();
  body_runs = 0;
  EXPECT_EQ(routine(5), 22);
  EXPECT_EQ(body_runs, 1) << "the routine's own body runs once";
  return trail;
}

TEST(Chain, ThreeModulesDetachInEveryOrder) {
  std::array<int, 3> order = {0, 1, 2};
  do {
    const std::string order_text = {kLetters[order[0]], kLetters[order[1]], kLetters[order[2]]};
    SCOPED_TRACE("detach order " + order_text);
    CodePage page;
    const auto code = routine_code();
    auto* target = page.put(0, code);
    const auto routine = reinterpret_cast<Routine>(target);
    {
      std::array<Module, 3> modules = {Module(kModulePaths[0]), Module(kModulePaths[1]),
                                       Module(kModulePaths[2])};
      for (const Module& module : modules) ASSERT_TRUE(module.loaded());
      for (const Module& module : modules) {
        ASSERT_EQ(module.get<AttachFn>("chain_attach")(target, &Note), NO_ERROR);
      }
      EXPECT_EQ(call_chain(routine), "CBA") << "the last attached runs first";

      std::string attached = kLetters;
      for (int index : order) {
        ASSERT_EQ(modules[index].get<DetachFn>("chain_detach")(), NO_ERROR);
        EXPECT_EQ(modules[index].get<void* (*)()>("chain_slot")(), target);
        attached.erase(attached.find(kLetters[index]), 1);
        std::string expected(attached.rbegin(), attached.rend());
        EXPECT_EQ(call_chain(routine), expected);
        modules[index].unload();
        EXPECT_EQ(call_chain(routine), expected) << "after unloading " << kLetters[index];
      }
    }
    EXPECT_EQ(hookkit_test::bytes_at(target, code.size()), code);
    EXPECT_EQ(call_chain(routine), "");
  } while (std::next_permutation(order.begin(), order.end()));
}

// Another engine (not hookkit) patches the routine over a hookkit hook, so the hook cannot be
// unlinked: its detach leaves a pass-through block, which must outlive the module's unloading.
TEST(Chain, HookBuriedUnderAForeignPatchBecomesAPassThrough) {
  static int foreign_calls = 0;
  CodePage page;
  const auto code = routine_code();
  auto* target = page.put(0, code);
  const auto routine = reinterpret_cast<Routine>(target);
  Module module(kModulePaths[0]);
  ASSERT_TRUE(module.loaded());
  ASSERT_EQ(module.get<AttachFn>("chain_attach")(target, &Note), NO_ERROR);

  // The foreign hook: the routine jumps to a stub that counts and then runs what the
  // routine's first instruction (hookkit's jump) did.
  constexpr std::size_t kStub = 0x100;
  std::int32_t hook_jump = 0;
  std::memcpy(&hook_jump, target + 1, sizeof hook_jump);
  const auto hook_entry =
      reinterpret_cast<std::uintptr_t>(target) + 5 + static_cast<std::uint32_t>(hook_jump);
  const auto stub_address = reinterpret_cast<std::uintptr_t>(page.at(kStub));
  std::vector<std::uint8_t> stub = {0xFF, 0x05};
  hookkit_test::append32(
      stub, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&foreign_calls)));
  stub.push_back(0xE9);
  hookkit_test::append32(stub,
                         static_cast<std::uint32_t>(hook_entry - (stub_address + stub.size() + 4)));
  page.put(kStub, stub);
  std::vector<std::uint8_t> patch = {0xE9};
  hookkit_test::append32(patch, static_cast<std::uint32_t>(
                                    stub_address - (reinterpret_cast<std::uintptr_t>(target) + 5)));
  page.put(0, patch);
  EXPECT_EQ(call_chain(routine), "A");
  EXPECT_EQ(foreign_calls, 1);

  ASSERT_EQ(module.get<DetachFn>("chain_detach")(), NO_ERROR);
  EXPECT_EQ(module.get<void* (*)()>("chain_slot")(), target);
  EXPECT_EQ(call_chain(routine), "") << "the detour is skipped";
  module.unload();
  EXPECT_EQ(call_chain(routine), "") << "the pass-through block outlives its module";
  EXPECT_EQ(foreign_calls, 3);
}

#ifdef _WIN32
// A module whose copy of hookkit held another thread (it keeps the thread's handle from one
// commit to the next) leaves it closed once it is unloaded: a mod may be loaded and unloaded
// many times in one process. An ended thread whose handle someone still holds can still be
// opened by its id; once the last handle is closed, it cannot.
TEST(Chain, AnUnloadedModuleLeavesNoThreadHandleOpen) {
  CodePage page;
  auto* target = page.put(0, routine_code());
  std::atomic<bool> stop{false};
  std::atomic<DWORD> other_id{0};
  std::thread other([&] {
    other_id.store(GetCurrentThreadId());
    while (!stop.load()) Sleep(1);
  });
  while (other_id.load() == 0) std::this_thread::yield();
  {
    Module module(kModulePaths[0]);
    ASSERT_TRUE(module.loaded());
    ASSERT_EQ(module.get<AttachFn>("chain_attach")(target, &Note), NO_ERROR);
    ASSERT_EQ(module.get<DetachFn>("chain_detach")(), NO_ERROR);
  }
  stop.store(true);
  other.join();
  HANDLE ended = OpenThread(THREAD_QUERY_INFORMATION, FALSE, other_id.load());
  EXPECT_EQ(ended, nullptr) << "a handle of the ended thread is still open";
  if (ended != nullptr) CloseHandle(ended);
}
#endif

}  // namespace
