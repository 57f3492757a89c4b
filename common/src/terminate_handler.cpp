// The C++ runtime's default terminate handler, as linked into every win32 mod.
//
// libstdc++'s own default handler prints the type of the uncaught exception before it aborts;
// to name the type it carries the whole C++ name demangler, about a sixth of a mod DLL. A
// mod's DLL runs inside the game, where nobody reads its standard error, so it aborts at once:
// the process ends the same way, without the message. Defined here, the linker takes this
// definition and never pulls libstdc++'s handler (and with it the demangler) out of the
// static library.
#include <cstdlib>

namespace __gnu_cxx {

[[noreturn]] void __verbose_terminate_handler() {
  std::abort();
}

}  // namespace __gnu_cxx
