// The words routines of the routine table, and the game's call of one.
#include "hostsim/kit.h"

namespace hostsim {

// Filters the routine table once, on first use, looks rows up by mod, and calls them through the
// probe; the list then stays unchanged, so pointers into it remain valid.
const std::vector<RoutineRow>& KitRoutines() {
  static const std::vector<RoutineRow> routines = [] {
    std::vector<RoutineRow> words;
    for (const RoutineRow& row : kRoutineRows) {
      if (row.driver == Driver::kWords) words.push_back(row);
    }
    return words;
  }();
  return routines;
}

// The first match in table order wins.
const RoutineRow* KitRoutineOf(const std::string& mod) {
  for (const RoutineRow& routine : KitRoutines()) {
    if (mod == routine.mod) return &routine;
  }
  return nullptr;
}

std::uint32_t KitAnswer(std::uint32_t receiver, const std::vector<std::uint32_t>& args) {
  std::uint32_t answer = 0x5EED0000u ^ receiver;
  // Multiplying by odd 31 loses no bits modulo 2^32, so changing any single word changes the
  // answer; from 0, args {0,0} give 1, then 32.
  for (std::size_t i = 0; i < args.size(); ++i) answer = answer * 31u + args[i] + 1u;
  return answer;
}

std::uint32_t CallKitRoutine(const RoutineRow& routine, std::uint32_t self,
                             const std::vector<std::uint32_t>& args) {
  std::vector<std::uint32_t> words(routine.arg_words, 0);
  // Sized by the routine, not the caller: with two words, {7} becomes {7,0} and {7,8,9} becomes
  // {7,8}.
  for (std::size_t i = 0; i < words.size() && i < args.size(); ++i) words[i] = args[i];
  const std::uint32_t receiver = routine.convention == Convention::kThiscall ? self : 0;
  return ProbeCall(routine.address, routine.convention, receiver, words).eax;
}

}  // namespace hostsim
