// vornik-check --preview: the bundled demo scene rendered with the player's settings.
#pragma once

#include <string>

namespace check {

// Renders the scene with the settings in `folder` into the picture `png`; returns the exit
// status.
int RunPreview(const std::string& png, const std::string& folder);

}  // namespace check
