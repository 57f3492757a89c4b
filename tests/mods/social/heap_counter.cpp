/*
 * Attributes heap requests to a loaded mod and adds them to one running total. On Windows the
 * mod's imports lead to counting wrappers; elsewhere the process's allocator functions walk the
 * stack to find who asked. The total is not reset, so a caller subtracts an earlier reading. Load
 * the mod before switching counting on, because loading records the module addresses that the
 * stack walk compares.
 */
#include "heap_counter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <hostsim/hostsim.h>
#include <modtest/modtest.h>

#ifndef _WIN32
#include <dlfcn.h>
#include <execinfo.h>
#endif

namespace bench {

namespace {

// Constant-initialised, so allocations made before any constructor has run already find counting
// off.
bool g_counting = false;
unsigned long g_requests = 0;

#ifdef _WIN32

void* __cdecl CountedMalloc(std::size_t size) {
  if (g_counting) ++g_requests;
  return std::malloc(size);
}
void* __cdecl CountedCalloc(std::size_t count, std::size_t size) {
  if (g_counting) ++g_requests;
  return std::calloc(count, size);
}
void* __cdecl CountedRealloc(void* block, std::size_t size) {
  if (g_counting) ++g_requests;
  return std::realloc(block, size);
}
// Counts as one request: the allocation inside _strdup does not go through the mod's import of
// malloc.
char* __cdecl CountedStrdup(const char* text) {
  if (g_counting) ++g_requests;
  return _strdup(text);
}

std::vector<loader::ImportOverride> Overrides() {
  std::vector<loader::ImportOverride> overrides = modtest::HostImportOverrides();
  overrides.push_back({"msvcrt.dll", "malloc", reinterpret_cast<const void*>(&CountedMalloc)});
  overrides.push_back({"msvcrt.dll", "calloc", reinterpret_cast<const void*>(&CountedCalloc)});
  overrides.push_back({"msvcrt.dll", "realloc", reinterpret_cast<const void*>(&CountedRealloc)});
  overrides.push_back({"msvcrt.dll", "_strdup", reinterpret_cast<const void*>(&CountedStrdup)});
  return overrides;
}

#else

const void* g_modBase = nullptr;
const void* g_executableBase = nullptr;
// Set while a request is being examined. The stack walk may allocate and so re-enter malloc;
// without this flag it could recurse without end.
bool g_inCount = false;

// An address in no known module gives null, and the walk then moves on to the next frame.
const void* BaseOf(const void* address) {
  Dl_info info;
  if (dladdr(address, &info) == 0) return nullptr;
  return info.dli_fbase;
}

// Walks the stack out from `caller`, the allocator's caller: the first frame in the mod or in
// the executable (the simulator) decides whose request it is.
void CountIfTheModAsked(const void* caller) {
  if (!g_counting || g_inCount) return;
  g_inCount = true;
  void* frames[32];
  const int depth = backtrace(frames, 32);
  // Frames run from innermost outwards. If `caller` is not among the 32 captured, `i` reaches
  // `depth` and nothing is counted.
  int i = 0;
  while (i < depth && frames[i] != caller) ++i;  // the counter's own frames
  for (; i < depth; ++i) {
    const void* base = BaseOf(frames[i]);
    // When a container in the mod grows, the C++ library's frames match neither base and are
    // passed over, then the mod's frame counts. If the simulator allocates while serving the mod,
    // the executable's frame comes first and ends the walk uncounted.
    if (base == g_modBase) ++g_requests;
    if (base == g_modBase || base == g_executableBase) break;
  }
  g_inCount = false;
}

std::vector<loader::ImportOverride> Overrides() {
  return modtest::HostImportOverrides();
}

#endif

}  // namespace

std::unique_ptr<loader::Mod> LoadCountedMod(const std::string& short_name) {
  hostsim::LayOut();
  std::string error;
  std::unique_ptr<loader::Mod> mod =
      loader::Mod::Load(modtest::ModPath(short_name), Overrides(), &error);
  if (!mod) {
    std::fprintf(stderr, "cannot load mod_%s: %s\n", short_name.c_str(), error.c_str());
    std::exit(1);
  }
#ifndef _WIN32
  // Any address inside the shared object leads to its base; the exported Start is one that is at
  // hand.
  g_modBase = BaseOf(mod->Symbol("Start"));
  g_executableBase = BaseOf(reinterpret_cast<const void*>(&LoadCountedMod));
  void* frames[4];
  backtrace(frames, 4);  // loads the unwinder now, not inside the first counted request
#endif
  return mod;
}

unsigned long ModHeapRequests() {
  return g_requests;
}

void CountHeapRequests(bool on) {
  g_counting = on;
}

}  // namespace bench

#ifndef _WIN32
// The executable's allocator entry points: every request of the process passes here.
extern "C" {
// glibc's own entry points. Calling malloc from the replacement below would only call itself.
// Blocks still come from glibc's heap, so its free can release them.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);

void* malloc(std::size_t size) noexcept {
  // The return address must be taken here, in the allocator's own frame; inside the helper it
  // would name this function instead of the requester.
  bench::CountIfTheModAsked(__builtin_return_address(0));
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
  bench::CountIfTheModAsked(__builtin_return_address(0));
  return __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size) noexcept {
  bench::CountIfTheModAsked(__builtin_return_address(0));
  return __libc_realloc(block, size);
}
}
#endif
