// The TLS indexes taken by the C++ runtime linked into a win32 mod, noted as they are taken.
//
// Each DLL carries its own static copy of winpthreads. Its first pthread_once, which the
// unwinder's frame registration runs while the DLL loads, takes a TLS index with TlsAlloc for
// the thread records, and winpthreads never frees it: every load of a mod would use up one of
// the process's 1088 indexes for good, and after about a thousand loads the next load aborts.
// The runtime calls TlsAlloc through its import pointer. Defined here, the linker takes this
// pointer instead of kernel32's, so the runtime's calls come to NotedTlsAlloc, which takes the
// index from kernel32 and notes it; DllMain gives the noted indexes back on unload.
#include "runtime_tls.h"

#include <windows.h>

namespace {

using TlsAllocRoutine = DWORD(WINAPI*)();

// winpthreads takes one index per DLL; the rest is room to spare.
constexpr LONG kMaxNotedIndexes = 4;
DWORD noted_indexes[kMaxNotedIndexes];
volatile LONG noted_count = 0;

// kernel32's TlsAlloc, looked up on each call: the runtime takes an index only once, and a
// function-local static would need the C++ runtime's guard, which can itself come here.
TlsAllocRoutine KernelTlsAlloc() {
  const HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
  if (kernel32 == nullptr) return nullptr;
  return reinterpret_cast<TlsAllocRoutine>(
      reinterpret_cast<void (*)()>(GetProcAddress(kernel32, "TlsAlloc")));
}

DWORD WINAPI NotedTlsAlloc() {
  const TlsAllocRoutine tls_alloc = KernelTlsAlloc();
  if (tls_alloc == nullptr) return TLS_OUT_OF_INDEXES;
  const DWORD index = tls_alloc();
  if (index == TLS_OUT_OF_INDEXES) return index;
  // An index beyond the room stays taken until the process ends.
  const LONG slot = InterlockedIncrement(&noted_count) - 1;
  if (slot < kMaxNotedIndexes) noted_indexes[slot] = index;
  return index;
}

}  // namespace

// The import pointer under the name the runtime's objects refer to.
extern "C" {
extern const TlsAllocRoutine runtime_tls_alloc_import __asm__("__imp__TlsAlloc@0");
const TlsAllocRoutine runtime_tls_alloc_import = &NotedTlsAlloc;
}

namespace modframe {

void FreeRuntimeTlsIndexes() {
  const LONG count = noted_count < kMaxNotedIndexes ? noted_count : kMaxNotedIndexes;
  for (LONG i = 0; i < count; ++i) TlsFree(noted_indexes[i]);
  noted_count = 0;
}

}  // namespace modframe
