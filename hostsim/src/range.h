// The operating-system side of the host range: obtaining [kRangeBegin, kRangeEnd) and
// switching the protection of its code part.
#pragma once

#include <string>

namespace hostsim {

// Makes the whole range readable and writable. False with a reason when it cannot be had.
bool AcquireRange(std::string* error);
// Code part writable (while laying out) or read-execute (afterwards).
bool SetCodeWritable(bool writable);

}  // namespace hostsim
