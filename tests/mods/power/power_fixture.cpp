/*
 * Drives the mod through the simulated host and reads the outcome back from the host's event log.
 * Settings are written to the folder before the mod starts on it, values travel in a message
 * through the host's own handler, and a nameplate draw then yields the labels. Tests follow that
 * order: start, send, draw.
 */
#include "power_fixture.h"

namespace power_test {

loader::Mod& PowerTest::StartWithSettings(const std::string& content) {
  settings_.Write(kModName, content);
  return StartMod("power", settings_.dir());
}

loader::Mod& PowerTest::StartWithoutSettings() {
  return StartMod("power", settings_.dir());
}

void* SendValues(const std::vector<std::uint32_t>& following, std::uint32_t a, std::uint32_t b) {
  void* message = hostsim::NewServerMessage({0xAAAA0001, 0xAAAA0002}, following);
  hostsim::game::ServerMessageHandler(message, a, b);
  return message;
}

// Signed values keep their bits in the message: a power of -3 travels as the word 0xFFFFFFFD.
void SendPower(std::int32_t id, std::int32_t power, std::uint32_t colour) {
  SendValues({static_cast<std::uint32_t>(id), static_cast<std::uint32_t>(power), colour});
}

hostsim::CharacterSpec PlainPlayer(std::int32_t id) {
  hostsim::CharacterSpec wanted;
  wanted.id = id;
  wanted.kind = 1;
  wanted.group3228 = 0;
  wanted.group1252 = 0;
  wanted.flags = 0x02;
  wanted.query_flag = 0;
  return wanted;
}

std::vector<hostsim::Event> DrawLabels(void* character, float x, float y, float z) {
  void* nameplate = hostsim::NewNameplate(character);
  // Drops what the setup logged, so the count at the end covers this one draw.
  hostsim::ClearEvents();
  hostsim::game::DrawNameplate(nameplate, x, y, z);
  std::vector<hostsim::Event> labels;
  bool host_drew = false;
  for (const hostsim::Event& event : hostsim::Events()) {
    if (event.routine == hostsim::Routine::kDrawNameplate) host_drew = true;
    if (event.routine == hostsim::Routine::kWriteText) {
      // A failed expectation does not stop the loop, so the misplaced label is still returned.
      EXPECT_TRUE(host_drew) << "a label drawn before the host's nameplate";
      labels.push_back(event);
    }
  }
  EXPECT_EQ(hostsim::CountOf(hostsim::Routine::kDrawNameplate), 1u);
  return labels;
}

std::string LabelText(void* character) {
  const std::vector<hostsim::Event> labels = DrawLabels(character);
  if (labels.empty()) return "(none)";
  if (labels.size() > 1) return "(several)";
  return labels[0].text;
}

}  // namespace power_test
