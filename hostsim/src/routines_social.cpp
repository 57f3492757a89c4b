// The host's action on an interface control.
#include "hostsim/addresses.h"
#include "hostsim/events.h"
#include "hostsim/records.h"
#include "routines.h"
#include "util.h"

namespace hostsim::sim {

// Records a click with its four further arguments and the control's name, which is empty for a
// null control; the control itself is not changed.
void SIM_CDECL HandleControlClick(void* control, std::uint32_t a, std::uint32_t b, std::uint32_t c,
                                  std::uint32_t d) {
  const std::string name =
      control ? GetText(control, off::ui::kName, off::ui::kNameCapacity) : std::string();
  Record({Routine::kHandleControlClick, 0, {Word(control), a, b, c, d}, name, {}});
}

}  // namespace hostsim::sim
