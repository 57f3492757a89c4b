// Drawing of item icons and the item parameter lookup.
#include "frame_sink_internal.h"
#include "hostsim/addresses.h"
#include "hostsim/events.h"
#include "hostsim/records.h"
#include "routines.h"
#include "state.h"
#include "util.h"

namespace hostsim::sim {
namespace {

constexpr std::int32_t kIconSize = 32;

// The item type the host draws the icon by (0 for an unknown item); not a call of
// FindItemRecord, which would add an event.
std::uint16_t TypeOf(std::uint32_t item_id) {
  const auto& items = State().items;
  const auto found = items.find(item_id);
  return found == items.end() ? 0 : Get<std::uint16_t>(found->second, off::item::kType);
}

}  // namespace

void SIM_THISCALL DrawItemIcon(void* icon, std::int32_t x, std::int32_t y) {
  const std::uint16_t item = Get<std::uint16_t>(icon, off::item_icon::kItemId);
  Record({Routine::kDrawItemIcon, Word(icon), {Word(x), Word(y)}, {}, {item}});
  if (FrameSink* sink = CurrentFrameSink())
    sink->ItemIcon(x, y, kIconSize, kIconSize, item, TypeOf(item));
}

void SIM_THISCALL DrawItemIconInBox(void* icon, std::int32_t x, std::int32_t y, std::int32_t w,
                                    std::int32_t h) {
  const std::uint16_t item = Get<std::uint16_t>(icon, off::item_icon::kItemId);
  Record(
      {Routine::kDrawItemIconInBox, Word(icon), {Word(x), Word(y), Word(w), Word(h)}, {}, {item}});
  if (FrameSink* sink = CurrentFrameSink()) sink->ItemIcon(x, y, w, h, item, TypeOf(item));
}

void* SIM_CDECL FindItemParamRecord(std::uint32_t value, std::int32_t second) {
  const auto& params = State().item_params;
  const auto found = params.find(value);
  void* record = found == params.end() ? nullptr : found->second;
  Record({Routine::kFindItemParamRecord, 0, {value, Word(second)}, {}, {Word(record)}});
  return record;
}

}  // namespace hostsim::sim
