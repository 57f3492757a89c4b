// Running a scenario against the simulated host.
#include "runner.h"

#include <hostsim/hostsim.h>
#include <loader/loader.h>

#include <cstdio>
#include <filesystem>
#include <ostream>

#include "run.h"

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

namespace modsim {
namespace {

namespace fs = std::filesystem;
namespace hs = hostsim;

constexpr int kDefaultWidth = 800;
constexpr int kDefaultHeight = 600;

// The probe hook is a plain function with no Run to reach, so its log and count live at file
// level. Execute sets both before the first statement, and only one run may be under way at a time
// because they are shared.
std::ostream* probe_log = nullptr;
unsigned probe_failures = 0;

void ReportProbeFailure(const hs::ProbeFailure& failure) {
  ++probe_failures;
  if (probe_log) {
    char address[16];
    std::snprintf(address, sizeof address, "0x%lx", static_cast<unsigned long>(failure.target));
    *probe_log << "!! stack probe: the call of host " << address
               << " broke its calling convention: " << failure.what << "\n";
  }
}

std::string ModFile(const std::string& dir, const std::string& short_name) {
#ifdef _WIN32
  return dir + "\\mod_" + short_name + ".dll";
#else
  return dir + "/mod_" + short_name + ".so";
#endif
}

// Each entry redirects one import of a mod, by DLL and function name, to the simulator's own
// function. FlushEvents later logs the links that arrive this way.
std::vector<loader::ImportOverride> HostImportOverrides() {
  return {
      {"KERNEL32.dll", "GetTickCount64", reinterpret_cast<const void*>(&hs::SimGetTickCount64)},
      {"SHELL32.dll", "ShellExecuteA", reinterpret_cast<const void*>(&hs::SimShellExecuteA)},
  };
}

}  // namespace

// Returns false so that a step can end with 'return Fail(...)', which stops Execute at that line.
bool Run::Fail(const Statement& s, const std::string& message) {
  result_.error = {scenario_.file, s.line, message};
  return false;
}

// The two counters remember how far the log has got, so each call prints only what is new. With 5
// events and events_shown_ at 3, it prints indexes 3 and 4 and leaves the counter at 5. The lists
// must not shrink during a run.
void Run::FlushEvents() {
  const auto& events = hs::Events();
  for (; events_shown_ < events.size(); ++events_shown_) {
    log_ << "  " << FormatEvent(events[events_shown_], names_) << "\n";
  }
  for (const std::string& note : renderer_->TakeNotes()) log_ << "  modsim: " << note << "\n";
  const auto& opens = hs::ShellOpens();
  for (; shell_opens_shown_ < opens.size(); ++shell_opens_shown_) {
    const hs::ShellOpen& open = opens[shell_opens_shown_];
    log_ << "  modsim: shell asked to " << open.verb << " \"" << open.file << "\" (show "
         << open.show_command << ")\n";
  }
}

bool Run::StartMods(const Statement& s) {
  const std::string dir = options_.mods_dir.empty() ? ExecutableDir() : options_.mods_dir;
  for (const std::string& short_name : s.words) {
    std::string error;
    auto mod = loader::Mod::Load(ModFile(dir, short_name), HostImportOverrides(), &error);
    // Mods of the same line that did start are already in start_order_, so Execute still stops
    // them after this failure.
    if (!mod) return Fail(s, "cannot load mod '" + short_name + "': " + error);
    const loader::ModIdentity& identity = mod->Identify();
    mod->Start(settings_dir_);
    log_ << "  modsim: started " << identity.name << " " << identity.version << " by "
         << identity.author << "\n";
    // Flushing inside the loop puts the events of this mod's start right below its own line,
    // before the next mod is loaded.
    FlushEvents();
    mods_[short_name] = std::move(mod);
    start_order_.push_back(short_name);
  }
  return true;
}

RunResult Run::Execute(std::unique_ptr<Renderer>* rendered) {
  Font font;
  if (!font.Load(options_.font_file)) {
    result_.error = {scenario_.file, 0, "cannot read the font '" + options_.font_file + "'"};
    return result_;
  }
  std::error_code ignored;
  // A given settings folder belongs to the player: it is only ever read.
  const bool own_settings = options_.settings_dir.empty();
  if (!own_settings) {
    if (!fs::is_directory(options_.settings_dir, ignored)) {
      result_.error = {scenario_.file, 0,
                       "cannot read the settings folder '" + options_.settings_dir + "'"};
      return result_;
    }
    for (const Statement& statement : scenario_.statements) {
      if (statement.keyword == "settings") {
        result_.error = {scenario_.file, statement.line,
                         "'settings' lines cannot be used with a given settings folder"};
        return result_;
      }
    }
  }
  renderer_ = std::make_unique<Renderer>(kDefaultWidth, kDefaultHeight, std::move(font));
  static unsigned run_counter = 0;
  fs::path work;
  if (own_settings) {
    // The process id keeps parallel processes apart and the counter keeps runs within one process
    // apart: the first such run of process 4321 uses modsim-4321-1. The folder, a given work_dir
    // too, is cleared here and removed after the run.
    work = options_.work_dir.empty()
               ? fs::temp_directory_path() /
                     ("modsim-" + std::to_string(getpid()) + "-" + std::to_string(++run_counter))
               : fs::path(options_.work_dir);
    fs::remove_all(work, ignored);
    fs::create_directories(work / "settings", ignored);
    settings_dir_ = (work / "settings").string();
  } else {
    settings_dir_ = options_.settings_dir;
  }

  hs::LayOut();
  hs::Reset();
  hs::SetGameFolder(options_.game_folder.empty() ? "." : options_.game_folder);
  // The host gets a bare pointer, so the sink must be unset before renderer_ is handed over or
  // destroyed.
  hs::SetFrameSink(renderer_.get());
  probe_log = &log_;
  probe_failures = 0;
  hs::SetProbeFailureHook(&ReportProbeFailure);

  log_ << "# modsim run of " << fs::path(scenario_.file).filename().string() << "\n";
  result_.ok = true;
  for (const Statement& statement : scenario_.statements) {
    log_ << "== " << statement.line << ": " << statement.source << "\n";
    if (!Step(statement)) {
      result_.ok = false;
      break;
    }
    FlushEvents();
  }
  // Stopped in the order they were started, then unloaded.
  for (const std::string& name : start_order_) {
    // A mod that is no longer started is passed over. The sink and the probe hook stay set until
    // the mods are unloaded, so calls made while stopping still reach them.
    if (mods_.at(name)->started()) mods_.at(name)->Stop();
  }
  mods_.clear();
  hs::SetFrameSink(nullptr);
  hs::SetProbeFailureHook(nullptr);
  probe_log = nullptr;
  hs::Reset();
  if (own_settings) fs::remove_all(work, ignored);
  result_.probe_failures = probe_failures;
  // Probe failures fail a run whose statements all passed. When a statement failed, its own error
  // is kept and the count is found only in probe_failures.
  if (result_.ok && probe_failures) {
    result_.ok = false;
    result_.error = {scenario_.file, 0, std::to_string(probe_failures) + " stack-probe failure(s)"};
  }
  if (rendered) *rendered = std::move(renderer_);
  return result_;
}

RunResult RunScenario(const Scenario& scenario, const RunOptions& options, std::ostream& log,
                      std::unique_ptr<Renderer>* rendered) {
  Run run(scenario, options, log);
  return run.Execute(rendered);
}

}  // namespace modsim
