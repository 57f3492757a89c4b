// The frame sink and the bookkeeping it is told: names, placements, the game folder.
#include "hostsim/frame_sink.h"

#include <algorithm>

#include "hostsim/addresses.h"
#include "hostsim/records.h"
#include "state.h"

namespace hostsim {
namespace {

// Holds the current frame sink and game folder, and keeps in State() which forms, elements and
// character names a frame should show. Placing calls fill the list of placed forms;
// InterfaceDrawing later walks it and reads names and captions from the records at that moment, so
// the records must still exist then. The sink is a borrowed pointer, null until one is set.
FrameSink* sink = nullptr;
std::string game_folder = ".";

HostState::PlacedForm* FindPlaced(const void* form) {
  for (auto& placed : State().placed_forms) {
    if (placed.form == form) return &placed;
  }
  return nullptr;
}

}  // namespace

void SetFrameSink(FrameSink* new_sink) {
  sink = new_sink;
}

FrameSink* CurrentFrameSink() {
  return sink;
}

void SetCharacterName(const void* character, const std::string& name) {
  State().character_names[character] = name;
}

// Placing a form again replaces its title and position but keeps its elements and its turn in the
// drawing order.
void PlaceForm(const void* form, const Placement& place, const std::string& title) {
  HostState::PlacedForm* placed = FindPlaced(form);
  if (!placed) {
    State().placed_forms.push_back({form, title, place, {}});
    return;
  }
  placed->title = title;
  placed->place = place;
}

void PlaceElement(const void* element, const void* form, const Placement& place) {
  HostState::PlacedForm* placed = FindPlaced(form);
  if (!placed) {
    PlaceForm(form, {});
    // Searched again because the first lookup gave null and PlaceForm has just added the entry.
    placed = FindPlaced(form);
  }
  placed->elements.push_back({element, place});
}

void SetGameFolder(const std::string& folder) {
  game_folder = folder;
}

// With the initial folder, data\a.bmp becomes ./data/a.bmp on Linux. A path that begins with the
// separator after the replacement is returned without the folder.
std::string ResolveGamePath(const std::string& path) {
#ifdef _WIN32
  const char separator = '\\';
#else
  const char separator = '/';
#endif
  std::string relative = path;
  std::replace(relative.begin(), relative.end(), '\\', separator);
  if (!relative.empty() && relative[0] == separator) return relative;
  return game_folder + separator + relative;
}

// The interface pass of RenderFrame: every placed form with its elements' captions now.
std::vector<FormDrawing> InterfaceDrawing() {
  std::vector<FormDrawing> forms;
  for (const auto& placed : State().placed_forms) {
    FormDrawing form;
    form.name = GetText(placed.form, off::ui::kName, off::ui::kNameCapacity);
    form.title = placed.title;
    form.place = placed.place;
    for (const auto& [element, place] : placed.elements) {
      // Element positions are relative to the form: a form at x 100 with an element at x 10 draws
      // it at 110. Working on a copy leaves the stored offset unchanged.
      Placement absolute = place;
      absolute.x += placed.place.x;
      absolute.y += placed.place.y;
      form.elements.push_back({GetText(element, off::ui::kName, off::ui::kNameCapacity),
                               GetText(element, off::ui::kCaption, off::ui::kCaptionCapacity),
                               absolute});
    }
    forms.push_back(std::move(form));
  }
  return forms;
}

std::string CharacterName(const void* character) {
  const auto& names = State().character_names;
  const auto found = names.find(character);
  return found == names.end() ? std::string() : found->second;
}

}  // namespace hostsim
