// Formatting one host event with named records.
#include "event_format.h"

#include <hostsim/addresses.h>

#include <cstdio>
#include <cstring>

namespace modsim {
namespace {

using hostsim::Routine;

// How each word of an event reads: p pointer, i signed integer, x hexadecimal, f float bits.
// The last letter stands for any further words.
struct Layout {
  const char* args;
  const char* read;
};

Layout LayoutOf(Routine routine) {
  switch (routine) {
    case Routine::kDrawNameplate:
      return {"p", "xpfffi"};
    case Routine::kFindItemRecord:
      return {"i", "p"};
    case Routine::kWriteText:
      return {"piixx", ""};
    case Routine::kWriteTextPlain:
      return {"piix", ""};
    case Routine::kMeasureText:
      return {"ppf", "i"};
    case Routine::kDrawPicture:
      return {"iix", ""};
    case Routine::kFillRectangle:
      return {"iiiix", ""};
    case Routine::kServerTimeUpdate:
      return {"x", ""};
    case Routine::kLabelLookup:
      return {"", "i"};
    case Routine::kClockUpdate:
      return {"i", ""};
    case Routine::kFindForm:
    case Routine::kFindFormElement:
      return {"p", "p"};
    case Routine::kSetLabelCaption:
      return {"p", ""};
    case Routine::kEnterMap:
      return {"p", "i"};
    case Routine::kRenderFrame:
      return {"", ""};
    case Routine::kIsHostile:
      return {"xpp", "i"};
    case Routine::kSetCharacterCircle:
      return {"i", "x"};
    case Routine::kInitPicture:
      return {"x", ""};
    case Routine::kLoadPicture:
      return {"piix", "x"};
    case Routine::kServerMessageHandler:
      return {"pxx", "x"};
    case Routine::kReadMessageInt32:
      return {"", "xi"};
    case Routine::kRemoveCharacter:
      return {"ix", "xi"};
    case Routine::kFindCharacterById:
      return {"i", "p"};
    case Routine::kQueryCharacterFlag:
      return {"", "i"};
    case Routine::kProjectToScreen:
      return {"fffpp", "i"};
    case Routine::kHandleControlClick:
      return {"px", ""};
    case Routine::kDrawSkillCooldown:
      return {"i", "f"};
    case Routine::kDrawUiCell:
      return {"i", "p"};
    case Routine::kDrawItemIcon:
    case Routine::kDrawItemIconInBox:
      return {"i", "i"};
    case Routine::kFindItemParamRecord:
      return {"xi", "p"};
    case Routine::kGetTitleText:
      return {"ipp", "xi"};
      // new-mod: routines shown as words above this line
  }
  return {"x", "x"};
}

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

std::string Word(char how, std::uint32_t word, const RecordNames& names) {
  char text[32];
  switch (how) {
    case 'p':
      return Pointer(word, names);
    case 'i':
      return std::to_string(static_cast<std::int32_t>(word));
    case 'f': {
      float value;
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
    const char how = letters == 0 ? 'x' : layout[i < letters ? i : letters - 1];
    out += Word(how, words[i], names);
  }
  return out + "]";
}

}  // namespace

std::string FormatEvent(const hostsim::Event& event, const RecordNames& names) {
  const Layout layout = LayoutOf(event.routine);
  std::string line = hostsim::RoutineName(event.routine);
  if (event.receiver) line += " this=" + Pointer(event.receiver, names);
  line += " args=" + Words(layout.args, event.args, names);
  if (!event.text.empty()) line += " text=\"" + event.text + "\"";
  if (!event.read.empty()) line += " read=" + Words(layout.read, event.read, names);
  return line;
}

}  // namespace modsim
