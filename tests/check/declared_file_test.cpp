// A key=value file that vornik-check knows from its declaration alone, as a new mod declares
// it: every kind of key, read and judged by the generic check with no code of its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <modtest/modtest.h>

#include "checks.h"
#include "modframe/key_value_file.h"
#include "output.h"

namespace {

// Declares a settings struct, its keys and its file the way a mod would, then runs the generic
// check on small files and compares the values and findings it reports. The member defaults
// matter: they are what the report shows when no file exists. Each test, and each case of the
// table, works in a settings folder of its own, so no file carries over.
struct BannerSettings {
  bool show = true;
  std::uint32_t size = 12;
  std::uint32_t tint = 0xFF112233;
  std::vector<std::string> zones;
  std::string title = "Hello";
};

inline constexpr char kBannerName[] = "vornik.mod.banner";

// Each entry ties a key's name to a member and to a way of reading it: the same digits mean
// different numbers under size, which is decimal, and tint, which is hexadecimal.
inline constexpr modframe::Key<BannerSettings> kBannerKeys[] = {
    modframe::SwitchKey("show", &BannerSettings::show),
    modframe::DecimalKey("size", &BannerSettings::size),
    modframe::HexKey("tint", &BannerSettings::tint),
    modframe::ListKey("zones", &BannerSettings::zones),
    modframe::TextKey("title", &BannerSettings::title),
};

// This has to be a constant because the tests hand it to ViewOf as a template argument.
inline constexpr modframe::KeyValueFile<BannerSettings> kBannerFile =
    modframe::DeclareKeyValueFile(kBannerName, modframe::SettingsPathRule::kMustFit, kBannerKeys);

// A missing setting gives a text that names it, so the failed comparison tells which one was
// absent.
std::string ValueOf(const check::FileReport& file, const std::string& name) {
  for (const check::Setting& s : file.settings) {
    if (s.name == name) return s.value;
  }
  return "(no setting " + name + ")";
}

TEST(DeclaredFile, IsReadAndJudgedFromItsDeclaration) {
  modtest::SettingsFolder folder;
  folder.Write(kBannerName,
               "show=no\nsize=12px\ntint=ff00ff\nzones=a;b\ntitle = Big Day\ntitl=x\n");
  const check::FileReport file =
      check::CheckKeyValueFile(modframe::ViewOf<kBannerFile>(), folder.dir());
  // The lambda is called on the spot, so a failure further down prints the whole report.
  SCOPED_TRACE([&] {
    check::Report report;
    report.files.push_back(file);
    return check::FormatText(report);
  }());
  EXPECT_EQ(file.file, "vornik.mod.banner.cfg");
  EXPECT_EQ(ValueOf(file, "show"), "false");
  // Trailing letters spoil the whole number: "12px" reads as 0, neither 12 nor the declared
  // default.
  EXPECT_EQ(ValueOf(file, "size"), "0");
  // Six digits fill the low end, which leaves alpha at 00.
  EXPECT_EQ(ValueOf(file, "tint"), "00FF00FF");
  // Only a comma splits a list, so this is one zone named "a;b".
  EXPECT_EQ(ValueOf(file, "zones"), "a;b");
  EXPECT_EQ(ValueOf(file, "title"), "BigDay");
  const struct {
    std::size_t line;
    check::FindingKind kind;
    const char* advice;
  } expected[] = {
      {2, check::FindingKind::kNumberNotRead, "write size=12"},
      {4, check::FindingKind::kListSplit, "write zones=a,b"},
      {5, check::FindingKind::kBlanksInside, "reads as \"BigDay\""},
      {6, check::FindingKind::kUnknownKey, "write title=x"},
  };
  // Findings may come in any order; line, kind and advice must all match in the same one.
  for (const auto& e : expected) {
    bool found = false;
    for (const check::Finding& f : file.findings) {
      found = found ||
              (f.line == e.line && f.kind == e.kind && f.text.find(e.advice) != std::string::npos);
    }
    EXPECT_TRUE(found) << "line " << e.line << ": " << e.advice;
  }
}

// A kit mod's hex key that is no colour, and a plain number key, judged from the declaration:
// each value the mod reads as 00000000 (or wrapped round by a minus sign) is a warning saying
// so, with the value to write only where what was written has one reading.
TEST(DeclaredFile, JudgesAHexKeyAndANumberKeyFromTheDeclarationAlone) {
  // A minus sign wraps round in 32 bits: -5 becomes 4294967296 - 5 = 4294967291, and -1 becomes
  // FFFFFFFF. Only the quoted value and the one with "#" have a single reading, so only they carry
  // a fix.
  const struct {
    const char* line;
    const char* value;  // as the report shows it
    const char* words;  // "": no finding at all
    const char* fixed;  // "": no fix
  } cases[] = {
      {"tint=FF00FF", "00FF00FF", "", ""},
      {"tint=0xff", "000000FF", "", ""},
      {"tint=FFFFFFFF", "FFFFFFFF", "", ""},
      {"tint=FFZZ00", "00000000", "\"Z\" is no hex digit", ""},
      {"tint=ZZ", "00000000", "holds no hex digit", ""},
      {"tint=123456789", "00000000", "more digits than the eight", ""},
      {"tint=-1", "FFFFFFFF", "tint becomes FFFFFFFF: \"-1\" is negative", ""},
      {"tint=\"FF00FF\"", "00000000", "remove the quotes: tint=FF00FF", "tint=FF00FF"},
      {"tint=#FF00FF", "00000000", "the \"#\" is not allowed); write tint=FF00FF", "tint=FF00FF"},
      {"size=-5", "4294967291", "size becomes 4294967291: \"-5\" is negative", ""},
      {"size=+5", "5", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    modtest::SettingsFolder folder;
    folder.Write(kBannerName, std::string(c.line) + "\n");
    const check::FileReport file =
        check::CheckKeyValueFile(modframe::ViewOf<kBannerFile>(), folder.dir());
    const std::string name = std::string(c.line).substr(0, std::string(c.line).find('='));
    EXPECT_EQ(ValueOf(file, name), c.value);
    const std::string words = c.words;
    if (words.empty()) {
      // The streamed message is evaluated only when the expectation fails, so front() is not
      // called on an empty list.
      EXPECT_TRUE(file.findings.empty()) << file.findings.front().text;
      continue;
    }
    // Has to be an ASSERT: front() below needs a finding to exist.
    ASSERT_EQ(file.findings.size(), 1u);
    const check::Finding& f = file.findings.front();
    EXPECT_EQ(f.level, check::Level::kWarning);
    EXPECT_EQ(f.kind, check::FindingKind::kNumberNotRead);
    EXPECT_NE(f.text.find(words), std::string::npos) << f.text;
    EXPECT_EQ(f.fixed, c.fixed);
    EXPECT_EQ(f.fix, *c.fixed == '\0' ? check::FixAction::kNone : check::FixAction::kReplaceLine);
  }
}

// Nothing is written to the folder, so the state is kMissing and the values come from the struct's
// member defaults; a list with no entries is shown as "(none)".
TEST(DeclaredFile, WithoutAFileShowsTheDeclaredDefaults) {
  modtest::SettingsFolder folder;
  const check::FileReport file =
      check::CheckKeyValueFile(modframe::ViewOf<kBannerFile>(), folder.dir());
  EXPECT_EQ(file.state, check::FileState::kMissing);
  EXPECT_EQ(ValueOf(file, "size"), "12");
  EXPECT_EQ(ValueOf(file, "tint"), "FF112233");
  EXPECT_EQ(ValueOf(file, "zones"), "(none)");
  EXPECT_EQ(ValueOf(file, "title"), "Hello");
}

}  // namespace
