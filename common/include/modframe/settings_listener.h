// What a settings reader tells about the decisions it makes, for a program that shows a player
// what the mods make of their files.
//
// Every reader takes its listener as a template argument. The mods pass NoListener, whose
// kListens is false: each report stands under `if constexpr (Listener::kListens)`, so a mod's
// reader holds no trace of them. A program that listens derives from SettingsListener.
#pragma once

#include <cstddef>
#include <string_view>

#include "modframe/settings_file.h"

namespace modframe {

// What a reader did with a line or a value.
enum class ReadingKind : unsigned char {
  kBlank,        // nothing but whitespace: skipped
  kComment,      // the comment marker first: skipped
  kCommentCut,   // the comment marker further on: the line is read up to it (`count`)
  kNoSeparator,  // no "=": skipped
  kEmptyKey,     // "=" first: skipped
  kEmptyValue,   // nothing after "=": skipped, the key keeps its value
  kUnknownKey,   // the key is in no table entry: skipped
  kOverride,     // the key was set before, on line `earlier`: this line wins
  kSet,          // the key took the value; `value_reading` says how it read
  kBound,        // a name=link line: the name (folded) is bound to the link
  kFirstLine,    // a one-line file: this line is the whole setting
  kLaterLines,   // a one-line file: lines after the first are never read (`count` of them)
  kTrimmed,      // blanks cut from the ends of the line
  kCutAtLimit,   // a text cut at the reader's limit: `count` characters are kept
};

// How a value read.
enum class ValueReading : unsigned char {
  kWhole,      // as written
  kSwitchOn,   // a switch word that switches on
  kSwitchOff,  // any other text: off
  kNoDigit,    // a number without a digit: 0
  kStopped,    // a number that stops at character `count`, with more after it: 0
  kTooLarge,   // a number above 32 bits: 0
};

struct Reading {
  ReadingKind kind = ReadingKind::kBlank;
  std::size_t line = 0;    // numbered from 1
  std::string_view text;   // the line as the reader sees it (whitespace and comment gone)
  std::string_view key;    // the key or name
  std::string_view value;  // the value or link as written
  int key_index = -1;      // the key's place in the reader's key table
  ValueReading value_reading = ValueReading::kWhole;
  std::size_t count = 0;    // kCommentCut, kStopped, kCutAtLimit, kLaterLines: see there
  std::size_t earlier = 0;  // kOverride: the line overridden
};

// A program's listener: told how the file opened, every line, a Ctrl-Z (SettingsFileObserver),
// and every decision the reader makes.
class SettingsListener : public SettingsFileObserver {
 public:
  static constexpr bool kListens = true;
  virtual void Tell(const Reading& reading) = 0;
  SettingsFileObserver* file_observer() { return this; }

 protected:
  ~SettingsListener() = default;
};

// The mods' listener: hears nothing, costs nothing.
struct NoListener {
  static constexpr bool kListens = false;
  void Tell(const Reading&) {}
  SettingsFileObserver* file_observer() { return nullptr; }
};

}  // namespace modframe
