// Host routines around server messages, the character lookup and the projection.
#include "hostsim/addresses.h"
#include "hostsim/controls.h"
#include "hostsim/events.h"
#include "hostsim/records.h"
#include "routines.h"
#include "state.h"
#include "util.h"

namespace hostsim::sim {
namespace {

namespace msg = off::server_message;

// The next value of the message and its index; past the end 0, and the cursor stays.
std::uint32_t NextValue(void* message, std::uint32_t* index) {
  // The cursor counts values, not bytes, and lives in the message itself, so ServerMessageHandler
  // and ReadMessageInt32 continue from where the other stopped.
  const std::uint32_t cursor = Get<std::uint32_t>(message, msg::kCursor);
  const std::uint32_t count = Get<std::uint32_t>(message, msg::kCount);
  *index = cursor;
  // With a count of 2 and the cursor at 0, three reads report the indexes 0, 1 and 2, and the
  // third returns 0 without touching the values.
  if (cursor >= count) return 0;
  const std::uint32_t* values = Get<const std::uint32_t*>(message, msg::kValues);
  Set<std::uint32_t>(message, msg::kCursor, cursor + 1);
  return values[cursor];
}

}  // namespace

// Takes kOwnCount values through NextValue and records them as the results. This moves the cursor:
// with the cursor at 0 and two own values present, the next ReadMessageInt32 reports index 2.
void SIM_CDECL ServerMessageHandler(void* message, std::uint32_t a, std::uint32_t b) {
  // The handler reads its own fields first; whatever follows belongs to its callers.
  std::vector<std::uint32_t> own;
  // A null message counts as having no own values, which keeps NextValue from being called with
  // null.
  const std::uint32_t own_count = message ? Get<std::uint32_t>(message, msg::kOwnCount) : 0;
  for (std::uint32_t i = 0; i < own_count; ++i) {
    std::uint32_t index;
    own.push_back(NextValue(message, &index));
  }
  Record({Routine::kServerMessageHandler, 0, {Word(message), a, b}, {}, own});
}

std::uint32_t SIM_THISCALL ReadMessageInt32(void* message) {
  std::uint32_t index;
  const std::uint32_t value = NextValue(message, &index);
  // The index is recorded beside the value, so a stored 0 can be told from a read past the end.
  Record({Routine::kReadMessageInt32, Word(message), {}, {}, {value, index}});
  return value;
}

// Drops the registry entry but does not free the record it points to. The return value is the
// configured one whether or not the id was known; the second recorded result tells the two cases
// apart.
std::uint32_t SIM_CDECL RemoveCharacter(std::int32_t id, std::uint32_t v) {
  HostState& state = State();
  const bool known = state.characters.erase(id) > 0;
  const std::uint32_t result = state.remove_character_result;
  Record({Routine::kRemoveCharacter, 0, {Word(id), v}, {}, {result, known ? 1u : 0u}});
  return result;
}

void* SIM_THISCALL FindCharacterById(void* lookup, std::int32_t id) {
  const auto& characters = State().characters;
  const auto found = characters.find(id);
  void* record = found == characters.end() ? nullptr : found->second;
  Record({Routine::kFindCharacterById, Word(lookup), {Word(id)}, {}, {Word(record)}});
  return record;
}

std::uint32_t SIM_THISCALL QueryCharacterFlag(void* character) {
  const std::uint8_t flag = Get<std::uint8_t>(character, off::character::kQueryFlag);
  Record({Routine::kQueryCharacterFlag, Word(character), {}, {}, {flag}});
  return ByteResult(flag);
}

void SIM_THISCALL ProjectToScreen(void* view, float x, float y, float z, std::int32_t* sx,
                                  std::int32_t* sy) {
  // Projecting into locals lets either output pointer be null while the event still gets both
  // coordinates.
  std::int32_t px = 0;
  std::int32_t py = 0;
  ProjectPoint(x, y, z, &px, &py);
  if (sx) *sx = px;
  if (sy) *sy = py;
  Record({Routine::kProjectToScreen,
          Word(view),
          {FloatBits(x), FloatBits(y), FloatBits(z), Word(sx), Word(sy)},
          {},
          {Word(px), Word(py)}});
}

}  // namespace hostsim::sim
