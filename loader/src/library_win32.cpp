// Loading a mod's DLL on Windows, and pointing its imports at replacements by walking the PE
// import table.
#include <windows.h>

#include <cstring>
#include <string>

#include "library.h"

namespace loader {
namespace {

bool SameName(const char* a, const char* b) {
  return _stricmp(a, b) == 0;
}

// The import address table slot of `function` from `dll`, or null.
void** FindImportSlot(HMODULE module, const std::string& dll, const std::string& function) {
  auto* base = reinterpret_cast<std::uint8_t*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& directory =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (directory.VirtualAddress == 0) return nullptr;
  for (auto* entry =
           reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
       entry->Name != 0; ++entry) {
    if (!SameName(reinterpret_cast<const char*>(base + entry->Name), dll.c_str())) continue;
    // The names come from the lookup table (OriginalFirstThunk); the bound addresses live in
    // the address table (FirstThunk) at the same index.
    const DWORD lookup_rva =
        entry->OriginalFirstThunk ? entry->OriginalFirstThunk : entry->FirstThunk;
    const auto* lookup = reinterpret_cast<const IMAGE_THUNK_DATA32*>(base + lookup_rva);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA32*>(base + entry->FirstThunk);
    for (std::size_t i = 0; lookup[i].u1.AddressOfData != 0; ++i) {
      if (IMAGE_SNAP_BY_ORDINAL32(lookup[i].u1.Ordinal)) continue;
      const auto* by_name =
          reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + lookup[i].u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(by_name->Name), function.c_str()) == 0) {
        return reinterpret_cast<void**>(&slots[i].u1.Function);
      }
    }
  }
  return nullptr;
}

}  // namespace

void* OpenLibrary(const std::string& path, std::string* error) {
  HMODULE module = LoadLibraryA(path.c_str());
  if (!module) *error = "LoadLibraryA failed with error " + std::to_string(GetLastError());
  return reinterpret_cast<void*>(module);
}

void* FindExport(void* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

bool ApplyImportOverrides(void* library, const std::vector<ImportOverride>& overrides,
                          std::string* error) {
  for (const ImportOverride& override_entry : overrides) {
    void** slot =
        FindImportSlot(static_cast<HMODULE>(library), override_entry.dll, override_entry.function);
    // A mod that does not import the function simply does not call it.
    if (!slot) continue;
    DWORD old = 0;
    if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old)) {
      *error = "cannot make the import slot of " + override_entry.function + " writable";
      return false;
    }
    *slot = const_cast<void*>(override_entry.replacement);
    VirtualProtect(slot, sizeof *slot, old, &old);
  }
  return true;
}

std::uintptr_t LibraryBase(void* library) {
  return reinterpret_cast<std::uintptr_t>(library);
}

void CloseLibrary(void* library) {
  FreeLibrary(static_cast<HMODULE>(library));
}

std::string ExecutableDir() {
  char path[4096] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path - 1);
  const std::string text(path, length);
  const std::size_t slash = text.find_last_of("\\/");
  return slash == std::string::npos ? std::string(".") : text.substr(0, slash);
}

}  // namespace loader
