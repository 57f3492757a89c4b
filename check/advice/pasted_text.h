// The first line of a one-text file (the clock's format, the power label) as a paste or
// another program left it: in a markdown code block, written key=value, with a stray brace
// after the placeholder, with "%%" for "%". Each warning names what is there and gives the
// line without exactly that.
#pragma once

#include <string>
#include <vector>

#include "advice.h"
#include "report.h"

namespace check {

// True for a line that opens or closes a markdown code block: "```", "```text".
bool IsCodeFence(const std::string& line);

// A one-text file's first lines as the player wrote them.
struct FirstLines {
  std::vector<std::string> lines;  // every line of the file, in the mods' text mode
  const char* own_mod;             // "vornik.mod.power"
  // What the mod shows for a first line ("Power: 1500"), and whether a text reads as the
  // file's own text (holds the placeholder, a conversion).
  std::string (*shows)(const std::string& line);
  bool (*is_text)(const std::string& text);
};

// Warns about a first line left by a paste: a code fence, the text in backticks of a code
// block, the text written "label=..." or a setting of another mod's file. True when it
// warned: the first line's other findings would repeat it.
bool WarnPastedFirstLine(const FirstLines& file, const OneTextFile& words, FileReport& report);

// `line` without the braces doubled around `placeholder` ("{{:power:}}", "{:power:}}"); empty
// when it has none.
std::string WithoutStrayBraces(const std::string& line, const char* placeholder);

// `line` with each "%%" as one "%", when every "%" in it is half of a "%%" pair; empty
// otherwise.
std::string WithPercentsUndoubled(const std::string& line);

// The first `most` lines of the file at `path`, in the mods' text mode.
std::vector<std::string> FileLines(const std::string& path, std::size_t most);

}  // namespace check
