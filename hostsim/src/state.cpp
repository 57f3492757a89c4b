// The module state and the test-controlled answers.
#include "state.h"

#include "hostsim/addresses.h"
#include "hostsim/controls.h"
#include "hostsim/events.h"
#include "util.h"

namespace hostsim {

// Owns the single HostState that the host routines read their answers from, created on first use.
// The setters change that object, or in a few cases the host's own memory, and take effect at the
// next routine call that reads them. ResetState and WriteGlobals cover separate halves, the object
// and the fixed addresses, so a full restart needs both. ProjectPoint holds the projection
// arithmetic that the nameplate and ProjectToScreen share.
HostState& State() {
  static HostState state;
  return state;
}

void ResetState() {
  // Assigning a fresh object brings back the member defaults and frees the blocks, so pointers to
  // those records must not be used afterwards.
  State() = HostState();
}

// Stores through fixed addresses, so that memory must be mapped and writable before the call.
void WriteGlobals() {
  *At<std::uint32_t>(addr::kProjectToScreenCell) = addr::kProjectToScreen;
  *At<std::uint32_t>(addr::kMeasureTextCell) = addr::kMeasureText;
  *At<std::uint32_t>(addr::kProjectionViewGlobal) = addr::kProjectionView;
  *At<std::uint32_t>(addr::kCharacterLookupGlobal) = addr::kCharacterLookup;
  *At<std::uint32_t>(addr::kDefaultFontGlobal) = addr::kDefaultFont;
  *At<std::uint32_t>(addr::kPlayerCharacterGlobal) = 0;
  *At<std::uint32_t>(addr::kServerTimeHolderGlobal) = addr::kServerTimeHolder;
  // The server-time text starts out empty.
  *At<char>(addr::kServerTimeHolder + off::server_time_holder::kText) = '\0';
}

void SetNameplateShown(std::uint8_t shown) {
  State().nameplate_shown = shown;
}

void SetMeasuredSize(const std::string& text, std::int32_t width, std::int32_t height) {
  State().measured_sizes[text] = {width, height};
}

// Only queues the text for ServerTimeUpdate; a second call before that update replaces the first.
void SetPendingServerTimeText(const std::string& text) {
  State().pending_server_time = text;
  State().server_time_pending = true;
}

// Writes at once through the holder global, which must already be set, and leaves a queued text
// pending, so the next update still overwrites this one.
void SetServerTimeTextNow(const std::string& text) {
  char* holder = *At<char*>(addr::kServerTimeHolderGlobal);
  const std::size_t capacity = off::server_time_holder::kTextCapacity;
  // One byte is kept for the terminator, which the copy below includes through size() + 1.
  const std::string cut = text.substr(0, capacity - 1);
  std::memcpy(holder + off::server_time_holder::kText, cut.c_str(), cut.size() + 1);
}

void SetLabelLookupResult(std::uint8_t result) {
  State().label_lookup_result = result;
}

void SetPlayerCharacter(void* character) {
  *At<std::uint32_t>(addr::kPlayerCharacterGlobal) = Word(character);
}

void SetHostileAnswer(std::uint8_t hostile) {
  State().hostile_answer = hostile;
}

void SetEnterMapResult(std::int32_t result) {
  State().enter_map_result = result;
}

// Repeats the sum LoadPicture forms, so the value can be worked out before picture n is loaded.
std::uint32_t LoadedPictureValue(unsigned n) {
  return kPictureWord0 + kPictureWord1Base + n;
}

std::string LoadedPicturePath(unsigned n) {
  const auto& pictures = State().pictures;
  return n < pictures.size() ? pictures[n].path : std::string();
}

void SetRemoveCharacterResult(std::uint32_t result) {
  State().remove_character_result = result;
}

namespace {

// What the processor's truncating conversion gives: the value toward zero, and 0x80000000 for
// NaN and values out of range (C++ leaves those undefined).
std::uint32_t TruncateToInt32(float value) {
  // The negated test also catches NaN, for which both comparisons are false. The lower bound is
  // the next float below -2147483648, so that value itself still converts.
  if (!(value > -2147483904.0f && value < 2147483648.0f)) return 0x80000000u;
  // Going through the signed type keeps negative values: -1.7 becomes -1, stored as 0xFFFFFFFF.
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
}

}  // namespace

// The sums wrap as the host's 32-bit arithmetic does.
void ProjectPoint(float x, float y, float z, std::int32_t* sx, std::int32_t* sy) {
  *sx = static_cast<std::int32_t>(static_cast<std::uint32_t>(kScreenOriginX) + TruncateToInt32(x));
  *sy = static_cast<std::int32_t>(static_cast<std::uint32_t>(kScreenOriginY) + TruncateToInt32(y) -
                                  TruncateToInt32(z));
}

void SetHostTitle(std::uint32_t item_id, const std::string& text, std::uint32_t colour) {
  State().titles[item_id] = {text, colour};
}

}  // namespace hostsim
