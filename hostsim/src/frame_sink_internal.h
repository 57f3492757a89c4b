// What the drawing routines ask of the frame-sink bookkeeping.
#pragma once

#include <string>
#include <vector>

#include "hostsim/frame_sink.h"

namespace hostsim {

// Every placed form with its elements' captions at this moment, in placing order.
std::vector<FormDrawing> InterfaceDrawing();
// The name given with SetCharacterName ("" if none).
std::string CharacterName(const void* character);

}  // namespace hostsim
