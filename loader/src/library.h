// The operating-system side of loading a mod: open, find an export, patch imports, close.
#pragma once

#include <string>
#include <vector>

#include "loader/loader.h"

namespace loader {

// Opens the file; null with `error` set on failure.
void* OpenLibrary(const std::string& path, std::string* error);
void* FindExport(void* library, const char* name);
// Points the library's imports named in `overrides` at the replacements. False with `error`
// when an override names an import the library does not have. Linux: nothing to do.
bool ApplyImportOverrides(void* library, const std::vector<ImportOverride>& overrides,
                          std::string* error);
std::uintptr_t LibraryBase(void* library);
void CloseLibrary(void* library);

}  // namespace loader
