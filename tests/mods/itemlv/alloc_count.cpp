/*
 * Counts a mod's heap allocations by putting wrappers in place of the routines it calls; each
 * wrapper bumps one shared counter and forwards to the real routine. On Windows the wrappers are
 * handed out as import overrides before the load. Elsewhere the loaded mod is found by its base
 * address, its dynamic section leads to the relocation tables, and the matching GOT slots are
 * overwritten. Callers redirect first, then reset the counter, run the code to measure and read
 * the total.
 */
#include "alloc_count.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#ifndef _WIN32
#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace alloc_count {

namespace {

unsigned long g_allocations = 0;

// The C calling convention is spelled out because the mod calls this as if it were the C runtime's
// malloc. The count rises before the call, so a failed request counts too.
void* __attribute__((cdecl)) CountingMalloc(std::size_t size) {
  ++g_allocations;
  return std::malloc(size);
}
void* __attribute__((cdecl)) CountingCalloc(std::size_t count, std::size_t size) {
  ++g_allocations;
  return std::calloc(count, size);
}
void* __attribute__((cdecl)) CountingRealloc(void* block, std::size_t size) {
  ++g_allocations;
  return std::realloc(block, size);
}

#ifndef _WIN32
// Serves both the scalar and the array form. A malloc made inside operator new is not counted
// again, because only the mod's own slots are redirected.
void* CountingNew(std::size_t size) {
  ++g_allocations;
  return ::operator new(size);
}

struct Redirect {
  const char* symbol;
  const void* replacement;
};
// The mangled names are operator new and operator new[] taking an unsigned int, which is size_t on
// 32-bit x86.
const Redirect kRedirects[] = {
    {"malloc", reinterpret_cast<const void*>(&CountingMalloc)},
    {"calloc", reinterpret_cast<const void*>(&CountingCalloc)},
    {"realloc", reinterpret_cast<const void*>(&CountingRealloc)},
    {"_Znwj", reinterpret_cast<const void*>(&CountingNew)},
    {"_Znaj", reinterpret_cast<const void*>(&CountingNew)},
};

struct Search {
  std::uintptr_t base;
  int redirected;
};

void WriteSlot(std::uintptr_t slot, const void* value) {
  const std::uintptr_t page_size = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  // mprotect needs a page-aligned address: with 4096-byte pages, a slot at 0x5678 gives 0x5000.
  void* page = reinterpret_cast<void*>(slot & ~(page_size - 1));
  // The GOT may sit behind RELRO. The page stays writable: it may also hold the mod's data.
  mprotect(page, page_size, PROT_READ | PROT_WRITE);
  std::memcpy(reinterpret_cast<void*>(slot), &value, sizeof value);
}

void RedirectRelocations(std::uintptr_t base, const Elf32_Rel* rels, std::size_t bytes,
                         const Elf32_Sym* symbols, const char* names, int& redirected) {
  for (std::size_t i = 0; i < bytes / sizeof(Elf32_Rel); ++i) {
    const unsigned type = ELF32_R_TYPE(rels[i].r_info);
    // Both of these slot kinds hold a plain function address, so storing the replacement's address
    // is enough.
    if (type != R_386_JMP_SLOT && type != R_386_GLOB_DAT) continue;
    const char* name = names + symbols[ELF32_R_SYM(rels[i].r_info)].st_name;
    for (const Redirect& redirect : kRedirects) {
      if (std::strcmp(name, redirect.symbol) != 0) continue;
      WriteSlot(base + rels[i].r_offset, redirect.replacement);
      ++redirected;
    }
  }
}

int VisitObject(dl_phdr_info* info, std::size_t, void* data) {
  Search& search = *static_cast<Search*>(data);
  // Zero makes dl_iterate_phdr go on to the next object; a nonzero value ends the walk and becomes
  // its result.
  if (info->dlpi_addr != search.base) return 0;
  for (int p = 0; p < info->dlpi_phnum; ++p) {
    if (info->dlpi_phdr[p].p_type != PT_DYNAMIC) continue;
    const auto* dynamic =
        reinterpret_cast<const Elf32_Dyn*>(info->dlpi_addr + info->dlpi_phdr[p].p_vaddr);
    const Elf32_Rel* plt = nullptr;
    const Elf32_Rel* rel = nullptr;
    std::size_t plt_bytes = 0, rel_bytes = 0;
    const Elf32_Sym* symbols = nullptr;
    const char* names = nullptr;
    // The dynamic linker has already turned these into addresses.
    for (const Elf32_Dyn* d = dynamic; d->d_tag != DT_NULL; ++d) {
      switch (d->d_tag) {
        case DT_JMPREL:
          plt = reinterpret_cast<const Elf32_Rel*>(d->d_un.d_ptr);
          break;
        case DT_PLTRELSZ:
          plt_bytes = d->d_un.d_val;
          break;
        case DT_REL:
          rel = reinterpret_cast<const Elf32_Rel*>(d->d_un.d_ptr);
          break;
        case DT_RELSZ:
          rel_bytes = d->d_un.d_val;
          break;
        case DT_SYMTAB:
          symbols = reinterpret_cast<const Elf32_Sym*>(d->d_un.d_ptr);
          break;
        case DT_STRTAB:
          names = reinterpret_cast<const char*>(d->d_un.d_ptr);
          break;
        default:
          break;
      }
    }
    if (symbols == nullptr || names == nullptr) return -1;
    // Replaces the initial -1, so a mod that references none of the routines reports 0 and not a
    // failure.
    search.redirected = 0;
    if (plt) RedirectRelocations(search.base, plt, plt_bytes, symbols, names, search.redirected);
    if (rel) RedirectRelocations(search.base, rel, rel_bytes, symbols, names, search.redirected);
    return 1;
  }
  return -1;
}
#endif

}  // namespace

std::vector<loader::ImportOverride> ImportOverrides() {
  return {
      {"msvcrt.dll", "malloc", reinterpret_cast<const void*>(&CountingMalloc)},
      {"msvcrt.dll", "calloc", reinterpret_cast<const void*>(&CountingCalloc)},
      {"msvcrt.dll", "realloc", reinterpret_cast<const void*>(&CountingRealloc)},
  };
}

int RedirectLoadedMod(const loader::Mod& mod) {
#ifdef _WIN32
  (void)mod;
  return 0;
#else
  Search search{mod.base(), -1};
  const int found = dl_iterate_phdr(&VisitObject, &search);
  // A walk that never meets the mod's base ends with 0, which is also reported as -1.
  return found == 1 ? search.redirected : -1;
#endif
}

unsigned long Allocations() {
  return g_allocations;
}

void ResetAllocations() {
  g_allocations = 0;
}

}  // namespace alloc_count
