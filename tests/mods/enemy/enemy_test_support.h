// Shared pieces of mod_enemy's tests through the simulated host.
#pragma once

#include <hostsim/hostsim.h>

#include <cstdint>
#include <string>

#include "modtest/modtest.h"

namespace enemy_test {

inline constexpr char kModName[] = "vornik.mod.enemy";
inline constexpr char kPicturePath[] = "texture\\mods\\vornik.mod.enemy\\warning.png";
inline constexpr std::uint32_t kEnemyColour = 0xFF112233;
inline constexpr std::uint32_t kFriendColour = 0xFF445566;
inline constexpr std::uint32_t kHostColour = 0xFFFFFFFF;  // what a new Nameplate holds
inline constexpr std::int32_t kWarningX = 100;
inline constexpr std::int32_t kWarningY = 7;

// Colours, warning position and the one active map "Arena".
inline constexpr char kBaseSettings[] =
    "enemy_color=FF112233\nfriend_color=FF445566\nwarning_x=100\nwarning_y=7\nmaps=Arena\n";

inline hostsim::CharacterSpec Character(std::int32_t id, std::int32_t group3228 = 0,
                                        std::int32_t group1252 = 0, std::int32_t group1320 = 0) {
  hostsim::CharacterSpec wanted;
  wanted.id = id;
  wanted.group3228 = group3228;
  wanted.group1252 = group1252;
  wanted.group1320 = group1320;
  return wanted;
}

inline void EnterMap(const std::string& name) {
  hostsim::game::EnterMap(hostsim::NewMapInfo(name));
}

// Draws the nameplate through the host address and returns the colour the host drew with.
inline std::uint32_t DrawnColour(void* nameplate) {
  const std::size_t before = hostsim::CountOf(hostsim::Routine::kDrawNameplate);
  hostsim::game::DrawNameplate(nameplate, 1.0f, 2.0f, 3.0f);
  const auto draws = hostsim::EventsOf(hostsim::Routine::kDrawNameplate);
  EXPECT_EQ(draws.size(), before + 1) << "the host draws every nameplate exactly once";
  return draws.empty() ? 0 : draws.back().read.at(0);
}

// Index of the first event of `routine` in the log, or the log's size when there is none.
inline std::size_t FirstIndexOf(hostsim::Routine routine) {
  const auto& events = hostsim::Events();
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (events[i].routine == routine) return i;
  }
  return events.size();
}

}  // namespace enemy_test
