// Trampolines running real compiled code: functions of this process's own C runtime (glibc and
// libm on Linux; msvcrt, kernel32 and ntdll under Wine) are hooked in place with detours that
// count their calls and pass through, called through their ordinary entry, and compared with
// their unhooked results; after detach their bytes are the original ones again.
//
// The functions are pure (string, number, math, sort) so that calling them changes nothing, and
// none of them is one that hookkit calls while it patches: the test reads hookkit's imports
// (listed by nm from libhookkit.a at build time) and refuses any routine at the address of one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "code_page.h"
#include "decoder.h"
#include "detours.h"
#include "trampoline.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

using hookkit_test::CodePage;

// The results of several calls, folded into one value.
std::uint64_t fold(std::initializer_list<std::uint64_t> values) {
  std::uint64_t hash = 1469598103934665603ull;
  for (std::uint64_t value : values) hash = (hash ^ value) * 1099511628211ull;
  return hash;
}
std::uint64_t bits(double value) {
  std::uint64_t out;
  std::memcpy(&out, &value, sizeof out);
  return out;
}
[[maybe_unused]] std::uint64_t bits(float value) {
  std::uint32_t out;
  std::memcpy(&out, &value, sizeof out);
  return out;
}
std::uint64_t pointer(const void* base, const void* found) {
  return found == nullptr ? ~0ull
                          : static_cast<std::uint64_t>(static_cast<const char*>(found) -
                                                       static_cast<const char*>(base));
}

template <typename F>
F* as(void* entry) {
  return reinterpret_cast<F*>(entry);
}

const char kText[] = "The quick brown fox jumps over the lazy dog 0123456789";
const wchar_t kWide[] = L"wide characters, wide strings";

int compare_ints(const void* a, const void* b) {
  const int x = *static_cast<const int*>(a);
  const int y = *static_cast<const int*>(b);
  return (x > y) - (x < y);
}

struct Routine {
  const char* library;
  const char* name;
  unsigned calls;                       // calls of the routine that one run of `probe` makes
  std::uint64_t (*probe)(void* entry);  // calls the routine at `entry`, folds the results
  // Chosen for a relative call, jmp or jcc in the bytes a hook takes: the set-up checks that
  // it is there, so that a changed runtime cannot quietly drop branch relocation.
  bool stolen_branch = false;
};

// The same C functions, with the same probes, on both targets.
struct SharedProbe {
  const char* name;
  bool math;  // in the maths library (libm) rather than the C library
  unsigned calls;
  std::uint64_t (*probe)(void* entry);
};

const std::vector<SharedProbe>& shared_probes() {
  static const std::vector<SharedProbe> table = {
      {"strlen", false, 2,
       [](void* f) {
         return fold({as<size_t(const char*)>(f)(kText), as<size_t(const char*)>(f)("")});
       }},
      {"strrchr", false, 2,
       [](void* f) {
         auto fn = as<const char*(const char*, int)>(f);
         return fold({pointer(kText, fn(kText, 'o')), pointer(kText, fn(kText, '#'))});
       }},
      {"strcmp", false, 3,
       [](void* f) {
         auto fn = as<int(const char*, const char*)>(f);
         return fold({std::uint64_t(fn("abc", "abd") < 0), std::uint64_t(fn("b", "a") > 0),
                      std::uint64_t(fn(kText, kText) == 0)});
       }},
      {"strncmp", false, 2,
       [](void* f) {
         auto fn = as<int(const char*, const char*, size_t)>(f);
         return fold(
             {std::uint64_t(fn("abcx", "abcy", 3) == 0), std::uint64_t(fn("ab", "b", 2) < 0)});
       }},
      {"strspn", false, 1,
       [](void* f) { return fold({as<size_t(const char*, const char*)>(f)("aabbcxa", "ab")}); }},
      {"strcspn", false, 1,
       [](void* f) { return fold({as<size_t(const char*, const char*)>(f)(kText, "xyz")}); }},
      {"strpbrk", false, 1,
       [](void* f) {
         return fold({pointer(kText, as<const char*(const char*, const char*)>(f)(kText, "qz"))});
       }},
      {"strstr", false, 2,
       [](void* f) {
         auto fn = as<const char*(const char*, const char*)>(f);
         return fold({pointer(kText, fn(kText, "lazy")), pointer(kText, fn(kText, "cat"))});
       }},
      {"memchr", false, 1,
       [](void* f) {
         return fold({pointer(
             kText, as<const void*(const void*, int, size_t)>(f)(kText, 'j', sizeof kText))});
       }},
      {"wcslen", false, 1, [](void* f) { return fold({as<size_t(const wchar_t*)>(f)(kWide)}); }},
      {"wcscmp", false, 2,
       [](void* f) {
         auto fn = as<int(const wchar_t*, const wchar_t*)>(f);
         return fold({std::uint64_t(fn(L"abc", L"abd") < 0), std::uint64_t(fn(kWide, kWide) == 0)});
       }},
      {"wcschr", false, 1,
       [](void* f) {
         return fold({pointer(kWide, as<const wchar_t*(const wchar_t*, wchar_t)>(f)(kWide, L','))});
       }},
      {"abs", false, 2,
       [](void* f) {
         return fold({std::uint64_t(as<int(int)>(f)(-5)), std::uint64_t(as<int(int)>(f)(6))});
       }},
      {"atoi", false, 2,
       [](void* f) {
         auto fn = as<int(const char*)>(f);
         return fold({std::uint64_t(fn("  -1234x")), std::uint64_t(fn("77"))});
       }},
      {"strtod", false, 1,
       [](void* f) { return fold({bits(as<double(const char*, char**)>(f)("3.25e2", nullptr))}); }},
      {"toupper", false, 1, [](void* f) { return fold({std::uint64_t(as<int(int)>(f)('q'))}); }},
      {"qsort", false, 1,
       [](void* f) {
         int values[] = {5, -3, 9, 0, 7, 7, -8, 2};
         as<void(void*, size_t, size_t, int (*)(const void*, const void*))>(f)(
             values, 8, sizeof(int), compare_ints);
         std::uint64_t hash = 0;
         for (int v : values) hash = fold({hash, std::uint64_t(v)});
         return hash;
       }},
      {"bsearch", false, 2,
       [](void* f) {
         static const int sorted[] = {-8, -3, 0, 2, 5, 7, 9};
         auto fn = as<const void*(const void*, const void*, size_t, size_t,
                                  int (*)(const void*, const void*))>(f);
         const int hit = 5, miss = 4;
         return fold({pointer(sorted, fn(&hit, sorted, 7, sizeof(int), compare_ints)),
                      pointer(sorted, fn(&miss, sorted, 7, sizeof(int), compare_ints))});
       }},
      {"sin", true, 1, [](void* f) { return fold({bits(as<double(double)>(f)(0.5))}); }},
      {"cos", true, 1, [](void* f) { return fold({bits(as<double(double)>(f)(0.5))}); }},
      {"tan", true, 1, [](void* f) { return fold({bits(as<double(double)>(f)(0.5))}); }},
      {"exp", true, 1, [](void* f) { return fold({bits(as<double(double)>(f)(1.5))}); }},
      {"log", true, 1, [](void* f) { return fold({bits(as<double(double)>(f)(10.0))}); }},
      {"pow", true, 1,
       [](void* f) { return fold({bits(as<double(double, double)>(f)(2.0, 0.5))}); }},
      {"atan2", true, 1,
       [](void* f) { return fold({bits(as<double(double, double)>(f)(1.0, -2.0))}); }},
      {"fmod", true, 1,
       [](void* f) { return fold({bits(as<double(double, double)>(f)(7.5, 2.0))}); }},
  };
  return table;
}

// The target's own routines followed by the shared C ones from its C and maths libraries.
std::vector<Routine> with_shared(std::vector<Routine> own, const char* c_library,
                                 const char* math_library) {
  for (const SharedProbe& shared : shared_probes()) {
    own.push_back(
        Routine{shared.math ? math_library : c_library, shared.name, shared.calls, shared.probe});
  }
  return own;
}

#ifdef _WIN32
using LongLong = long long;

// adler32 and crc32 of zlib: a checksum from a start value and a buffer.
std::uint64_t checksum_probe(void* f) {
  auto fn = as<unsigned long(unsigned long, const void*, unsigned)>(f);
  return fold({fn(1, kText, 20), fn(0x12345678, kText, sizeof kText)});
}

// basic_string::_Myptr: the characters' address, inside the object (at +4) while the
// capacity at +0x18 is below `kInObject` characters, else the pointer stored at +4.
template <unsigned kInObject>
std::uint64_t string_buffer_probe(void* f) {
  auto fn = reinterpret_cast<const void*(__thiscall*)(const void*)>(f);
  std::uint32_t string[8] = {};
  string[1] = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(kText));
  string[6] = kInObject - 1;
  const void* in_object = fn(string);
  string[6] = 2 * kInObject - 1;
  const void* stored = fn(string);
  return fold({pointer(string, in_object), pointer(kText, stored)});
}

const std::vector<Routine>& routines() {
  static const std::vector<Routine> table = with_shared(
      {
          {"msvcrt.dll", "_stricmp", 2,
           [](void* f) {
             auto fn = as<int(const char*, const char*)>(f);
             return fold(
                 {std::uint64_t(fn("HeLLo", "hello") == 0), std::uint64_t(fn("a", "B") < 0)});
           }},
          {"msvcrt.dll", "_atoi64", 1,
           [](void* f) {
             return fold({std::uint64_t(as<long long(const char*)>(f)("-9000000000"))});
           }},
          {"msvcrt.dll", "labs", 1,
           [](void* f) { return fold({std::uint64_t(as<long(long)>(f)(-70000))}); }},
          {"msvcrt.dll", "sqrt", 1,
           [](void* f) { return fold({bits(as<double(double)>(f)(2.0))}); }},
          {"msvcrt.dll", "floor", 1,
           [](void* f) { return fold({bits(as<double(double)>(f)(-2.5))}); }},
          {"msvcrt.dll", "_hypot", 1,
           [](void* f) { return fold({bits(as<double(double, double)>(f)(3.0, 4.0))}); }},
          // kernel32: the hot-patchable prologue mov edi,edi; push ebp; mov ebp,esp.
          {"kernel32.dll", "lstrlenA", 1,
           [](void* f) {
             return fold({std::uint64_t(reinterpret_cast<int(WINAPI*)(const char*)>(f)(kText))});
           }},
          {"kernel32.dll", "lstrlenW", 1,
           [](void* f) {
             return fold({std::uint64_t(reinterpret_cast<int(WINAPI*)(const wchar_t*)>(f)(kWide))});
           }},
          {"kernel32.dll", "lstrcmpA", 1,
           [](void* f) {
             return fold({std::uint64_t(
                 reinterpret_cast<int(WINAPI*)(const char*, const char*)>(f)("abc", "abd") < 0)});
           }},
          {"kernel32.dll", "lstrcmpiA", 1,
           [](void* f) {
             return fold({std::uint64_t(
                 reinterpret_cast<int(WINAPI*)(const char*, const char*)>(f)("ABC", "abc") == 0)});
           }},
          {"kernel32.dll", "lstrcmpW", 1,
           [](void* f) {
             return fold(
                 {std::uint64_t(reinterpret_cast<int(WINAPI*)(const wchar_t*, const wchar_t*)>(f)(
                                    L"b", L"a") > 0)});
           }},
          {"kernel32.dll", "MulDiv", 2,
           [](void* f) {
             auto fn = reinterpret_cast<int(WINAPI*)(int, int, int)>(f);
             return fold({std::uint64_t(fn(1000000, 3000, 7)), std::uint64_t(fn(-5, 3, 2))});
           }},
          // ntdll: integer helpers; the byte swaps are fastcall routines of 5 bytes ending in ret.
          {"ntdll.dll", "RtlUlongByteSwap", 1,
           [](void* f) {
             return fold(
                 {reinterpret_cast<unsigned long(__fastcall*)(unsigned long)>(f)(0x11223344ul)});
           }},
          {"ntdll.dll", "RtlUshortByteSwap", 1,
           [](void* f) {
             return fold(
                 {reinterpret_cast<unsigned short(__fastcall*)(unsigned short)>(f)(0x1122)});
           }},
          {"ntdll.dll", "RtlCompareMemory", 1,
           [](void* f) {
             return fold({reinterpret_cast<size_t(WINAPI*)(const void*, const void*, size_t)>(f)(
                 "abcdef", "abcxef", 6)});
           }},
          {"ntdll.dll", "RtlComputeCrc32", 1,
           [](void* f) {
             return fold({reinterpret_cast<unsigned long(WINAPI*)(unsigned long, const void*, int)>(
                 f)(0, kText, 20)});
           }},
          {"ntdll.dll", "RtlEnlargedIntegerMultiply", 1,
           [](void* f) {
             return fold({std::uint64_t(
                 reinterpret_cast<LongLong(WINAPI*)(int, int)>(f)(-100000, 300000))});
           }},
          {"ntdll.dll", "RtlEnlargedUnsignedMultiply", 1,
           [](void* f) {
             return fold(
                 {std::uint64_t(reinterpret_cast<unsigned long long(WINAPI*)(unsigned, unsigned)>(
                     f)(4000000000u, 3u))});
           }},
          {"ntdll.dll", "RtlExtendedIntegerMultiply", 1,
           [](void* f) {
             return fold({std::uint64_t(
                 reinterpret_cast<LongLong(WINAPI*)(LongLong, int)>(f)(1ll << 40, -3))});
           }},
          {"ntdll.dll", "RtlLargeIntegerAdd", 1,
           [](void* f) {
             return fold({std::uint64_t(
                 reinterpret_cast<LongLong(WINAPI*)(LongLong, LongLong)>(f)(1ll << 35, 12345))});
           }},
          {"ntdll.dll", "RtlConvertLongToLargeInteger", 1,
           [](void* f) {
             return fold({std::uint64_t(reinterpret_cast<LongLong(WINAPI*)(long)>(f)(-7))});
           }},
          {"ntdll.dll", "RtlExtendedLargeIntegerDivide", 1,
           [](void* f) {
             int remainder = 0;
             const LongLong q = reinterpret_cast<LongLong(WINAPI*)(LongLong, int, int*)>(f)(
                 1000000000007ll, 10, &remainder);
             return fold({std::uint64_t(q), std::uint64_t(remainder)});
           }},
          {"ntdll.dll", "RtlUniform", 2,
           [](void* f) {
             unsigned long seed = 12345;
             auto fn = reinterpret_cast<unsigned long(WINAPI*)(unsigned long*)>(f);
             const unsigned long first = fn(&seed);
             return fold({first, fn(&seed), seed});
           }},
          {"ntdll.dll", "sqrt", 1,
           [](void* f) { return fold({bits(as<double(double)>(f)(3.0))}); }},
          {"ntdll.dll", "floor", 1,
           [](void* f) { return fold({bits(as<double(double)>(f)(2.75))}); }},
          // Routines whose first bytes hold a relative branch, so that relocating a stolen
          // call, jmp and jcc runs on real code under Wine too. Of the exports of Wine's i386
          // DLLs, 56 have one there (objdump's listing in the corpus data): 16-bit thunks of
          // krnl386, hal's kernel locks, _chkesp (refused), DebugBreak, and the ones below,
          // which only compute from their arguments. None of their DLLs takes part in what a
          // commit calls (memory protection, thread suspension, the thread snapshot).
          // zlib's checksums: jmp rel32 to adler32_z / crc32_z, the whole of the stolen bytes.
          {"zlib1.dll", "adler32", 2, checksum_probe, true},
          {"zlib1.dll", "crc32", 2, checksum_probe, true},
          // basic_string::_Myptr of msvcp80/90: cmp dword [ecx+0x18],n; jbe rel8 (to +16, past
          // the stolen bytes), taken for a short string and not taken for a long one.
          {"msvcp90.dll",
           "?_Myptr@?$basic_string@DU?$char_traits@D@std@@V?$allocator@D@2@@std@@IBEPBDXZ", 2,
           string_buffer_probe<16>, true},
          {"msvcp80.dll",
           "?_Myptr@?$basic_string@GU?$char_traits@G@std@@V?$allocator@G@2@@std@@IBEPBGXZ", 2,
           string_buffer_probe<8>, true},
          // _Locinfo::_Getname of msvcp140: add ecx,0x2c; jmp rel32 to the name's c_str.
          {"msvcp140.dll", "?_Getname@_Locinfo@std@@QBEPBDXZ", 1,
           [](void* f) {
             const std::uint32_t locinfo[24] = {};
             return pointer(locinfo,
                            reinterpret_cast<const void*(__thiscall*)(const void*)>(f)(locinfo));
           },
           true},
          // MapHInstLS: push eax; call MapHModuleLS; ret. A 16-bit handle comes back unchanged.
          {"krnl386.exe16", "MapHInstLS", 2,
           [](void* f) {
             auto fn = reinterpret_cast<unsigned(__attribute__((regparm(1)))*)(unsigned)>(f);
             return fold({fn(0x1234), fn(0x77)});
           },
           true},
      },
      "msvcrt.dll", "msvcrt.dll");
  return table;
}

void* resolve(const char* library, const char* name) {
  HMODULE module = GetModuleHandleA(library);
  if (module == nullptr) module = LoadLibraryA(library);
  return module == nullptr ? nullptr : reinterpret_cast<void*>(GetProcAddress(module, name));
}

// Where a symbol hookkit imports lives, looked up in every module that may define it.
void* resolve_import(const std::string& name) {
  for (const char* library : {"msvcrt.dll", "kernel32.dll", "kernelbase.dll", "ntdll.dll"}) {
    if (void* found = resolve(library, name.c_str())) return found;
  }
  return nullptr;
}

// nm's names of imports: __imp__VirtualProtect@16, _memcpy.
std::string import_name(std::string symbol) {
  if (symbol.rfind("__imp_", 0) == 0) symbol = symbol.substr(6);
  if (!symbol.empty() && symbol[0] == '_') symbol = symbol.substr(1);
  return symbol.substr(0, symbol.find('@'));
}
#else
double _Complex complex_value() {
  double _Complex z;
  __real__ z = 2.5;
  __imag__ z = -1.25;
  return z;
}

const std::vector<Routine>& routines() {
  static const std::vector<Routine> table = with_shared(
      {
          // String functions. glibc resolves several to the variant for this processor.
          {"libc.so.6", "strnlen", 1,
           [](void* f) { return fold({as<size_t(const char*, size_t)>(f)(kText, 9)}); }},
          {"libc.so.6", "strcasecmp", 2,
           [](void* f) {
             auto fn = as<int(const char*, const char*)>(f);
             return fold(
                 {std::uint64_t(fn("HeLLo", "hello") == 0), std::uint64_t(fn("a", "B") < 0)});
           }},
          {"libc.so.6", "strncasecmp", 1,
           [](void* f) {
             return fold({std::uint64_t(
                 as<int(const char*, const char*, size_t)>(f)("ABCx", "abcy", 3) == 0)});
           }},
          {"libc.so.6", "strcasestr", 1,
           [](void* f) {
             return fold(
                 {pointer(kText, as<const char*(const char*, const char*)>(f)(kText, "BROWN"))});
           }},
          {"libc.so.6", "memrchr", 1,
           [](void* f) {
             return fold({pointer(
                 kText, as<const void*(const void*, int, size_t)>(f)(kText, 'o', sizeof kText))});
           }},
          {"libc.so.6", "rawmemchr", 1,
           [](void* f) {
             return fold({pointer(kText, as<const void*(const void*, int)>(f)(kText, 'z'))});
           }},
          {"libc.so.6", "strchrnul", 1,
           [](void* f) {
             return fold({pointer(kText, as<const char*(const char*, int)>(f)(kText, '#'))});
           }},
          {"libc.so.6", "strverscmp", 1,
           [](void* f) {
             return fold(
                 {std::uint64_t(as<int(const char*, const char*)>(f)("file9", "file10") < 0)});
           }},
          {"libc.so.6", "wcsnlen", 1,
           [](void* f) { return fold({as<size_t(const wchar_t*, size_t)>(f)(kWide, 4)}); }},
          {"libc.so.6", "stpcpy", 1,
           [](void* f) {
             char out[sizeof kText];
             return fold({pointer(out, as<char*(char*, const char*)>(f)(out, kText)),
                          std::uint64_t(out[10])});
           }},
          {"libc.so.6", "strcat", 1,
           [](void* f) {
             char out[16] = "ab";
             as<char*(char*, const char*)>(f)(out, "cde");
             return fold({std::uint64_t(out[4]), std::uint64_t(out[5])});
           }},
          // glibc's out-of-line string helpers: each one a jmp rel32 to the real function.
          {"libc.so.6", "__strlen_g@GLIBC_2.1.1", 1,
           [](void* f) { return fold({as<size_t(const char*)>(f)(kText)}); }, true},
          {"libc.so.6", "__strcmp_gg@GLIBC_2.1.1", 1,
           [](void* f) {
             return fold({std::uint64_t(as<int(const char*, const char*)>(f)("abc", "abd") < 0)});
           },
           true},
          {"libc.so.6", "__strstr_g@GLIBC_2.1.1", 1,
           [](void* f) {
             return fold(
                 {pointer(kText, as<const char*(const char*, const char*)>(f)(kText, "fox"))});
           },
           true},
          // Numbers and characters; most start with a call to the get-pc thunk.
          {"libc.so.6", "llabs", 1,
           [](void* f) {
             return fold({std::uint64_t(as<long long(long long)>(f)(-(1ll << 40)))});
           }},
          {"libc.so.6", "strtoll", 1,
           [](void* f) {
             return fold({std::uint64_t(
                 as<long long(const char*, char**, int)>(f)("-0x7fffffffff", nullptr, 16))});
           }},
          {"libc.so.6", "ffs", 1,
           [](void* f) { return fold({std::uint64_t(as<int(int)>(f)(0x50))}); }},
          {"libc.so.6", "isalpha", 2,
           [](void* f) {
             return fold({std::uint64_t(as<int(int)>(f)('q') != 0),
                          std::uint64_t(as<int(int)>(f)('1') != 0)});
           }},
          {"libc.so.6", "a64l", 1,
           [](void* f) { return fold({std::uint64_t(as<long(const char*)>(f)("zz1"))}); }},
          // Sorting and searching, with this test's comparison.
          {"libc.so.6", "lfind", 1,
           [](void* f) {
             static const int values[] = {4, 8, 15, 16, 23, 42};
             size_t count = 6;
             const int key = 16;
             return fold({pointer(values, as<const void*(const void*, const void*, size_t*, size_t,
                                                         int (*)(const void*, const void*))>(f)(
                                              &key, values, &count, sizeof(int), compare_ints))});
           }},
          // A routine that is only ret and alignment filler, and one whose ret is at byte 4.
          {"libc.so.6", "__cyg_profile_func_exit", 1,
           [](void* f) {
             as<void(void*, void*)>(f)(nullptr, nullptr);
             return fold({1});
           }},
          {"libm.so.6", "matherr@GLIBC_2.0", 1,
           [](void* f) { return fold({std::uint64_t(as<int(void*)>(f)(nullptr))}); }},
          {"libc.so.6", "_IO_iter_end", 1,
           [](void* f) { return pointer(nullptr, as<void*()>(f)()); }},
          {"libm.so.6", "creal", 1,
           [](void* f) { return fold({bits(as<double(double _Complex)>(f)(complex_value()))}); }},
          {"libm.so.6", "cimag", 1,
           [](void* f) { return fold({bits(as<double(double _Complex)>(f)(complex_value()))}); }},
          // Mathematics.
          {"libm.so.6", "log10", 1,
           [](void* f) { return fold({bits(as<double(double)>(f)(5.0))}); }},
          {"libm.so.6", "sqrt", 1,
           [](void* f) { return fold({bits(as<double(double)>(f)(2.0))}); }},
          {"libm.so.6", "cbrt", 1,
           [](void* f) { return fold({bits(as<double(double)>(f)(27.5))}); }},
          {"libm.so.6", "hypot", 1,
           [](void* f) { return fold({bits(as<double(double, double)>(f)(3.0, 4.0))}); }},
          {"libm.so.6", "floor", 1,
           [](void* f) { return fold({bits(as<double(double)>(f)(-2.5))}); }},
          {"libm.so.6", "round", 1,
           [](void* f) { return fold({bits(as<double(double)>(f)(-2.5))}); }},
          {"libm.so.6", "sinf", 1,
           [](void* f) { return fold({bits(as<float(float)>(f)(0.25f))}); }},
          {"libm.so.6", "expf", 1,
           [](void* f) { return fold({bits(as<float(float)>(f)(0.25f))}); }},
          {"libm.so.6", "fabs", 1,
           [](void* f) { return fold({bits(as<double(double)>(f)(-0.75))}); }},
          {"libm.so.6", "ldexp", 1,
           [](void* f) { return fold({bits(as<double(double, int)>(f)(0.75, 5))}); }},
          {"libm.so.6", "lround", 1,
           [](void* f) { return fold({std::uint64_t(as<long(double)>(f)(-3.5))}); }},
          {"libm.so.6", "erf", 1, [](void* f) { return fold({bits(as<double(double)>(f)(0.3))}); }},
          {"libm.so.6", "atan", 1,
           [](void* f) { return fold({bits(as<double(double)>(f)(0.3))}); }},
          {"libm.so.6", "tanh", 1,
           [](void* f) { return fold({bits(as<double(double)>(f)(0.3))}); }},
          {"libm.so.6", "expm1", 1,
           [](void* f) { return fold({bits(as<double(double)>(f)(0.001))}); }},
      },
      "libc.so.6", "libm.so.6");
  return table;
}

// `name` or `name@version` (an old version that is no default, found with dlvsym).
void* resolve(const char* library, const char* name) {
  void* handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) handle = dlopen(library, RTLD_NOW);
  if (handle == nullptr) return nullptr;
  const char* at = std::strchr(name, '@');
  if (at == nullptr) return dlsym(handle, name);
  return dlvsym(handle, std::string(name, at).c_str(), at + 1);
}

void* resolve_import(const std::string& name) {
  for (const char* library : {"libc.so.6", "libm.so.6"}) {
    if (void* found = resolve(library, name.c_str())) return found;
  }
  return nullptr;
}

std::string import_name(const std::string& symbol) {
  return symbol;
}
#endif

// The addresses of the runtime functions hookkit calls, from nm's list of its undefined
// symbols; a routine there must not be hooked by this test.
std::set<void*> hookkit_imports(std::vector<std::string>* names) {
  std::set<void*> addresses;
  std::ifstream list(HOOKKIT_IMPORTS_PATH);
  std::string symbol;
  while (list >> symbol) {
    const std::string name = import_name(symbol);
    if (void* found = resolve_import(name)) {
      addresses.insert(found);
      names->push_back(name);
    }
  }
  return addresses;
}

// Whether the instructions a hook takes from `entry` (up to byte 5, or up to a ret that ends
// the path before it) hold a relative call, jmp, jcc or loop.
bool stolen_bytes_branch(const void* entry) {
  const auto* code = static_cast<const std::uint8_t*>(entry);
  for (unsigned offset = 0; offset < hookkit::kPatchLength;) {
    const hookkit::Instruction insn = hookkit::decode(code + offset);
    if (insn.is_branch()) return true;
    if (!insn.known() || insn.flow == hookkit::Flow::kReturn) return false;
    offset += insn.length;
  }
  return false;
}

// Detours that count and pass through, whatever the routine's arguments and calling
// convention: inc dword [count]; jmp dword [slot].
constexpr std::size_t kThunkSize = 16;
constexpr std::size_t kMaxRoutines = 96;
// Hooks one transaction changes in the test that hooks them all (a transaction holds 64).
constexpr std::size_t kPerTransaction = 32;
void* slots[kMaxRoutines];
std::uint32_t counts[kMaxRoutines];

std::vector<std::uint8_t> counting_thunk(std::size_t index) {
  std::vector<std::uint8_t> code = {0xFF, 0x05};
  hookkit_test::append32(
      code, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&counts[index])));
  code.push_back(0xFF);
  code.push_back(0x25);
  hookkit_test::append32(
      code, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&slots[index])));
  code.resize(kThunkSize, 0xCC);
  return code;
}

struct Target {
  const Routine* routine;
  void* entry;
  std::uint64_t unhooked;
  std::vector<std::uint8_t> before;  // the routine's first bytes
};

class Runtime : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> import_names;
    const std::set<void*> imports = hookkit_imports(&import_names);
    ASSERT_FALSE(import_names.empty()) << "no import of hookkit found in " << HOOKKIT_IMPORTS_PATH;
    ASSERT_LE(routines().size(), kMaxRoutines);
    for (std::size_t i = 0; i < routines().size(); ++i) {
      const Routine& routine = routines()[i];
      void* entry = resolve(routine.library, routine.name);
      ASSERT_NE(entry, nullptr) << routine.library << " " << routine.name;
      ASSERT_EQ(imports.count(entry), 0u) << routine.name << " is called by hookkit";
      if (routine.stolen_branch) {
        ASSERT_TRUE(stolen_bytes_branch(entry))
            << routine.library << " " << routine.name
            << ": no relative branch in its first bytes any more; choose another routine";
      }
      thunks_.put(i * kThunkSize, counting_thunk(i));
      // The first call also binds the routine, so that no lazy binding runs while hooked.
      targets_.push_back(Target{&routine, entry, routine.probe(entry),
                                hookkit_test::bytes_at(entry, hookkit::kMaxStolenLength)});
    }
  }

  void* detour(std::size_t index) { return thunks_.at(index * kThunkSize); }

  CodePage thunks_;
  std::vector<Target> targets_;
};

LONG change(std::initializer_list<std::size_t> indices, const std::vector<void*>& detours,
            bool attach) {
  DetourTransactionBegin();
  DetourUpdateThread(hookkit_test::current_thread());
  LONG result = NO_ERROR;
  for (std::size_t i : indices) {
    const LONG one =
        attach ? DetourAttach(&slots[i], detours[i]) : DetourDetach(&slots[i], detours[i]);
    if (result == NO_ERROR) result = one;
  }
  const LONG committed = DetourTransactionCommit();
  return result != NO_ERROR ? result : committed;
}

// One routine at a time: nothing else is hooked, so the count is exact.
TEST_F(Runtime, EachRoutineRunsThroughItsTrampoline) {
  std::vector<void*> detours;
  for (std::size_t i = 0; i < targets_.size(); ++i) detours.push_back(detour(i));
  for (std::size_t i = 0; i < targets_.size(); ++i) {
    const Target& target = targets_[i];
    const Routine& routine = *target.routine;
    SCOPED_TRACE(std::string(routine.library) + " " + routine.name);
    slots[i] = target.entry;
    counts[i] = 0;
    ASSERT_EQ(change({i}, detours, true), NO_ERROR);
    // Between attach and detach only the routine itself runs.
    const std::uint8_t first_byte = *static_cast<const std::uint8_t*>(target.entry);
    const std::uint64_t hooked = routine.probe(target.entry);
    const std::uint32_t hooked_calls = counts[i];
    const std::uint64_t through_slot = routine.probe(slots[i]);
    const std::uint32_t slot_calls = counts[i] - hooked_calls;
    ASSERT_EQ(change({i}, detours, false), NO_ERROR);

    EXPECT_EQ(first_byte, 0xE9);
    EXPECT_EQ(hooked, target.unhooked);
    EXPECT_EQ(hooked_calls, routine.calls);
    EXPECT_EQ(through_slot, target.unhooked) << "the trampoline alone";
    EXPECT_EQ(slot_calls, 0u);
    EXPECT_EQ(slots[i], target.entry);
    EXPECT_EQ(hookkit_test::bytes_at(target.entry, target.before.size()), target.before);
    EXPECT_EQ(routine.probe(target.entry), target.unhooked);
    EXPECT_EQ(counts[i], routine.calls) << "no call counted after detach";
  }
}

// Every routine at once. One runtime routine may call another
// (strtod calls strlen inside glibc), so each count is at least the routine's own calls.
TEST_F(Runtime, AllRoutinesHookedTogether) {
  std::vector<void*> detours;
  for (std::size_t i = 0; i < targets_.size(); ++i) {
    detours.push_back(detour(i));
    slots[i] = targets_[i].entry;
    counts[i] = 0;
  }
  auto change_all = [&](bool attach) {
    for (std::size_t first = 0; first < targets_.size(); first += kPerTransaction) {
      DetourTransactionBegin();
      DetourUpdateThread(hookkit_test::current_thread());
      for (std::size_t i = first; i < std::min(first + kPerTransaction, targets_.size()); ++i) {
        const LONG result =
            attach ? DetourAttach(&slots[i], detours[i]) : DetourDetach(&slots[i], detours[i]);
        if (result != NO_ERROR) return result;
      }
      if (const LONG result = DetourTransactionCommit()) return result;
    }
    return static_cast<LONG>(NO_ERROR);
  };
  ASSERT_EQ(change_all(true), NO_ERROR);
  std::vector<std::uint64_t> hooked;
  for (const Target& target : targets_) hooked.push_back(target.routine->probe(target.entry));
  ASSERT_EQ(change_all(false), NO_ERROR);

  for (std::size_t i = 0; i < targets_.size(); ++i) {
    const Target& target = targets_[i];
    SCOPED_TRACE(target.routine->name);
    EXPECT_EQ(hooked[i], target.unhooked);
    EXPECT_GE(counts[i], target.routine->calls);
    EXPECT_EQ(slots[i], target.entry);
    EXPECT_EQ(hookkit_test::bytes_at(target.entry, target.before.size()), target.before);
  }
  std::size_t branching = 0;
  for (const Target& target : targets_) branching += stolen_bytes_branch(target.before.data());
  std::printf(
      "runtime: %zu routines hooked in place and restored, %zu with a relative branch in the "
      "bytes the hook takes (marked b)\n",
      targets_.size(), branching);
  for (const Target& target : targets_) {
    std::printf("runtime:   %-13s %-28.28s %c", target.routine->library, target.routine->name,
                stolen_bytes_branch(target.before.data()) ? 'b' : ' ');
    for (std::size_t k = 0; k < 8; ++k) std::printf(" %02x", target.before[k]);
    std::printf("\n");
  }
}

}  // namespace
