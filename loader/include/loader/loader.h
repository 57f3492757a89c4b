// The mod loader stand-in: loads a mod's shared object or DLL, calls its three exports and
// owns the identity record it hands to GetModInformation. Several mods may be loaded at once
// and started and stopped in any order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace loader {

// The identity record a mod fills. The loader's own definition of the interface layout.
struct ModIdentity {
  char name[128];
  char version[64];
  char author[64];
  std::int32_t code;
};
static_assert(sizeof(ModIdentity) == 260, "identity record is 260 bytes");
static_assert(offsetof(ModIdentity, name) == 0, "name at 0");
static_assert(offsetof(ModIdentity, version) == 128, "version at 128");
static_assert(offsetof(ModIdentity, author) == 192, "author at 192");
static_assert(offsetof(ModIdentity, code) == 256, "code at 256");

// On Windows: after loading, the mod's import-table entry for `function` imported from `dll`
// (names compared without regard to case) is pointed at `replacement`. Ignored on Linux, where
// the executable provides the Windows calls itself.
struct ImportOverride {
  std::string dll;
  std::string function;
  const void* replacement;
};

// Folder of the running executable, where the mods built beside it are found.
std::string ExecutableDir();

class Mod {
 public:
  // Loads the file (dlopen RTLD_NOW | RTLD_LOCAL / LoadLibraryA), applies the overrides and
  // resolves GetModInformation, Start and Stop. Null with `error` set on failure (file not
  // loadable, an export missing, an import slot that cannot be written). An override whose
  // function the DLL does not import is skipped: that mod never calls it.
  static std::unique_ptr<Mod> Load(const std::string& path,
                                   const std::vector<ImportOverride>& overrides,
                                   std::string* error);
  // Stops the mod if it was started and not stopped, then unloads it.
  ~Mod();
  Mod(const Mod&) = delete;
  Mod& operator=(const Mod&) = delete;

  // Calls GetModInformation on the loader's own record (zeroed first) and returns it.
  const ModIdentity& Identify();
  // Calls GetModInformation on a record the caller prepared (e.g. filled with 0xFF).
  void GetModInformation(ModIdentity* record);
  void Start(const std::string& dir);
  // Start with any pointer (a mod without settings must not read it).
  void StartRaw(const char* dir);
  void Stop();
  bool started() const { return started_ && !stopped_; }
  const std::string& path() const { return path_; }
  // Address of another export of the file, or null (for test modules).
  void* Symbol(const char* name) const;
  // Address where the file is loaded (its base).
  std::uintptr_t base() const;

 private:
  Mod() = default;
  using InfoFn = void(__attribute__((cdecl)) *)(ModIdentity*);
  using StartFn = void(__attribute__((cdecl)) *)(const char*);
  using StopFn = void(__attribute__((cdecl)) *)();
  void* handle_ = nullptr;
  InfoFn info_ = nullptr;
  StartFn start_ = nullptr;
  StopFn stop_ = nullptr;
  bool started_ = false;
  bool stopped_ = false;
  std::string path_;
  ModIdentity record_{};
};

}  // namespace loader
