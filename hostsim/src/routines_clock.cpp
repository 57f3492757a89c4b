// Host routines around the server clock and the minimap's forms.
#include "hostsim/addresses.h"
#include "hostsim/events.h"
#include "hostsim/records.h"
#include "routines.h"
#include "state.h"
#include "util.h"

namespace hostsim::sim {

// Answers the server-time, label, clock and form calls from State() and passes each call, with its
// arguments and outcome, to Record. ServerTimeUpdate is the one that uses up state: a text queued
// by SetPendingServerTimeText goes into the holder object once. The form lookups work in two
// steps, as FindFormElement searches by a form pointer such as FindForm returns.
void SIM_CDECL ServerTimeUpdate(std::uint32_t argument) {
  namespace holder = off::server_time_holder;
  void* object = *At<void*>(addr::kServerTimeHolderGlobal);
  HostState& state = State();
  // The flag stays set while the holder global is null, so a queued text waits for the first call
  // that finds an object.
  if (state.server_time_pending && object) {
    SetText(object, holder::kText, state.pending_server_time, holder::kTextCapacity);
    state.server_time_pending = false;
  }
  // Read after the write above, so the event carries the new text.
  const std::string current =
      object ? GetText(object, holder::kText, holder::kTextCapacity) : std::string();
  Record({Routine::kServerTimeUpdate, 0, {argument}, current, {}});
}

std::uint32_t SIM_THISCALL LabelLookup(void* object) {
  const std::uint8_t result = State().label_lookup_result;
  Record({Routine::kLabelLookup, Word(object), {}, {}, {result}});
  return ByteResult(result);
}

void SIM_THISCALL ClockUpdate(void* object, std::uint32_t t) {
  Record({Routine::kClockUpdate, Word(object), {t}, {}, {}});
}

void* SIM_THISCALL FindForm(void* manager, const char* name) {
  const auto& forms = State().forms;
  const auto found = forms.find(TextOrEmpty(name));
  void* form = found == forms.end() ? nullptr : found->second;
  Record({Routine::kFindForm, Word(manager), {Word(name)}, TextOrEmpty(name), {Word(form)}});
  return form;
}

void* SIM_THISCALL FindFormElement(void* form, const char* name) {
  void* element = nullptr;
  const auto& all = State().form_elements;
  const auto of_form = all.find(form);
  if (of_form != all.end()) {
    const auto found = of_form->second.find(TextOrEmpty(name));
    if (found != of_form->second.end()) element = found->second;
  }
  Record({Routine::kFindFormElement, Word(form), {Word(name)}, TextOrEmpty(name), {Word(element)}});
  return element;
}

int SIM_THISCALL SetLabelCaption(void* element, const char* caption) {
  namespace ui = off::ui;
  // A null element is skipped, yet the call is still recorded and still returns 1.
  if (element) SetText(element, ui::kCaption, TextOrEmpty(caption), ui::kCaptionCapacity);
  Record({Routine::kSetLabelCaption, Word(element), {Word(caption)}, TextOrEmpty(caption), {}});
  return 1;
}

}  // namespace hostsim::sim
