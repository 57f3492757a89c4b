// The host's own title text of an item.
#include <cstdio>

#include "hostsim/controls.h"
#include "hostsim/events.h"
#include "routines.h"
#include "state.h"
#include "util.h"

namespace hostsim::sim {

// The callers' buffers hold at least 16 bytes.
constexpr std::size_t kTitleBufferSize = 16;

// Uses the title SetHostTitle stored for the item, or else the default text and colour. Both
// output pointers may be null.
std::int32_t SIM_CDECL GetTitleText(std::uint32_t item_id, char* buffer, std::uint32_t* colour) {
  std::string text = kHostTitleText;
  std::uint32_t title_colour = kHostTitleColour;
  const auto& titles = State().titles;
  const auto found = titles.find(item_id);
  if (found != titles.end()) {
    text = found->second.first;
    title_colour = found->second.second;
  }
  // Copies at most 15 characters and a terminator: a 20-character title is cut to 15 in the buffer
  // and the event, while the returned length stays 20.
  if (buffer) std::snprintf(buffer, kTitleBufferSize, "%s", text.c_str());
  if (colour) *colour = title_colour;
  const std::int32_t result = static_cast<std::int32_t>(text.size());
  Record({Routine::kGetTitleText,
          0,
          {item_id, Word(buffer), Word(colour)},
          buffer ? std::string(buffer) : std::string(),
          {title_colour, Word(result)}});
  return result;
}

}  // namespace hostsim::sim
