// The simulator's event log: every host routine it implements records one Event per call,
// with the receiving object, the arguments as passed and what it read from host records at
// that moment. Tests assert on it; a renderer can replay the drawing events.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hostsim/routine_table.h"

namespace hostsim {

// The routine's name as the log prints it, e.g. "DrawNameplate".
const char* RoutineName(Routine routine);

// One call of a host routine. `receiver` is the object of a member routine (0 for a plain
// one); `args` are the argument words as passed (floats as their bits, an 8-byte value as two
// words, low first); `text` is the text the routine was given or produced; `read` is what it
// read from records, or answered, at that moment:
//
//   DrawNameplate (Nameplate)       args position ptr; read name colour @56, character @40,
//                                   x, y, z (float bits), value written @73
//   FindItemRecord                  args item id; read record or 0
//   WriteText (TextRenderer)        args text, x, y, colour, second colour; text
//   WriteTextPlain (TextRenderer)   args text, x, y, colour; text
//   MeasureText (font)              args text, size ptr, scale bits; text; read width and
//                                   height written, size[0] and size[1] as found
//   DrawPicture (OverlayRenderer)   args x, y, picture; text the path loaded for that value
//   FillRectangle (OverlayRenderer) args left, top, right, bottom, colour
//   ServerTimeUpdate                args argument; text the server-time text now current
//   LabelLookup (object)            read byte returned
//   ClockUpdate (object)            args t
//   FindForm (FormManager)          args name; text name; read form or 0
//   FindFormElement (UiForm)        args name; text name; read element or 0
//   SetLabelCaption (UiElement)     args caption; text caption
//   EnterMap                        args MapInfo ptr; text map name; read value returned
//   RenderFrame (object)            -
//   IsHostile (object)              args value, first, second; read byte returned
//   SetCharacterCircle (character)  args circle; read @1320 before, @1320 after (clobbered)
//   InitPicture (Picture)           args a, b
//   LoadPicture (Picture)           args path, 5 words, 8-byte value; text path;
//                                   read picture value (word0 + word1)
//   ServerMessageHandler            args message, a, b; read the message's own values
//   ReadMessageInt32 (message)      read value returned (0 past the end), its index
//   RemoveCharacter                 args id, v; read value returned, 1 if it was known
//   FindCharacterById (lookup)      args id; read record or 0
//   QueryCharacterFlag (character)  read byte returned
//   ProjectToScreen (view)          args x, y, z bits, sx ptr, sy ptr; read sx, sy written
//   HandleControlClick              args control, a, b, c, d; text the control's name
//   DrawSkillCooldown (cooldown)    args x, y; read float bits @32, @36
//   DrawUiCell (UiCell)             args x, y; text form name (if any); read owner @12,
//                                   form @owner+128
//   DrawItemIcon (ItemIcon)         args x, y; read item id @60
//   DrawItemIconInBox (ItemIcon)    args x, y, w, h; read item id @60
//   FindItemParamRecord             args value, second; read record or 0
//   GetTitleText                    args item id, buffer, colour ptr; text written;
//                                   read colour written, value returned
//   words routines (hostsim/routines.table): args the argument words; read the value
//                                   returned (hostsim/kit.h)
struct Event {
  Routine routine;
  std::uint32_t receiver = 0;
  std::vector<std::uint32_t> args;
  std::string text;
  std::vector<std::uint32_t> read;
  // Stack bytes between the innermost probe call of the recording thread and the recording
  // (0 outside a probe call). Fixed for one path of calls, it grows with every replacement
  // that runs in between, so a replacement entered twice in one call shows here. Not part of
  // Describe's line.
  std::uint32_t depth = 0;

  std::int32_t Int(std::size_t i) const { return static_cast<std::int32_t>(args.at(i)); }
  std::uint32_t Word(std::size_t i) const { return args.at(i); }
  float Float(std::size_t i) const;      // args[i] as a float32
  float ReadFloat(std::size_t i) const;  // read[i] as a float32
};

// Each thread records into a log of its own, so a second thread can call host routines while
// the first one loads, starts and stops mods; Reset and ClearEvents clear the calling thread's.
// All events of the calling thread since the last Reset, in call order.
const std::vector<Event>& Events();
// The events of one routine, in call order.
std::vector<Event> EventsOf(Routine routine);
// Number of events of one routine.
std::size_t CountOf(Routine routine);
// Forgets the events (Reset does this too).
void ClearEvents();

// One line per event, stable for golden logs, e.g.
// "WriteText this=0x66a730 args=[0x1234,10,20,0xffffffff,0xff000000] text=\"12:34\"".
std::string Describe(const Event& event);
std::string DescribeAll();

// Appends an event; used by the simulator's routines.
void Record(Event event);

}  // namespace hostsim
