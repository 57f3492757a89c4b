// Formatting one host event with named records.
#include "event_format.h"

#include <hostsim/addresses.h>

#include <cstdio>
#include <cstring>

namespace modsim {
namespace {

// Names are tried before the address range, so a named record inside that range still prints as
// its name. Zero never reaches the lookup.
std::string Pointer(std::uint32_t word, const RecordNames& names) {
  if (word == 0) return "0";
  const auto found = names.find(word);
  if (found != names.end()) return "&" + found->second;
  if (word >= hostsim::kRangeBegin && word < hostsim::kRangeEnd) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(word));
    return text;
  }
  return "*";
}

// The layout letter decides the reading: 0xFFFFFFFF prints as -1 under 'i' and as 0xffffffff under
// 'x' or a letter without a case here.
std::string Word(char how, std::uint32_t word, const RecordNames& names) {
  char text[32];
  switch (how) {
    case 'p':
      return Pointer(word, names);
    case 'i':
      return std::to_string(static_cast<std::int32_t>(word));
    case 'f': {
      float value;
      // Reinterprets the bits, where a cast would convert the integer: 0x3F800000 prints as 1.
      std::memcpy(&value, &word, sizeof value);
      std::snprintf(text, sizeof text, "%g", value);
      return text;
    }
    default:
      std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(word));
      return text;
  }
}

std::string Words(const char* layout, const std::vector<std::uint32_t>& words,
                  const RecordNames& names) {
  const std::size_t letters = std::strlen(layout);
  std::string out = "[";
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i) out += ",";
    // The last letter repeats for surplus words: layout "pi" reads four words as p, i, i, i. An
    // empty layout means hexadecimal and must be tested first, since letters - 1 would wrap.
    const char how = letters == 0 ? 'x' : layout[i < letters ? i : letters - 1];
    out += Word(how, words[i], names);
  }
  return out + "]";
}

}  // namespace

// The args list is printed even when empty, as "[]"; receiver, text and read words appear only
// when present.
std::string FormatEvent(const hostsim::Event& event, const RecordNames& names) {
  // How each word reads: the routine's row of hostsim/routines.table.
  const hostsim::RoutineRow& row = hostsim::RowOf(event.routine);
  std::string line = hostsim::RoutineName(event.routine);
  if (event.receiver) line += " this=" + Pointer(event.receiver, names);
  line += " args=" + Words(row.arg_layout, event.args, names);
  if (!event.text.empty()) line += " text=\"" + event.text + "\"";
  if (!event.read.empty()) line += " read=" + Words(row.read_layout, event.read, names);
  return line;
}

}  // namespace modsim
