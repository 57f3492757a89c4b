// The host's event log as modsim prints it: like hostsim's Describe, but every pointer is shown
// by the name of the record it points to (&vesna.plate), a host address in hexadecimal, or "*"
// for memory the run does not name (a mod's buffer, a stack slot), so the log of a scenario is
// the same on every run and on both targets.
#pragma once

#include <hostsim/events.h>

#include <cstdint>
#include <map>
#include <string>

namespace modsim {

using RecordNames = std::map<std::uint32_t, std::string>;

std::string FormatEvent(const hostsim::Event& event, const RecordNames& names);

}  // namespace modsim
