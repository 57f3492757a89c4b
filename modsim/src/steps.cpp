// What each statement of a scenario does in the simulated host.
#include <hostsim/hostsim.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "run.h"

namespace modsim {
namespace {

namespace fs = std::filesystem;
namespace hs = hostsim;

// Carries out one parsed statement at a time in the simulated host: Run::Step picks a branch by
// keyword and either does the work there or hands it to a helper. Statements that declare a record
// store its pointer in records_ under their handle, and later statements look it up there, so a
// declaration has to run before its uses. Words and option lists are indexed without tests, which
// relies on the line having been checked against the statement table. Most results go to log_,
// with the host's events flushed around them.
constexpr std::uint32_t kOutlineBlack = 0xFF000000;
constexpr std::size_t kTitleBuffer = 16;  // GetTitleText's callers' buffers

}  // namespace

// One statement makes two objects, filed under the same handle in two maps: "nameplate" draws what
// plates_ holds, while "player", "hostile" and "remove" work on the character in records_.
void Run::CreateCharacter(const Statement& s) {
  const std::string& handle = s.words[0];
  hs::CharacterSpec wanted;
  wanted.id = static_cast<std::int32_t>(s.Int("id"));
  wanted.kind = static_cast<std::int32_t>(s.Int("kind", 1));
  wanted.group3228 = static_cast<std::int32_t>(s.Int("group3228"));
  wanted.group1252 = static_cast<std::int32_t>(s.Int("group1252"));
  wanted.group1320 = static_cast<std::int32_t>(s.Int("group1320"));
  wanted.rule_enabled = static_cast<std::int32_t>(s.Int("rule", 1));
  wanted.flags = static_cast<std::uint8_t>(s.Int("flags", 0x02));
  wanted.title_item = static_cast<std::uint16_t>(s.Int("title"));
  wanted.height = s.Float("height", 60.0f);
  wanted.query_flag = static_cast<std::uint8_t>(s.Int("query"));
  wanted.name = s.Has("name") ? s.Text("name") : handle;
  void* character = hs::NewCharacter(wanted);
  void* plate =
      hs::NewNameplate(character, static_cast<std::uint32_t>(s.Int("colour", 0xFFFFFFFF)));
  records_[handle] = character;
  plates_[handle] = plate;
  Name(character, handle);
  Name(plate, handle + ".plate");
  // The height source is an object of its own, reached through a pointer inside the character, so
  // it gets a name beside the character and its plate.
  Name(hs::Get<void*>(character, hs::off::character::kHeightSource), handle + ".height");
}

void Run::CreateForm(const Statement& s) {
  void* form = hs::NewForm(s.Text("name"));
  records_[s.words[0]] = form;
  Name(form, s.words[0]);
  // The form is already recorded and named here, so one without "at" can still be used by later
  // statements; it is just not placed, and its title and size are not looked at.
  if (!s.Has("at")) return;
  // Positions are read as floats and cut towards zero by the casts: 10.9 becomes 10.
  const std::vector<float> at = s.Floats("at");
  const std::vector<std::int64_t> size = s.Ints("size");
  hs::PlaceForm(form,
                {static_cast<std::int32_t>(at[0]), static_cast<std::int32_t>(at[1]),
                 static_cast<std::int32_t>(size[0]), static_cast<std::int32_t>(size[1])},
                s.Has("title") ? s.Text("title") : std::string());
}

void Run::CreateElement(const Statement& s) {
  void* form = s.Has("form") ? Record(s.Text("form")) : nullptr;
  void* element = hs::NewElement(s.Text("name"), form);
  records_[s.words[0]] = element;
  Name(element, s.words[0]);
  if (s.Has("caption")) {
    hs::SetText(element, hs::off::ui::kCaption, s.Text("caption"), hs::off::ui::kCaptionCapacity);
  }
  // Placing needs both a position and a form to place in. An element without a form ignores "at"
  // but keeps its caption, which is set above.
  if (!s.Has("at") || !form) return;
  const std::vector<float> at = s.Floats("at");
  const std::vector<std::int64_t> size = s.Ints("size");
  hs::PlaceElement(element, form,
                   {static_cast<std::int32_t>(at[0]), static_cast<std::int32_t>(at[1]),
                    static_cast<std::int32_t>(size[0]), static_cast<std::int32_t>(size[1])});
}

bool Run::WritePng(const Statement& s) {
  const fs::path target = options_.out_dir.empty()
                              ? fs::path(s.words[0])
                              : fs::path(options_.out_dir) / fs::path(s.words[0]);
  if (!renderer_->canvas().WritePng(target.string())) {
    return Fail(s, "cannot write the picture '" + target.string() + "'");
  }
  // The log names the picture as the scenario wrote it, without the output folder, so the line
  // reads the same wherever the run writes. The failure message above gives the full path instead.
  log_ << "  modsim: wrote " << s.words[0] << " (" << renderer_->canvas().width() << "x"
       << renderer_->canvas().height() << ")\n";
  return true;
}

// Returns false when a branch reports a failure, else true. A keyword that matches no branch also
// gives true and does nothing, so a statement added to the table needs its branch here too.
bool Run::Step(const Statement& s) {
  const std::string& k = s.keyword;
  if (k == "screen") {
    const std::string& text = s.words[0];
    // For "1280x720" the x is at 4: characters 0 to 3 give 1280, and those from 5 on give 720.
    const std::size_t x = text.find('x');
    renderer_->Resize(std::stoi(text.substr(0, x)), std::stoi(text.substr(x + 1)));
  } else if (k == "settings") {
    const std::string path = settings_dir_ + "\\" + SettingsNameOf(s.words[0]) + ".cfg";
    // Appending lets several "settings" statements build up one file line by line. Binary mode
    // keeps each line end a single byte on Windows.
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << s.words[1] << "\n";
    // A failed open leaves the stream in its failed state and the write then does nothing, so this
    // test catches that as well.
    if (!out) return Fail(s, "cannot write the settings file '" + path + "'");
  } else if (k == "start") {
    return StartMods(s);
  } else if (k == "stop") {
    // Mods stop in the order written, and the events of one are flushed before the next is
    // stopped.
    for (const std::string& mod : s.words) {
      mods_.at(mod)->Stop();
      log_ << "  modsim: stopped " << mod << "\n";
      FlushEvents();
    }
  } else if (k == "character") {
    CreateCharacter(s);
  } else if (k == "player") {
    hs::SetPlayerCharacter(Record(s.words[0]));
  } else if (k == "item") {
    hs::ItemSpec wanted;
    wanted.id = static_cast<std::uint32_t>(s.WordInt(0));
    wanted.type = static_cast<std::uint16_t>(s.Int("type"));
    // Only options that are present are copied, so the defaults of ItemSpec stand for the rest.
    if (s.Has("title_colour")) wanted.title_colour = s.Text("title_colour");
    if (s.Has("name_colour")) wanted.name_colour = s.Text("name_colour");
    if (s.Has("title")) wanted.title = s.Text("title");
    Name(hs::NewItem(wanted), "item" + s.words[0]);
  } else if (k == "param") {
    Name(hs::NewItemParam(static_cast<std::uint32_t>(s.WordInt(0)),
                          static_cast<std::int32_t>(s.Int("plus"))),
         "param" + s.words[0]);
  } else if (k == "icon") {
    hs::ItemIconSpec wanted;
    wanted.item_id = static_cast<std::uint16_t>(s.Int("item"));
    wanted.gate = static_cast<std::uint16_t>(s.Int("gate"));
    wanted.marker = static_cast<std::uint16_t>(s.Int("marker"));
    wanted.level = static_cast<std::uint16_t>(s.Int("level"));
    wanted.param = static_cast<std::uint32_t>(s.Int("param"));
    const std::vector<std::int64_t> parts = s.Ints("parts");
    // At most five parts are taken. With 7,8,9 the first three are set and the other two keep
    // their defaults.
    for (std::size_t i = 0; i < parts.size() && i < 5; ++i) {
      wanted.parts[i] = static_cast<std::uint16_t>(parts[i]);
    }
    void* icon = hs::NewItemIcon(wanted);
    records_[s.words[0]] = icon;
    Name(icon, s.words[0]);
  } else if (k == "form") {
    CreateForm(s);
  } else if (k == "element") {
    CreateElement(s);
  } else if (k == "cell") {
    void* cell = hs::NewUiCell(s.Has("form") ? Record(s.Text("form")) : nullptr);
    records_[s.words[0]] = cell;
    Name(cell, s.words[0]);
    if (void* owner = hs::Get<void*>(cell, hs::off::ui_cell::kOwner)) {
      Name(owner, s.words[0] + ".owner");
    }
  } else if (k == "cooldown") {
    void* cooldown = hs::NewSkillCooldown(s.Float("first"), s.Float("second"));
    records_[s.words[0]] = cooldown;
    Name(cooldown, s.words[0]);
  } else if (k == "enter-map" || k == "enter-given-map") {
    // Only "enter-given-map" lets the map name from the run's options win over the word in the
    // scenario; with that option empty, both keywords use the word.
    const std::string& map =
        k == "enter-given-map" && !options_.map_name.empty() ? options_.map_name : s.words[0];
    void* info = hs::NewMapInfo(map);
    Name(info, "map:" + map);
    hs::game::EnterMap(info);
  } else if (k == "server-time") {
    hs::SetPendingServerTimeText(s.words[0]);
    hs::game::ServerTimeUpdate(0);
  } else if (k == "ticks") {
    hs::AdvanceTicks(static_cast<std::uint64_t>(s.WordInt(0)));
  } else if (k == "label-lookup") {
    hs::game::LabelLookup();
  } else if (k == "clock-update") {
    hs::game::ClockUpdate(static_cast<std::uint32_t>(s.WordInt(0)));
  } else if (k == "nameplate") {
    const std::vector<float> at = s.Floats("at");
    hs::game::DrawNameplate(plates_.at(s.words[0]), at[0], at[1], at[2]);
  } else if (k == "item-icon") {
    const std::vector<float> at = s.Floats("at");
    const auto x = static_cast<std::int32_t>(at[0]), y = static_cast<std::int32_t>(at[1]);
    if (s.Has("box")) {
      const std::vector<std::int64_t> box = s.Ints("box");
      hs::game::DrawItemIconInBox(Record(s.words[0]), x, y, static_cast<std::int32_t>(box[0]),
                                  static_cast<std::int32_t>(box[1]));
    } else {
      hs::game::DrawItemIcon(Record(s.words[0]), x, y);
    }
  } else if (k == "skill") {
    const std::vector<float> at = s.Floats("at");
    const auto x = static_cast<std::int32_t>(at[0]), y = static_cast<std::int32_t>(at[1]);
    hs::game::DrawUiCell(Record(s.words[0]), x, y);
    // The cooldown is drawn after the cell and at the same point; the other order would put the
    // cell on top.
    if (s.Has("cooldown")) hs::game::DrawSkillCooldown(Record(s.Text("cooldown")), x, y);
  } else if (k == "power-message") {
    std::vector<std::uint32_t> own;
    for (std::int64_t v : s.Ints("own")) own.push_back(static_cast<std::uint32_t>(v));
    void* message = hs::NewServerMessage(
        own, {static_cast<std::uint32_t>(s.Int("id")), static_cast<std::uint32_t>(s.Int("power")),
              static_cast<std::uint32_t>(s.Int("colour"))});
    Name(message, "message" + std::to_string(++messages_));
    hs::game::ServerMessageHandler(message);
  } else if (k == "remove") {
    // The host removes by id, so the id is read back from the record.
    hs::game::RemoveCharacter(hs::Get<std::int32_t>(Record(s.words[0]), hs::off::character::kId));
  } else if (k == "hostile") {
    const unsigned hostile = hs::game::IsHostile(0, Record(s.words[0]), Record(s.words[1]));
    // Flushed before the answer is logged, so events raised during the call come first.
    FlushEvents();
    log_ << "  modsim: IsHostile answered " << hostile << "\n";
  } else if (k == "click") {
    hs::game::HandleControlClick(Record(s.words[0]));
  } else if (k == "title") {
    // Zero-filled, so the text is empty and the colour 0 if the call writes neither.
    char text[kTitleBuffer] = {};
    std::uint32_t colour = 0;
    hs::game::GetTitleText(static_cast<std::uint32_t>(s.WordInt(0)), text, &colour);
    FlushEvents();
    char answer[64];
    std::snprintf(answer, sizeof answer, "0x%x", static_cast<unsigned>(colour));
    log_ << "  modsim: GetTitleText gave \"" << text << "\" in " << answer << "\n";
    const std::vector<float> at = s.Floats("at");
    hs::game::WriteText(text, static_cast<std::int32_t>(at[0]), static_cast<std::int32_t>(at[1]),
                        colour, kOutlineBlack);
  } else if (k == "call") {
    // The pointer is used without a null test: the word must name a mod that has a kit routine,
    // which its kKitMod rule demands.
    const hs::RoutineRow& routine = *hs::KitRoutineOf(s.words[0]);
    // The words as written, each decimal or 0x hexadecimal (the statement's rule checked them).
    std::vector<std::uint32_t> args;
    if (s.Has("args")) {
      std::stringstream words(s.Text("args"));
      for (std::string word; std::getline(words, word, ',');) {
        // The prefix is looked for after a minus sign, so "-0x10" is seen as hexadecimal and
        // becomes -16, passed as 0xFFFFFFF0. Choosing base 16 or 10 outright, not base 0, keeps
        // "010" at ten; base 0 would read it as octal eight.
        const std::size_t digits = word[0] == '-' ? 1 : 0;
        const bool hex = word.compare(digits, 2, "0x") == 0 || word.compare(digits, 2, "0X") == 0;
        // Parsed in 64 bits because 0xFFFFFFFF does not fit a signed 32-bit number and would
        // throw; the cast then keeps the low 32 bits.
        args.push_back(static_cast<std::uint32_t>(std::stoll(word, nullptr, hex ? 16 : 10)));
      }
    }
    const std::uint32_t self = s.Has("this") ? static_cast<std::uint32_t>(s.Int("this")) : 0;
    const std::uint32_t answer = hs::CallKitRoutine(routine, self, args);
    FlushEvents();
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(answer));
    log_ << "  modsim: " << hs::RoutineName(routine.routine) << " answered " << text << "\n";
  } else if (k == "frame") {
    renderer_->BeginFrame();
  } else if (k == "render") {
    hs::game::RenderFrame();
  } else if (k == "png") {
    return WritePng(s);
  } else if (k == "note") {
    log_ << "  # " << s.words[0] << "\n";
  }
  return true;
}

}  // namespace modsim
