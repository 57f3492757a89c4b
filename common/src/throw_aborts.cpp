// Every throw in a win32 mod's DLL aborts the process where it happens.
//
// No mod catches an exception, and neither the game's frames above a mod nor the DLL itself
// carry unwind tables for the DLL's own unwinder (cmake/ModDll.cmake), so an exception thrown in
// a mod (a failed allocation, a text grown past its maximum size) always ended in abort, by way
// of std::terminate. Defined here, ahead of the static C++ runtime, these take the place of the
// runtime's throw helpers and of its exception allocation and throw, which abort at once, and of
// the entry points that only a thrown exception can reach (the personality routine the unwinder
// asks, the landing pads' resume, catch and rethrow), which are never reached: the linker takes
// neither the unwinder nor the exception runtime, its emergency pool and its locks out of the
// static libraries. Every member of those libraries defines one of these names, so a link that
// would need one fails on the second definition instead of mixing the two.
#include <bits/functexcept.h>
#include <cxxabi.h>
#include <unwind.h>

#include <cstddef>
#include <cstdlib>

namespace {

[[noreturn]] void Throw() {
  std::abort();
}

}  // namespace

namespace std {

void __throw_bad_exception() {
  Throw();
}
void __throw_bad_alloc() {
  Throw();
}
void __throw_bad_array_new_length() {
  Throw();
}
void __throw_bad_cast() {
  Throw();
}
void __throw_bad_typeid() {
  Throw();
}
void __throw_logic_error(const char*) {
  Throw();
}
void __throw_domain_error(const char*) {
  Throw();
}
void __throw_invalid_argument(const char*) {
  Throw();
}
void __throw_length_error(const char*) {
  Throw();
}
void __throw_out_of_range(const char*) {
  Throw();
}
void __throw_out_of_range_fmt(const char*, ...) {
  Throw();
}
void __throw_runtime_error(const char*) {
  Throw();
}
void __throw_range_error(const char*) {
  Throw();
}
void __throw_overflow_error(const char*) {
  Throw();
}
void __throw_underflow_error(const char*) {
  Throw();
}

}  // namespace std

namespace __cxxabiv1 {

extern "C" {

void* __cxa_allocate_exception(std::size_t) noexcept {
  Throw();
}
void __cxa_free_exception(void*) noexcept {
  Throw();
}
void __cxa_throw(void*, std::type_info*, void(_GLIBCXX_CDTOR_CALLABI*)(void*)) {
  Throw();
}
void* __cxa_begin_catch(void*) noexcept {
  Throw();
}
void __cxa_end_catch() {
  Throw();
}
void __cxa_rethrow() {
  Throw();
}
_Unwind_Reason_Code __gxx_personality_v0(int, _Unwind_Action, _Unwind_Exception_Class,
                                         _Unwind_Exception*, _Unwind_Context*) {
  Throw();
}

}  // extern "C"

}  // namespace __cxxabiv1

extern "C" void _Unwind_Resume(_Unwind_Exception*) {
  Throw();
}
