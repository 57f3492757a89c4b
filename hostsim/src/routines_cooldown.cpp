// Drawing of interface cells and skill cooldown displays.
#include "frame_sink_internal.h"
#include "hostsim/addresses.h"
#include "hostsim/events.h"
#include "hostsim/records.h"
#include "routines.h"
#include "util.h"

namespace hostsim::sim {

// Records each cooldown or interface cell as it is drawn, then hands the same position to the
// frame sink if there is one. Without a sink the event is the whole effect.
void SIM_THISCALL DrawSkillCooldown(void* cooldown, std::int32_t x, std::int32_t y) {
  namespace sc = off::skill_cooldown;
  // The times are recorded as raw 32-bit patterns, while the sink gets the same fields as floats:
  // 1.5 is recorded as 0x3FC00000.
  Record({Routine::kDrawSkillCooldown,
          Word(cooldown),
          {Word(x), Word(y)},
          {},
          {Get<std::uint32_t>(cooldown, sc::kFirstTime),
           Get<std::uint32_t>(cooldown, sc::kSecondTime)}});
  if (FrameSink* sink = CurrentFrameSink()) {
    sink->SkillCooldown(x, y, Get<float>(cooldown, sc::kFirstTime),
                        Get<float>(cooldown, sc::kSecondTime));
  }
}

void SIM_THISCALL DrawUiCell(void* cell, std::int32_t x, std::int32_t y) {
  void* owner = Get<void*>(cell, off::ui_cell::kOwner);
  // The form is reached through the owner, and a null at either step leaves the name empty.
  void* form = owner ? Get<void*>(owner, off::cell_owner::kForm) : nullptr;
  const std::string name =
      form ? GetText(form, off::ui::kName, off::ui::kNameCapacity) : std::string();
  Record({Routine::kDrawUiCell, Word(cell), {Word(x), Word(y)}, name, {Word(owner), Word(form)}});
  if (FrameSink* sink = CurrentFrameSink()) sink->UiCell(x, y, name);
}

}  // namespace hostsim::sim
