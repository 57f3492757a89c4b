// A test-only second mod on DrawNameplate: it writes its own name colour into every
// Nameplate and calls through its HookSlot, as mod_title does, so the order in which two mods
// were started decides which colour the host draws with.
#include <cstdint>

#include "host/shared.h"
#include "modframe/frame.h"

namespace {

constexpr std::uint32_t kProbeColour = 0xFF0000AA;  // see chain_test.cpp

host::DrawNameplateFn g_drawNameplate =
    host::RoutineAt<host::DrawNameplateFn>(host::kDrawNameplate);

void HOST_THISCALL ProbeNameplateHook(void* nameplate, const float* position) {
  host::Write(nameplate, host::nameplate::kNameColour, kProbeColour);
  g_drawNameplate(nameplate, position);
}

const modframe::Hook kHooks[] = {
    modframe::MakeHook(&g_drawNameplate, &ProbeNameplateHook),
};

}  // namespace

const modframe::ModDefinition modframe::kThisMod =
    modframe::DefineMod("vornik.test.colour_probe", "1.0", "Tarnel", nullptr,
                        modframe::SettingsPathRule::kMustFit, kHooks);
