// One run of a scenario: what it owns while the statements execute. Private to modsim: the
// run's lifecycle and log are in runner.cpp, what each statement does in steps.cpp.
#pragma once

#include <loader/loader.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "event_format.h"
#include "renderer.h"
#include "runner.h"
#include "scenario.h"

namespace modsim {

class Run {
 public:
  Run(const Scenario& scenario, const RunOptions& options, std::ostream& log)
      : scenario_(scenario), options_(options), log_(log) {}

  RunResult Execute(std::unique_ptr<Renderer>* rendered);

 private:
  bool Step(const Statement& s);
  bool Fail(const Statement& s, const std::string& message);
  void FlushEvents();
  void Name(const void* record, const std::string& name) {
    names_[static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(record))] = name;
  }
  void* Record(const std::string& handle) const { return records_.at(handle); }

  bool StartMods(const Statement& s);
  void CreateCharacter(const Statement& s);
  void CreateForm(const Statement& s);
  void CreateElement(const Statement& s);
  bool WritePng(const Statement& s);

  const Scenario& scenario_;
  const RunOptions& options_;
  std::ostream& log_;
  RunResult result_;
  std::unique_ptr<Renderer> renderer_;
  std::string settings_dir_;
  std::map<std::string, std::unique_ptr<loader::Mod>> mods_;
  std::vector<std::string> start_order_;
  std::map<std::string, void*> records_;  // scenario name -> record
  std::map<std::string, void*> plates_;   // character name -> its Nameplate
  RecordNames names_;
  std::size_t events_shown_ = 0;
  std::size_t shell_opens_shown_ = 0;
  unsigned messages_ = 0;
};

}  // namespace modsim
