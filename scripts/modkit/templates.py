"""The files a new mod starts with, each made from the checked mod (a dict: name, Name,
routine, address, convention, args, settings, author, version)."""


def params(new_mod, typed=True):
    words = []
    if new_mod["convention"] == "thiscall":
        words.append(("void* " if typed else "") + "self")
    for i in range(new_mod["args"]):
        words.append(("std::uint32_t " if typed else "") + "arg%d" % (i + 1))
    return ", ".join(words)


def arg_words(new_mod):
    return ", ".join("arg%d" % (i + 1) for i in range(new_mod["args"]))


def convention_macro(new_mod, prefix):
    return prefix + "_" + new_mod["convention"].upper()


def list_items(default):
    """The pieces the reader makes of a list's text: split at ",", none for an empty text
    (a trailing comma is refused by the checks)."""
    return default.split(",") if default else []


def cpp_string(text):
    return '"' + text + '"'


def setting_field(setting):
    kind, default = setting["kind"], setting["default"]
    if kind == "switch":
        return "bool %s = %s;" % (setting["key"], "true" if default == "1" else "false")
    if kind == "decimal":
        return "std::uint32_t %s = %du;" % (setting["key"], int(default))
    if kind == "hex":
        return "std::uint32_t %s = 0x%Xu;" % (setting["key"], int(default, 16))
    if kind == "list":
        items = list_items(default)
        return "std::vector<std::string> %s = {%s};" % (
            setting["key"], ", ".join(cpp_string(item) for item in items))
    return "std::string %s = %s;" % (setting["key"], cpp_string(default))


DECLARED_KEYS = {"switch": "SwitchKey", "decimal": "DecimalKey", "hex": "HexKey",
                 "list": "ListKey", "text": "TextKey"}


def settings_header(new_mod):
    """The mod's keys declared once with the frame's key table (modframe/key_value_file.h):
    the mod reads its file from the declaration, and so does vornik-check."""
    n, Name = new_mod["name"], new_mod["Name"]
    fields = "\n".join("  " + setting_field(s) for s in new_mod["settings"])
    keys = "\n".join('    modframe::%s("%s", &%sSettings::%s),'
                     % (DECLARED_KEYS[s["kind"]], s["key"], Name, s["key"])
                     for s in new_mod["settings"])
    return f"""// mod_{n}'s settings: key=value lines of its settings file, its keys described once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "modframe/frame.h"
#include "modframe/key_value_file.h"

namespace {n}_mod {{

inline constexpr char kModName[] = "vornik.mod.{n}";
inline constexpr modframe::SettingsPathRule kSettingsPathRule =
    modframe::SettingsPathRule::kMustFit;

// Every value; the initial values are the built-in defaults.
struct {Name}Settings {{
{fields}
}};

inline constexpr modframe::Key<{Name}Settings> kKeys[] = {{
{keys}
}};

inline constexpr modframe::KeyValueFile<{Name}Settings> kSettingsFile =
    modframe::DeclareKeyValueFile(kModName, kSettingsPathRule, kKeys);

// The settings after the file at `path` is read over `start` (keys the file does not name keep
// their value in `start`); a missing file gives `start`.
{Name}Settings Read{Name}Settings(const char* path, {Name}Settings start);

}}  // namespace {n}_mod
"""


def settings_source(new_mod):
    n, Name = new_mod["name"], new_mod["Name"]
    return f"""#include "{n}_settings.h"

#include <utility>

namespace {n}_mod {{

{Name}Settings Read{Name}Settings(const char* path, {Name}Settings start) {{
  return modframe::ReadKeyValueFile(kSettingsFile, path, std::move(start));
}}

}}  // namespace {n}_mod
"""


def host_header(new_mod):
    n, r = new_mod["name"], new_mod["routine"]
    return f"""// Host routines that only mod_{n} uses.
#pragma once

#include <cstdint>

#include "host/access.h"
#include "modframe/callconv.h"

namespace {n}_host {{

// {r}: {new_mod["args"]} argument words{" and the receiver in ECX" if new_mod["convention"] == "thiscall" else ""}, {new_mod["convention"]}, answers in EAX.
inline constexpr std::uintptr_t k{r} = 0x{new_mod["address"]:X};

using {r}Fn = std::uint32_t({convention_macro(new_mod, "HOST")}*)({params(new_mod) or "void"});

}}  // namespace {n}_host
"""


def mod_source(new_mod):
    n, r = new_mod["name"], new_mod["routine"]
    has_settings = bool(new_mod["settings"])
    includes = ['"host_%s.h"' % n, '"modframe/frame.h"']
    if has_settings:
        includes.insert(1, '"%s_settings.h"' % n)
    include_lines = "\n".join("#include " + i for i in includes)
    state = ""
    step = ""
    if has_settings:
        state = (f"\n{n}_mod::{new_mod['Name']}Settings g_settings;  // the defaults until Start "
                 "reads the file\n")
        step = f"""
void ReadSettings(const char* path) {{
  g_settings = {n}_mod::Read{new_mod["Name"]}Settings(path, std::move(g_settings));
}}
"""
    call_args = params(new_mod, typed=False)
    who = "%s, %s" % (cpp_string(new_mod["version"]), cpp_string(new_mod["author"]))
    definition = (f"""modframe::DefineMod({n}_mod::kModName, {who}, &ReadSettings,
                        {n}_mod::kSettingsPathRule, kHooks);"""
                  if has_settings else f"""modframe::DefineMod("vornik.mod.{n}", {who},
                        nullptr,  // no settings: the folder Start receives is never read
                        modframe::SettingsPathRule::kMustFit, kHooks);""")
    return f"""// mod_{n}: replaces the host's {r} with its own routine, which calls through to
// the host's and answers what the host answered.
#include <cstdint>
{"#include <utility>" + chr(10) if has_settings else ""}
{include_lines}

namespace {{
{state}
// The HookSlot: the host's address at load; the host's own behaviour once the hook is in.
{n}_host::{r}Fn g_{r[0].lower() + r[1:]} =
    host::RoutineAt<{n}_host::{r}Fn>({n}_host::k{r});
{step}
std::uint32_t {convention_macro(new_mod, "HOST")} {r}Hook({params(new_mod) or "void"}) {{
  // The mod's work before the host's routine goes here...
  const std::uint32_t answer = g_{r[0].lower() + r[1:]}({call_args});  // new-mod: call through
  // ...and its work after it here.
  return answer;
}}

const modframe::Hook kHooks[] = {{
    modframe::MakeHook(&g_{r[0].lower() + r[1:]}, &{r}Hook),
}};

}}  // namespace

const modframe::ModDefinition modframe::kThisMod =
    {definition}
"""


def mod_cmake(new_mod):
    sources = "%s.cpp" % new_mod["name"]
    if new_mod["settings"]:
        sources += " %s_settings.cpp" % new_mod["name"]
    return "mods_add_mod(%s SOURCES %s)\n" % (new_mod["name"], sources)


def sim_routine(new_mod):
    n, r = new_mod["name"], new_mod["routine"]
    receiver = "Word(self)" if new_mod["convention"] == "thiscall" else "0"
    return f"""// The host's {r} (0x{new_mod["address"]:X}), hooked by mod_{n}.
#include <vector>

#include "hostsim/events.h"
#include "hostsim/kit.h"
#include "routines.h"
#include "util.h"

namespace hostsim::sim {{

// The host's behaviour as far as the mods' tests need it: records the call and answers from
// what it was given (KitAnswer), until the routine is given the host's own behaviour.
std::uint32_t {convention_macro(new_mod, "SIM")} {r}({params(new_mod) or "void"}) {{
  const std::vector<std::uint32_t> args = {{{arg_words(new_mod)}}};
  const std::uint32_t answer = KitAnswer({receiver}, args);
  Record({{Routine::k{r}, {receiver}, args, {{}}, {{answer}}}});
  return answer;
}}

}}  // namespace hostsim::sim
"""


def mod_test(new_mod):
    n, r, Name = new_mod["name"], new_mod["routine"], new_mod["Name"]
    thiscall = new_mod["convention"] == "thiscall"
    arg_values = ", ".join("0x%X" % (0x1111 * (i + 1)) for i in range(new_mod["args"]))
    if new_mod["args"]:
        case_rows = "\n".join([
            '      {"every word zero", std::vector<std::uint32_t>(%d, 0)},' % new_mod["args"],
            '      {"every bit set", std::vector<std::uint32_t>(%d, 0xFFFFFFFFu)},' % new_mod["args"],
            '      {"distinct words", Words()},'])
    else:
        case_rows = '      {"no argument words", {}},'
    with_args = ", ".join((["kReceiver"] if thiscall else []) +
                          ["args.at(%d)" % i for i in range(new_mod["args"])])
    receiver_word = "kReceiverWord" if thiscall else "0"
    settings_cases = ""
    if new_mod["settings"]:
        file_lines = []
        checks_default = []
        checks_set = []
        for s in new_mod["settings"]:
            key, kind, default = s["key"], s["kind"], s["default"]
            if kind == "switch":
                other = "0" if default == "1" else "1"
                expect_default = "EXPECT_EQ(settings.%s, %s);" % (key, "true" if default == "1" else "false")
                expect_set = "EXPECT_EQ(read.%s, %s);" % (key, "false" if default == "1" else "true")
            elif kind == "decimal":
                other = str((int(default) + 1) % 2**32)
                expect_default = "EXPECT_EQ(settings.%s, %du);" % (key, int(default))
                expect_set = "EXPECT_EQ(read.%s, %su);" % (key, other)
            elif kind == "hex":
                other = "%X" % ((int(default, 16) + 1) % 2**32)
                expect_default = "EXPECT_EQ(settings.%s, 0x%Xu);" % (key, int(default, 16))
                expect_set = "EXPECT_EQ(read.%s, 0x%su);" % (key, other)
            elif kind == "list":
                other = "first,second"
                expect_default = "EXPECT_EQ(settings.%s, (std::vector<std::string>{%s}));" % (
                    key, ", ".join(cpp_string(i) for i in list_items(default)))
                expect_set = 'EXPECT_EQ(read.%s, (std::vector<std::string>{"first", "second"}));' % key
            else:
                other = "written"
                expect_default = "EXPECT_EQ(settings.%s, %s);" % (key, cpp_string(default))
                expect_set = 'EXPECT_EQ(read.%s, "written");' % key
            file_lines.append("%s = %s" % (key, other))
            checks_default.append("  " + expect_default)
            checks_set.append("  " + expect_set)
        file_text = "\\n".join(file_lines) + "\\n"
        checks_default = "\n".join(checks_default)
        checks_set = "\n".join(checks_set)
        settings_cases = f"""
// The reader on its own: the built-in defaults without a file, every key from a file that
// sets each to another value (spaces around "=" dropped, a comment cut).
TEST(Read{Name}Settings, DefaultsWithoutAFile) {{
  modtest::SettingsFolder folder;
  const {n}_mod::{Name}Settings settings =
      {n}_mod::Read{Name}Settings(folder.SettingsPath({n}_mod::kModName).c_str(), {{}});
{checks_default}
}}

TEST(Read{Name}Settings, EveryKeyFromTheFile) {{
  modtest::SettingsFolder folder;
  folder.Write({n}_mod::kModName, "// mod_{n}\\n{file_text}unknown = 1\\n");
  const {n}_mod::{Name}Settings read =
      {n}_mod::Read{Name}Settings(folder.SettingsPath({n}_mod::kModName).c_str(), {{}});
{checks_set}
}}

TEST_F({Name}Test, StartsOnAFolderWithItsSettingsFile) {{
  modtest::SettingsFolder folder;
  folder.Write("vornik.mod.{n}", "{file_text}");
  StartMod("{n}", folder.dir());
  EXPECT_EQ(Call(), hostsim::KitAnswer({receiver_word}, Words()));
  EXPECT_EQ(hostsim::CountOf(Routine::k{r}), 1u);
}}
"""
    includes = '#include "%s_settings.h"\n' % n if new_mod["settings"] else ""
    receiver_consts = ""
    if thiscall:
        receiver_consts = """// The receiver the game passes in ECX (any object; the routine only records it).
char g_receiver[16];
void* const kReceiver = g_receiver;
const std::uint32_t kReceiverWord =
    static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(g_receiver));
"""
    args_decl = ("constexpr std::uint32_t kArgs[] = {%s};" % arg_values) if new_mod["args"] else ""
    words = ("std::vector<std::uint32_t>(std::begin(kArgs), std::end(kArgs))"
             if new_mod["args"] else "std::vector<std::uint32_t>()")
    return f"""// mod_{n} through the real path: the built mod loaded by the loader stand-in, its hook
// patched into the simulated client's code at 0x{new_mod["address"]:X}, the game's call of {r}
// through that address: the host's routine runs once, given what the game gave, and the game
// gets the host's answer.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include <hostsim/hostsim.h>
#include <modtest/modtest.h>

{includes}
namespace {{

using hostsim::Routine;
namespace game = hostsim::game;

{receiver_consts}{args_decl}

std::vector<std::uint32_t> Words() {{
  return {words};
}}

class {Name}Test : public modtest::HostTest {{
 protected:
  static std::uint32_t Call() {{ return CallWith(Words()); }}
  // The game's call of the routine through its address with these argument words.
  static std::uint32_t CallWith(const std::vector<std::uint32_t>& {"args" if new_mod["args"] else "/*args*/"}) {{
    return game::{r}({with_args});
  }}
}};

TEST_F({Name}Test, NamesItselfAsItsDefinitionSays) {{
  loader::ModIdentity record;
  LoadMod("{n}").GetModInformation(&record);
  EXPECT_STREQ(record.name, "vornik.mod.{n}");
  EXPECT_STREQ(record.version, {cpp_string(new_mod["version"])});
  EXPECT_STREQ(record.author, {cpp_string(new_mod["author"])});
}}

TEST_F({Name}Test, TheHostAloneAnswersBeforeStart) {{
  LoadMod("{n}");
  EXPECT_EQ(Call(), hostsim::KitAnswer({receiver_word}, Words()));
  const std::vector<hostsim::Event> calls = hostsim::EventsOf(Routine::k{r});
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].receiver, {receiver_word}{"" if thiscall else "u"});
  EXPECT_EQ(calls[0].args, Words());
}}

// With the hook in, the game's call reaches the replacement, which calls the host's routine
// once through its HookSlot, hands on the receiver and every argument unchanged and gives back
// the host's answer: a table of the calls the game makes, one row per case the mod must meet.
TEST_F({Name}Test, TheReplacementCallsThroughWithWhatTheGameGave) {{
  struct Case {{
    const char* what;
    std::vector<std::uint32_t> args;
  }};
  const Case cases[] = {{
{case_rows}
  }};
  modtest::SettingsFolder folder;
  StartMod("{n}", folder.dir());
  std::vector<std::uint8_t> laid = hostsim::StubBytes(hostsim::addr::k{r});
  laid.resize(5);
  EXPECT_NE(hostsim::CurrentBytes(hostsim::addr::k{r}, 5), laid) << "no hook at the routine";
  for (const Case& c : cases) {{
    SCOPED_TRACE(c.what);
    hostsim::ClearEvents();
    EXPECT_EQ(CallWith(c.args), hostsim::KitAnswer({receiver_word}, c.args));
    const std::vector<hostsim::Event> calls = hostsim::EventsOf(Routine::k{r});
    ASSERT_EQ(calls.size(), 1u) << "the replacement did not call through once";
    EXPECT_EQ(calls[0].receiver, {receiver_word}{"" if thiscall else "u"});
    EXPECT_EQ(calls[0].args, c.args);
  }}
}}

TEST_F({Name}Test, StopPutsTheHostsBytesBack) {{
  modtest::SettingsFolder folder;
  loader::Mod& mod = StartMod("{n}", folder.dir());
  mod.Stop();
  const std::vector<std::uint8_t> laid = hostsim::StubBytes(hostsim::addr::k{r});
  EXPECT_EQ(hostsim::CurrentBytes(hostsim::addr::k{r}, laid.size()), laid);
  EXPECT_EQ(Call(), hostsim::KitAnswer({receiver_word}, Words()));
  EXPECT_EQ(hostsim::CountOf(Routine::k{r}), 1u);
}}
{settings_cases}
}}  // namespace
"""


def test_cmake(new_mod):
    n = new_mod["name"]
    if new_mod["settings"]:
        return f"""# mod_{n} through the simulated host, and its settings reader on its own.
mods_add_mod_test({n}_mod_tests MODS {n}
  SOURCES {n}_test.cpp ${{PROJECT_SOURCE_DIR}}/mods/{n}/{n}_settings.cpp
  LIBS modframe)
target_include_directories({n}_mod_tests PRIVATE ${{PROJECT_SOURCE_DIR}}/mods/{n})
"""
    return f"""# mod_{n} through the simulated host.
mods_add_mod_test({n}_mod_tests MODS {n} SOURCES {n}_test.cpp)
"""


def scenario(new_mod):
    n = new_mod["name"]
    lines = [f"# mod_{n} in the simulated client: the game calls {new_mod['routine']} once without the",
             "# mod and once with it; the log shows the host's routine run each time."]
    if new_mod["settings"]:
        for s in new_mod["settings"]:
            if s["default"]:
                lines.append('settings %s "%s = %s"' % (n, s["key"], s["default"]))
    args = ",".join(str(i + 1) for i in range(new_mod["args"]))
    call = "call %s" % n + (" args=" + args if args else "")
    lines += [call, "start %s" % n, call, ""]
    return "\n".join(lines)


def readme(new_mod):
    n = new_mod["name"]
    title = "mod_%s (%s)" % (n, "settings file vornik.mod.%s.cfg" % n if new_mod["settings"]
                              else "no settings file")
    text = [title, "-" * len(title),
            "Replaces the game's %s and, for now, hands every call on to the game unchanged."
            % new_mod["routine"]]
    if new_mod["settings"]:
        text.append("Its settings, one a line as key = value:")
        for s in new_mod["settings"]:
            text.append("    %-16s %s, default %s" % (s["key"], s["kind"], s["default"] or '""'))
    else:
        text.append("The mod has no settings; it reads no file.")
    return "\n".join(text) + "\n"


def settings_file(new_mod):
    # Only the keys with their defaults: the example file reads clean in vornik-check, without
    # so much as a note for a comment line. A key whose default is empty is left out: the mod
    # skips a line with an empty value.
    return "".join("%s = %s\n" % (s["key"], s["default"]) for s in new_mod["settings"]
                   if s["default"])


# The receiver and argument words the suites over all mods give a kit routine (any object
# address: the routine only records it).
HOST_CALL_RECEIVER = 0x00601000
HOST_CALL_WORDS = [7, 0xFFFFFFF9, 0x12345678, 0, 1, 2, 3, 4]


def host_calls(new_mod):
    r, n = new_mod["routine"], new_mod["name"]
    receiver = "0x%08X" % HOST_CALL_RECEIVER if new_mod["convention"] == "thiscall" else "0"
    words = " ".join("0x%X" % w for w in HOST_CALL_WORDS[:new_mod["args"]])
    given = (receiver + (" " + words if words else ""))
    return f"""# What the host must get from the game's calls of {r} while mod_{n} runs. The suites
# over all mods (the reliability scenario and its random settings files, the live-thread
# cases) make each call and compare; a stopped mod leaves the host all the game gave. Change
# the lines when the replacement changes what the host does.
#
# One call a line, three parts split by "|":
#   game RECEIVER WORD...   what the game passes: the receiver (0 unless thiscall), the words
#   host RECEIVER WORD...   what the host's routine must then be given, or "host none" when the
#                           replacement answers without calling it
#   answer host|WORD        what the game must get back: "host", the host's own answer to what
#                           it was given (hostsim::KitAnswer), or this word
# Numbers are decimal or 0x hexadecimal.
game {given} | host {given} | answer host
"""
