// Drawing of item icons and the item parameter lookup.
#include "hostsim/addresses.h"
#include "hostsim/events.h"
#include "hostsim/records.h"
#include "routines.h"
#include "state.h"
#include "util.h"

namespace hostsim::sim {

void SIM_THISCALL DrawItemIcon(void* icon, std::int32_t x, std::int32_t y) {
  const std::uint16_t item = Get<std::uint16_t>(icon, off::item_icon::kItemId);
  Record({Routine::kDrawItemIcon, Word(icon), {Word(x), Word(y)}, {}, {item}});
}

void SIM_THISCALL DrawItemIconInBox(void* icon, std::int32_t x, std::int32_t y, std::int32_t w,
                                    std::int32_t h) {
  const std::uint16_t item = Get<std::uint16_t>(icon, off::item_icon::kItemId);
  Record(
      {Routine::kDrawItemIconInBox, Word(icon), {Word(x), Word(y), Word(w), Word(h)}, {}, {item}});
}

void* SIM_CDECL FindItemParamRecord(std::uint32_t value, std::int32_t second) {
  const auto& params = State().item_params;
  const auto found = params.find(value);
  void* record = found == params.end() ? nullptr : found->second;
  Record({Routine::kFindItemParamRecord, 0, {value, Word(second)}, {}, {Word(record)}});
  return record;
}

}  // namespace hostsim::sim
