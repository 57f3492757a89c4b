// What the mod_power tests share: the mod started in the simulated host on a settings folder,
// power messages sent the way the server's arrive, and nameplates drawn the way the host draws.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <hostsim/hostsim.h>
#include <modtest/modtest.h>

namespace power_test {

inline constexpr char kModName[] = "vornik.mod.power";

// Where the host keeps what mod_power reaches (the test's own copy of the host's numbers).
inline constexpr std::uintptr_t kServerMessageHandler = 0x510D80;
inline constexpr std::uintptr_t kRemoveCharacter = 0x502B00;
inline constexpr std::uintptr_t kDrawNameplate = 0x470690;
inline constexpr std::uintptr_t kProjectToScreenCell = 0x600658;
inline constexpr std::uintptr_t kMeasureTextCell = 0x600710;

class PowerTest : public modtest::HostTest {
 protected:
  // Starts the mod on a settings file holding exactly `content`.
  loader::Mod& StartWithSettings(const std::string& content);
  // Starts the mod on a folder without its settings file.
  loader::Mod& StartWithoutSettings();

  modtest::SettingsFolder settings_;
};

// A server message whose handler reads two fields of its own and leaves id, power and colour
// (and whatever else is given) for the mod. Handled through the host address.
void* SendValues(const std::vector<std::uint32_t>& following, std::uint32_t a = 0x11,
                 std::uint32_t b = 0x22);
void SendPower(std::int32_t id, std::int32_t power, std::uint32_t colour = 0xFF00FF00);

// A player character that raises its label by nothing beyond the base: not its own group,
// no group at 1252, flag bit 0x02 set, QueryCharacterFlag answering 0.
hostsim::CharacterSpec PlainPlayer(std::int32_t id);

// Draws a nameplate of `character` through the host address and returns the WriteText calls
// that followed the host's own drawing.
std::vector<hostsim::Event> DrawLabels(void* character, float x = 0.0f, float y = 0.0f,
                                       float z = 0.0f);
// The one label drawn for `character`; "(none)" when nothing was drawn, "(several)" when more.
std::string LabelText(void* character);

}  // namespace power_test
