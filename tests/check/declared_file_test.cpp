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

struct BannerSettings {
  bool show = true;
  std::uint32_t size = 12;
  std::uint32_t tint = 0xFF112233;
  std::vector<std::string> zones;
  std::string title = "Hello";
};

inline constexpr char kBannerName[] = "vornik.mod.banner";

inline constexpr modframe::Key<BannerSettings> kBannerKeys[] = {
    modframe::SwitchKey("show", &BannerSettings::show),
    modframe::DecimalKey("size", &BannerSettings::size),
    modframe::HexKey("tint", &BannerSettings::tint),
    modframe::ListKey("zones", &BannerSettings::zones),
    modframe::TextKey("title", &BannerSettings::title),
};

inline constexpr modframe::KeyValueFile<BannerSettings> kBannerFile =
    modframe::DeclareKeyValueFile(kBannerName, modframe::SettingsPathRule::kMustFit, kBannerKeys);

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
  SCOPED_TRACE([&] {
    check::Report report;
    report.files.push_back(file);
    return check::FormatText(report);
  }());
  EXPECT_EQ(file.file, "vornik.mod.banner.cfg");
  EXPECT_EQ(ValueOf(file, "show"), "false");
  EXPECT_EQ(ValueOf(file, "size"), "0");
  EXPECT_EQ(ValueOf(file, "tint"), "00FF00FF");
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
  for (const auto& e : expected) {
    bool found = false;
    for (const check::Finding& f : file.findings) {
      found = found ||
              (f.line == e.line && f.kind == e.kind && f.text.find(e.advice) != std::string::npos);
    }
    EXPECT_TRUE(found) << "line " << e.line << ": " << e.advice;
  }
}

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
