// Host routines around maps, frames, hostility, circles and pictures.
#include "frame_sink_internal.h"
#include "hostsim/addresses.h"
#include "hostsim/controls.h"
#include "hostsim/events.h"
#include "hostsim/records.h"
#include "routines.h"
#include "state.h"
#include "util.h"

namespace hostsim::sim {

// Plays the host's part in map entry, frame drawing, hostility, character circles and picture
// loading. Map entry and hostility return answers set in State(), while the circle and picture
// routines write into the caller's record. Every call is recorded, and RenderFrame and LoadPicture
// also inform the frame sink when one is present. LoadPicture adds to State().pictures, where
// DrawPicture later looks up the path.
int SIM_CDECL EnterMap(void* map_info) {
  const char* name = map_info ? Get<const char*>(map_info, off::map_info::kName) : nullptr;
  const std::int32_t result = State().enter_map_result;
  Record({Routine::kEnterMap, 0, {Word(map_info)}, TextOrEmpty(name), {Word(result)}});
  return result;
}

void SIM_THISCALL RenderFrame(void* object) {
  Record({Routine::kRenderFrame, Word(object), {}, {}, {}});
  if (FrameSink* sink = CurrentFrameSink()) sink->Interface(InterfaceDrawing());
}

std::uint32_t SIM_THISCALL IsHostile(void* object, std::uint32_t value, void* first, void* second) {
  const std::uint8_t answer = State().hostile_answer;
  Record({Routine::kIsHostile, Word(object), {value, Word(first), Word(second)}, {}, {answer}});
  return ByteResult(answer);
}

int SIM_THISCALL SetCharacterCircle(void* character, std::int32_t circle) {
  namespace ch = off::character;
  // Read before the overwrite below, because the event is the one place where this routine keeps
  // the old group.
  const std::int32_t before = Get<std::int32_t>(character, ch::kGroup1320);
  Set<std::int32_t>(character, ch::kCircle, circle);
  // The host reuses the group field while it sets the circle; callers that need the group
  // number afterwards must restore it.
  Set<std::int32_t>(character, ch::kGroup1320, kCircleClobber);
  Record({Routine::kSetCharacterCircle,
          Word(character),
          {Word(circle)},
          {},
          {Word(before), Word(kCircleClobber)}});
  return 1;
}

void SIM_THISCALL InitPicture(void* picture, std::uint32_t a, std::uint32_t b) {
  // Clears whole 4-byte words, so kSize must be a multiple of 4 or the last write would run past
  // the picture.
  for (std::size_t word = 0; word < off::picture::kSize; word += 4) {
    Set<std::uint32_t>(picture, word, 0);
  }
  Record({Routine::kInitPicture, Word(picture), {a, b}, {}, {}});
}

void SIM_THISCALL LoadPicture(void* picture, const char* path, std::uint32_t a, std::uint32_t b,
                              std::uint32_t c, std::uint32_t d, std::uint32_t e, std::uint64_t f) {
  HostState& state = State();
  // Taken before the push_back below, so the first picture gets n = 0 and the third n = 2.
  // LoadedPictureValue(n) relies on this numbering.
  const unsigned n = static_cast<unsigned>(state.pictures.size());
  const std::uint32_t word0 = kPictureWord0;
  const std::uint32_t word1 = kPictureWord1Base + n;
  Set<std::uint32_t>(picture, off::picture::kWord0, word0);
  Set<std::uint32_t>(picture, off::picture::kWord1, word1);
  Set<std::uint32_t>(picture, off::picture::kWidth, a);
  Set<std::uint32_t>(picture, off::picture::kHeight, b);
  // The sum of both words is the value DrawPicture compares with to find the path again.
  state.pictures.push_back({TextOrEmpty(path), word0 + word1});
  // The 64-bit f is recorded as two words, low half first: 0x0000000200000001 becomes 1, then 2.
  Record({Routine::kLoadPicture,
          Word(picture),
          {Word(path), a, b, c, d, e, static_cast<std::uint32_t>(f),
           static_cast<std::uint32_t>(f >> 32)},
          TextOrEmpty(path),
          {word0 + word1}});
  if (FrameSink* sink = CurrentFrameSink()) {
    sink->PictureLoaded(word0 + word1, ResolveGamePath(TextOrEmpty(path)), a, b);
  }
}

}  // namespace hostsim::sim
