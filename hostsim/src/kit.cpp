// The table of routines laid out for mods made with scripts/new-mod.
#include "hostsim/kit.h"

#include "hostsim/addresses.h"

namespace hostsim {

const std::vector<KitRoutine>& KitRoutines() {
  static const std::vector<KitRoutine> routines = {
      // new-mod: kit routines above this line
  };
  return routines;
}

const KitRoutine* KitRoutineOf(const std::string& mod) {
  for (const KitRoutine& routine : KitRoutines()) {
    if (mod == routine.mod) return &routine;
  }
  return nullptr;
}

std::uint32_t KitAnswer(std::uint32_t receiver, const std::vector<std::uint32_t>& args) {
  std::uint32_t answer = 0x5EED0000u ^ receiver;
  for (std::size_t i = 0; i < args.size(); ++i) answer = answer * 31u + args[i] + 1u;
  return answer;
}

std::uint32_t CallKitRoutine(const KitRoutine& routine, std::uint32_t self,
                             const std::vector<std::uint32_t>& args) {
  std::vector<std::uint32_t> words(routine.arg_count, 0);
  for (std::size_t i = 0; i < words.size() && i < args.size(); ++i) words[i] = args[i];
  const std::uint32_t receiver = routine.convention == Convention::kThiscall ? self : 0;
  return ProbeCall(routine.address, routine.convention, receiver, words).eax;
}

}  // namespace hostsim
