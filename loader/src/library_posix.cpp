// Loading a mod's shared object on Linux.
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <string>

#include "library.h"

namespace loader {

void* OpenLibrary(const std::string& path, std::string* error) {
  // RTLD_NOW binds the functions here, so an unresolved one fails the load instead of a later
  // call. RTLD_LOCAL keeps one mod's exports from satisfying another's symbols.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) *error = dlerror();
  return library;
}

void* FindExport(void* library, const char* name) {
  return dlsym(library, name);
}

bool ApplyImportOverrides(void*, const std::vector<ImportOverride>&, std::string*) {
  // The executable provides the Windows calls; the dynamic linker binds them.
  return true;
}

std::uintptr_t LibraryBase(void* library) {
  link_map* map = nullptr;
  // The link map's l_addr is what the loader added to the file's own addresses; 0 stands for a
  // failed query.
  if (dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || !map) return 0;
  return static_cast<std::uintptr_t>(map->l_addr);
}

void CloseLibrary(void* library) {
  dlclose(library);
}

std::string ExecutableDir() {
  char path[4096] = {};
  // readlink writes no NUL and returns -1 on failure, so the length decides the text; a failure
  // ends as ".".
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  const std::string text(path, length > 0 ? static_cast<std::size_t>(length) : 0);
  const std::size_t slash = text.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : text.substr(0, slash);
}

}  // namespace loader
