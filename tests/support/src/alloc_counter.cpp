// The allocation counter (see modtest/alloc_counter.h).
#include "modtest/alloc_counter.h"

#include <hostsim/host.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#ifdef _WIN32
#include <string.h>
#else
#include <execinfo.h>
#include <link.h>
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Makes AllocationCountingAvailable return false and leaves out the replacement malloc family at
// the end, so the sanitizer's allocator stays in place.
#define MODTEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define MODTEST_SANITIZED 1
#endif
#endif

namespace modtest {
namespace {

// While this is false, Note returns without counting and requests are served as usual.
bool g_armed = false;
unsigned long g_requests = 0;

#ifdef _WIN32

// Only a counted DLL's imports lead here, so every call is the mod's own request.
void Note() {
  if (g_armed) ++g_requests;
}

void* __cdecl CountedMalloc(std::size_t size) {
  Note();
  return std::malloc(size);
}
void* __cdecl CountedCalloc(std::size_t count, std::size_t size) {
  Note();
  return std::calloc(count, size);
}
void* __cdecl CountedRealloc(void* block, std::size_t size) {
  Note();
  return std::realloc(block, size);
}
char* __cdecl CountedStrdup(const char* text) {
  Note();
  return _strdup(text);
}

std::vector<loader::ImportOverride> CountingOverrides() {
  return {
      {"msvcrt.dll", "malloc", reinterpret_cast<const void*>(&CountedMalloc)},
      {"msvcrt.dll", "calloc", reinterpret_cast<const void*>(&CountedCalloc)},
      {"msvcrt.dll", "realloc", reinterpret_cast<const void*>(&CountedRealloc)},
      {"msvcrt.dll", "_strdup", reinterpret_cast<const void*>(&CountedStrdup)},
  };
}

// No address ranges are needed here: the redirected imports already single out the mod's requests.
bool Register(const loader::Mod&) {
  return true;
}
void ForgetAll() {}

#else

// Code ranges: the executable's (the simulator and the test) and each counted mod's.
struct Range {
  // Half-open: begin belongs to the range, end does not. A range from 0x1000 to 0x1200 holds
  // 0x11FF but not 0x1200.
  std::uintptr_t begin;
  std::uintptr_t end;
  bool Holds(std::uintptr_t address) const { return address >= begin && address < end; }
};
// Fixed arrays, so looking up an address inside Note never asks for heap memory.
constexpr int kMaxRanges = 32;
Range g_modRanges[kMaxRanges];
int g_modRangeCount = 0;
Range g_executableRanges[8];
int g_executableRangeCount = 0;
// Set while Note walks the stack: an allocation made by backtrace would come back through malloc
// into Note and recurse without end.
bool g_inNote = false;

struct Search {
  std::uintptr_t base;
  bool executable;
  bool found;
};

// Callback of dl_iterate_phdr, called once per loaded object: returning 0 moves on to the next
// object, 1 ends the walk. The executable is recognised by its empty name, a mod by its load
// address.
int AddRanges(dl_phdr_info* info, std::size_t, void* data) {
  Search& search = *static_cast<Search*>(data);
  const bool is_executable = info->dlpi_name == nullptr || info->dlpi_name[0] == '\0';
  if (search.executable ? !is_executable : info->dlpi_addr != search.base) return 0;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    // Return addresses point into code, so only loaded segments with execute permission matter.
    if (segment.p_type != PT_LOAD || (segment.p_flags & PF_X) == 0) continue;
    // p_vaddr is relative to where the object was loaded: base 0x40000000, p_vaddr 0x1000 and
    // p_memsz 0x500 give 0x40001000 up to 0x40001500.
    const Range range{info->dlpi_addr + segment.p_vaddr,
                      info->dlpi_addr + segment.p_vaddr + segment.p_memsz};
    if (search.executable && g_executableRangeCount < 8) {
      g_executableRanges[g_executableRangeCount++] = range;
    } else if (!search.executable && g_modRangeCount < kMaxRanges) {
      g_modRanges[g_modRangeCount++] = range;
    }
  }
  search.found = true;
  return 1;
}

bool InAny(const Range* ranges, int count, std::uintptr_t address) {
  for (int i = 0; i < count; ++i) {
    if (ranges[i].Holds(address)) return true;
  }
  return false;
}

// The first registration also records the executable's ranges, which stay for the life of the
// process. Returns false when no loaded object has the mod's base address.
bool Register(const loader::Mod& mod) {
  if (g_executableRangeCount == 0) {
    Search own{0, true, false};
    dl_iterate_phdr(&AddRanges, &own);
    // backtrace loads the unwinder on its first call, which allocates: not while counting.
    void* frames[4];
    backtrace(frames, 4);
  }
  Search search{mod.base(), false, false};
  dl_iterate_phdr(&AddRanges, &search);
  return search.found;
}

// Mod ranges must go once the mods are unloaded, because a later library may be mapped at the same
// addresses. The executable does not move, so its ranges are kept.
void ForgetAll() {
  g_modRangeCount = 0;
}

// Frame 0 is Note itself and frame 1 the allocation function below, both in the executable;
// walking outwards from the allocation function's caller, the first frame in the executable or
// in a counted mod decides whose request it is.
[[maybe_unused]] __attribute__((noinline)) void Note() {
  if (!g_armed || g_inNote) return;
  g_inNote = true;
  void* frames[64];
  const int depth = backtrace(frames, 64);
  // With the stack Note, malloc, libstdc++, mod, executable, frame 2 lies in neither set and frame
  // 3 counts the request. With Note, malloc, simulator, mod, frame 2 is in the executable and ends
  // the walk uncounted.
  for (int i = 2; i < depth; ++i) {
    const auto address = reinterpret_cast<std::uintptr_t>(frames[i]);
    if (InAny(g_modRanges, g_modRangeCount, address)) {
      ++g_requests;
      break;
    }
    if (InAny(g_executableRanges, g_executableRangeCount, address)) break;
  }
  g_inNote = false;
}

std::vector<loader::ImportOverride> CountingOverrides() {
  // Nothing to redirect: the replaced allocation functions below see the requests.
  return {};
}

#endif

}  // namespace

bool AllocationCountingAvailable() {
#ifdef MODTEST_SANITIZED
  return false;
#else
  return true;
#endif
}

std::unique_ptr<loader::Mod> LoadCountedMod(const std::string& short_name) {
  hostsim::LayOut();
  std::vector<loader::ImportOverride> overrides = HostImportOverrides();
  for (const loader::ImportOverride& entry : CountingOverrides()) overrides.push_back(entry);
  std::string error;
  std::unique_ptr<loader::Mod> mod = loader::Mod::Load(ModPath(short_name), overrides, &error);
  if (!mod) {
    ADD_FAILURE() << "cannot load mod_" << short_name << ": " << error;
    return mod;
  }
  // A mod whose code is not found is still returned, with the failure recorded, but its requests
  // would not be counted.
  if (!Register(*mod)) ADD_FAILURE() << "cannot find the code of mod_" << short_name;
  return mod;
}

void ForgetCountedMods() {
  ForgetAll();
}

void StartCountingAllocations() {
  // Zeroed before arming, so each measurement starts afresh; nested measurements would share this
  // one total.
  g_requests = 0;
  g_armed = true;
}

unsigned long StopCountingAllocations() {
  g_armed = false;
  return g_requests;
}

void CountingHostTest::SetUp() {
  // The skip returns from SetUp at once, so the host is not prepared and the test body does not
  // run.
  if (!AllocationCountingAvailable()) GTEST_SKIP() << "the allocator belongs to a sanitizer";
  HostTest::SetUp();
}

void CountingHostTest::TearDown() {
  // The base class unloads the mods first; their ranges are dropped only after their code is gone.
  HostTest::TearDown();
  ForgetCountedMods();
}

loader::Mod& CountingHostTest::LoadCountedMod(const std::string& short_name) {
  // Qualified, since the member of the same name hides the free function. The throw below ends the
  // test, as a reference cannot stand for a missing mod.
  std::unique_ptr<loader::Mod> mod = modtest::LoadCountedMod(short_name);
  if (!mod) throw std::runtime_error("mod_" + short_name + " could not be loaded");
  return AdoptMod(std::move(mod));
}

loader::Mod& CountingHostTest::StartCountedMod(const std::string& short_name,
                                               const std::string& dir) {
  loader::Mod& mod = LoadCountedMod(short_name);
  mod.Start(dir);
  return mod;
}

}  // namespace modtest

#if !defined(_WIN32) && !defined(MODTEST_SANITIZED)
// The process's allocation functions: every request of every object passes here, is noted,
// and is served by the C library's own allocator.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);

// Defined in the executable, this takes precedence over the C library's malloc for dynamically
// linked callers too. free needs no replacement, because the blocks still come from the C
// library's heap.
void* malloc(std::size_t size) noexcept {
  modtest::Note();
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
  modtest::Note();
  return __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size) noexcept {
  modtest::Note();
  return __libc_realloc(block, size);
}
void* memalign(std::size_t alignment, std::size_t size) noexcept {
  modtest::Note();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
  modtest::Note();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** result, std::size_t alignment, std::size_t size) noexcept {
  modtest::Note();
  // The alignment must be a multiple of the pointer size and a power of two. With 4-byte pointers
  // 8 passes, while 12 is a multiple of 4 but 12 & 11 is 8, so it is refused. The request has been
  // noted by then, and *result stays untouched on either error.
  if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return 22;  // EINVAL
  void* block = __libc_memalign(alignment, size);
  if (block == nullptr) return 12;  // ENOMEM
  *result = block;
  return 0;
}
}
#endif
