// The Windows TLS indexes that the C++ runtime linked into a mod DLL takes, noted so that the
// DLL can give them back when it is unloaded.
#pragma once

namespace modframe {

// Frees every TLS index the DLL's runtime has taken. Called once, as the DLL unloads while
// the process goes on; nothing in the DLL may use those indexes afterwards.
void FreeRuntimeTlsIndexes();

}  // namespace modframe
