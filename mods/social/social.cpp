// mod_social: interface controls named in the settings file open their link in the system's
// handler (for a web address, the browser) instead of doing their own action.
#include <cstdint>
#include <string>

#include "host/shared.h"
#include "host_social.h"
#include "link_table.h"
#include "modframe/frame.h"
#include "modframe/winapi.h"

namespace {

social_mod::LinkTable g_linkTable;
std::string g_foldedName;  // the folded copy of each clicked control's name, reused

social_host::HandleControlClickFn g_handleControlClick =
    host::RoutineAt<social_host::HandleControlClickFn>(social_host::kHandleControlClick);

void ReadLinkTable(const char* path) {
  g_linkTable = social_mod::ReadLinkTable(path);
  g_foldedName.reserve(g_linkTable.longest_name);  // so that no click allocates
}

void HOST_CDECL ControlClickHook(void* control, std::uint32_t a, std::uint32_t b, std::uint32_t c,
                                 std::uint32_t d) {
  if (control == nullptr) {
    g_handleControlClick(control, a, b, c, d);
    return;
  }
  const std::string* link =
      social_mod::FindLink(g_linkTable, host::Text(control, host::ui::kName), g_foldedName);
  if (link == nullptr) {
    g_handleControlClick(control, a, b, c, d);
    return;
  }
  // The link is opened as the user wrote it: that is the feature. The control's own action
  // does not run, whatever the shell makes of the link.
  ShellExecuteA(nullptr, "open", link->c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

const modframe::Hook kHooks[] = {
    modframe::MakeHook(&g_handleControlClick, &ControlClickHook),
};

}  // namespace

const modframe::ModDefinition modframe::kThisMod = modframe::DefineMod(
    social_mod::kModName, "1.0", "Tarnel", &ReadLinkTable, social_mod::kSettingsPathRule, kHooks);
