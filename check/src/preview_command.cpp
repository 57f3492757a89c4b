#include "preview_command.h"

#include <cstdio>

namespace check {

int RunPreview(const std::string& png, const std::string& folder) {
  // The renderer comes from modsim (modsim::RenderPreview) once its scene is packaged.
  std::fprintf(stderr, "vornik-check: --preview %s %s: the preview is not part of this build\n",
               png.c_str(), folder.c_str());
  return 2;
}

}  // namespace check
