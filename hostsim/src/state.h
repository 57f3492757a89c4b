// The simulator's module state: registries, test-controlled answers and owned records. One
// object, rebuilt by Reset.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hostsim/frame_sink.h"
#include "hostsim/probe.h"
#include "hostsim/winapi_sim.h"

namespace hostsim {

struct LoadedPicture {
  std::string path;
  std::uint32_t value;
};

struct HostState {
  // Records built by the tests (freed by Reset).
  std::vector<std::unique_ptr<std::uint8_t[]>> blocks;

  // Registries the host's lookups search.
  std::map<std::uint32_t, void*> items;                               // FindItemRecord
  std::map<std::uint32_t, void*> item_params;                         // FindItemParamRecord
  std::map<std::int32_t, void*> characters;                           // FindCharacterById
  std::map<std::string, void*> forms;                                 // FindForm
  std::map<const void*, std::map<std::string, void*>> form_elements;  // FindFormElement

  // Test-controlled answers.
  std::uint8_t nameplate_shown = 1;
  std::map<std::string, std::pair<std::int32_t, std::int32_t>> measured_sizes;
  bool server_time_pending = false;
  std::string pending_server_time;
  std::uint8_t label_lookup_result = 1;
  std::uint8_t hostile_answer = 0;
  std::int32_t enter_map_result = 1;
  std::uint32_t remove_character_result = 0x00C0FFEE;
  std::map<std::uint32_t, std::pair<std::string, std::uint32_t>> titles;
  std::vector<LoadedPicture> pictures;

  // Windows calls.
  std::uint64_t ticks = 0;
  unsigned tick_reads = 0;
  std::vector<ShellOpen> shell_opens;

  unsigned probe_failures = 0;

  // What a frame sink is told besides the records (see hostsim/frame_sink.h).
  std::map<const void*, std::string> character_names;
  struct PlacedForm {
    const void* form;
    std::string title;
    Placement place;
    std::vector<std::pair<const void*, Placement>> elements;
  };
  std::vector<PlacedForm> placed_forms;  // in placing order
};

HostState& State();
void ResetState();

// Writes the globals and objects of the data part to their laid-out values.
void WriteGlobals();

}  // namespace hostsim
