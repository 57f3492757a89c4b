// Where the stub of each routine continues: the simulator's implementation of it
// (made from hostsim/routines.table).
#pragma once

#include "hostsim/routine_table.h"

namespace hostsim {

const void* ImplementationOf(Routine routine);

}  // namespace hostsim
