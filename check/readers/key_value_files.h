// The key=value settings files vornik-check reads from their mods' declarations alone. The
// list is made from check_key_value_files in check/CMakeLists.txt.
#pragma once

#include <vector>

#include "modframe/key_value_file.h"

namespace check {

const std::vector<modframe::KeyValueFileView>& KeyValueFiles();

}  // namespace check
