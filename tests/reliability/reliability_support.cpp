/*
 * Writes and deletes files for the reliability suites, reads the switch for long runs, and drives
 * four mods through the simulated host to return what each one shows. Each of those four probes
 * builds its own host records, calls the game routines, then reads the outcome from the
 * simulator's events, captions or shell opens. They hand back a text or a colour and leave the
 * judging to the caller. None of them clears the event log first, so what they count includes
 * everything recorded since it was last cleared.
 */
#include "reliability_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <hostsim/hostsim.h>

namespace reliability {

namespace fs = std::filesystem;
namespace game = hostsim::game;
using hostsim::Routine;

void WriteFileAt(const std::string& path, const std::string& content) {
  const fs::path file(path);
  // An error here is dropped because a folder that could not be made also makes the open fail; the
  // stream then stays failed through write, and the check at the end throws.
  std::error_code ignored;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ignored);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

void RemoveFileAt(const std::string& path) {
  // With an error code passed in, remove does not throw on a file system error, and a file that is
  // already gone is no error at all.
  std::error_code ignored;
  fs::remove(fs::path(path), ignored);
}

std::string TemporaryFolder() {
  std::string folder = fs::temp_directory_path().string();
  while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return folder;
}

char Separator() {
  return static_cast<char>(fs::path::preferred_separator);
}

bool LongRun() {
  const char* value = std::getenv("MODS_LONG");
  // Just the exact text "1" counts: unset, empty or "true" all mean a run of the usual length.
  return value != nullptr && std::string(value) == "1";
}

std::string ClockCaption() {
  void* label = hostsim::NewElement("labClock", hostsim::NewForm("frmMinimap"));
  EXPECT_EQ(game::LabelLookup(), 1);
  hostsim::SetPendingServerTimeText("[02-23 14:05:33:0]");
  game::ServerTimeUpdate(0);
  game::ClockUpdate(5000);
  return hostsim::ElementCaption(label);
}

std::string DefaultClockText() {
  const std::time_t now = std::time(nullptr);
  char year[8];
  std::strftime(year, sizeof year, "%y", std::localtime(&now));
  // The captured text has a month and a day but no year, so the two digits come from the local
  // clock.
  return std::string("14:05:34 23.02.") + year;
}

std::uint32_t EnemyNameColour() {
  hostsim::CharacterSpec player;
  player.id = 1;
  hostsim::SetPlayerCharacter(hostsim::NewCharacter(player));
  hostsim::CharacterSpec enemy;
  enemy.id = 2;
  game::EnterMap(hostsim::NewMapInfo("arena"));
  game::DrawNameplate(hostsim::NewNameplate(hostsim::NewCharacter(enemy), 0xFFFFFFFF), 0, 0, 0);
  // Takes the latest drawing, so there must be at least one; at(0) throws if that drawing recorded
  // no colour.
  return hostsim::EventsOf(Routine::kDrawNameplate).back().read.at(0);
}

std::string PowerLabel() {
  game::ServerMessageHandler(hostsim::NewServerMessage({}, {77, 1234, 0xFF00FF00}));
  hostsim::CharacterSpec wanted;
  wanted.id = 77;
  game::DrawNameplate(hostsim::NewNameplate(hostsim::NewCharacter(wanted)), 1.0f, 2.0f, 3.0f);
  const auto texts = hostsim::EventsOf(Routine::kWriteText);
  if (texts.empty()) return "(no label)";
  if (texts.size() > 1) return "(" + std::to_string(texts.size()) + " labels)";
  return texts[0].text;
}

std::string SocialLink() {
  game::HandleControlClick(hostsim::NewElement("btnA"));
  const auto& opens = hostsim::ShellOpens();
  if (opens.size() > 1) return "(" + std::to_string(opens.size()) + " opens)";
  if (opens.size() == 1) return opens[0].file;
  return hostsim::CountOf(Routine::kHandleControlClick) == 1 ? "(host)" : "(nothing)";
}

}  // namespace reliability
