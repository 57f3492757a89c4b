// The mod loader stand-in.
#include "loader/loader.h"

#include <cstring>

#include "library.h"

namespace loader {

std::unique_ptr<Mod> Mod::Load(const std::string& path,
                               const std::vector<ImportOverride>& overrides, std::string* error) {
  std::string ignored;
  // Gives the steps below a string to write to even when the caller passed null, since OpenLibrary
  // stores through its pointer unchecked.
  std::string& why = error ? *error : ignored;
  void* library = OpenLibrary(path, &why);
  if (!library) return nullptr;
  std::unique_ptr<Mod> mod(new Mod());
  // Stored before the checks, so that every later early return closes the library through the
  // destructor.
  mod->handle_ = library;
  mod->path_ = path;
  mod->info_ = reinterpret_cast<InfoFn>(FindExport(library, "GetModInformation"));
  mod->start_ = reinterpret_cast<StartFn>(FindExport(library, "Start"));
  mod->stop_ = reinterpret_cast<StopFn>(FindExport(library, "Stop"));
  if (!mod->info_ || !mod->start_ || !mod->stop_) {
    why = path + " does not export GetModInformation, Start and Stop";
    return nullptr;  // the destructor closes the library
  }
  // Runs before the caller gets the mod, so the exports called through it already see the replaced
  // imports.
  if (!ApplyImportOverrides(library, overrides, &why)) return nullptr;
  return mod;
}

Mod::~Mod() {
  if (!handle_) return;
  // Unloading a started mod would leave its hooks pointing into freed code.
  if (started() && stop_) Stop();
  CloseLibrary(handle_);
}

const ModIdentity& Mod::Identify() {
  // Fields the mod leaves alone read as zero. The returned reference points into this object: the
  // next call overwrites it, and it ends with the Mod.
  std::memset(&record_, 0, sizeof record_);
  info_(&record_);
  return record_;
}

void Mod::GetModInformation(ModIdentity* record) {
  info_(record);
}

void Mod::Start(const std::string& dir) {
  StartRaw(dir.c_str());
}

void Mod::StartRaw(const char* dir) {
  start_(dir);
  started_ = true;
  // Cleared so that a mod started again after Stop counts as started, and the destructor stops it
  // again.
  stopped_ = false;
}

void Mod::Stop() {
  stop_();
  stopped_ = true;
}

void* Mod::Symbol(const char* name) const {
  return FindExport(handle_, name);
}

std::uintptr_t Mod::base() const {
  return LibraryBase(handle_);
}

}  // namespace loader
