// Writing the routine stubs into the (writable) code part.
#pragma once

namespace hostsim {

void WriteStubs();

}  // namespace hostsim
