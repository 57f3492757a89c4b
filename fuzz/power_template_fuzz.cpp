// mod_power's label template: any first line, read through the file path the mod reads. The
// template holds at most one conversion, "%d", every other "%" is half of a "%%"; and cutting
// the tail that cannot reach a 31-character label never changes the label, for any power.
#include <climits>
#include <cstdio>
#include <string>

#include "fuzz_file.h"
#include "label_template.h"

namespace {

void CheckTemplateShape(const std::string& label_template) {
  int conversions = 0;
  for (std::size_t i = 0; i < label_template.size(); ++i) {
    if (label_template[i] != '%') continue;
    FUZZ_CHECK(i + 1 < label_template.size(), label_template);
    const char next = label_template[++i];
    FUZZ_CHECK(next == '%' || next == 'd', label_template);
    if (next == 'd') ++conversions;
  }
  FUZZ_CHECK(conversions <= 1, label_template);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string label_template =
      power_mod::ReadLabelTemplate(fuzz::WriteSettingsFile(data, size));
  CheckTemplateShape(label_template);
  const std::string shown = power_mod::DropUnshownTail(label_template, 31);
  CheckTemplateShape(shown);

  for (int power : {0, 7, -1, 123456789, INT_MIN, INT_MAX}) {
    char full[32];
    char cut[32];
    std::snprintf(full, sizeof full, label_template.c_str(), power);
    std::snprintf(cut, sizeof cut, shown.c_str(), power);
    FUZZ_CHECK(std::string(full) == cut, label_template);
  }
  return 0;
}
