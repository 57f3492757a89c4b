// mod_social's link table: any bytes, read through the file path the mod reads. Every name is
// folded and free of whitespace and "=", the longest-name bound holds, and every bound name is
// found again, in any case of its letters, without the search allocating beyond the bound.
#include <string>

#include "fuzz_file.h"
#include "link_table.h"
#include "modframe/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const social_mod::LinkTable table =
      social_mod::ReadLinkTable(fuzz::WriteSettingsFile(data, size));

  std::size_t longest = 0;
  std::string folded;
  folded.reserve(table.longest_name);
  for (const auto& [name, link] : table.links) {
    if (name.size() > longest) longest = name.size();
    FUZZ_CHECK(name.find('=') == std::string::npos, name);
    for (char c : name) {
      FUZZ_CHECK(!(c >= 'A' && c <= 'Z'), name);
      FUZZ_CHECK(!modframe::IsCWhitespace(static_cast<unsigned char>(c)), name);
    }
    for (char c : link) FUZZ_CHECK(!modframe::IsCWhitespace(static_cast<unsigned char>(c)), link);
    if (name.find('\0') != std::string::npos) continue;  // a control name ends at its NUL

    std::string upper = name;
    for (char& c : upper) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    for (const std::string* control : {&name, static_cast<const std::string*>(&upper)}) {
      const std::string* found = social_mod::FindLink(table, control->c_str(), folded);
      FUZZ_CHECK(found == &link, *control);
    }
    const std::string longer = name + std::string(table.longest_name + 1 - name.size(), 'q');
    FUZZ_CHECK(social_mod::FindLink(table, longer.c_str(), folded) == nullptr, longer);
  }
  FUZZ_CHECK(longest <= table.longest_name, std::to_string(table.longest_name));
  return 0;
}
