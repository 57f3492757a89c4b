#include "label_template.h"

#include <algorithm>
#include <cstring>

#include "modframe/settings_file.h"

namespace power_mod {

std::string TrimSpaces(const std::string& text, const char* set) {
  const std::size_t last = text.find_last_not_of(set);
  if (last == std::string::npos) return std::string();
  const std::size_t first = text.find_first_not_of(set);
  return text.substr(first, last - first + 1);
}

std::string DoublePercentSigns(const std::string& text) {
  std::string doubled;
  doubled.reserve(text.size() +
                  static_cast<std::size_t>(std::count(text.begin(), text.end(), '%')));
  for (char c : text) {
    doubled += c;
    if (c == '%') doubled += '%';
  }
  return doubled;
}

std::string LabelTemplateFromLine(const std::string& line) {
  std::string label_template = DoublePercentSigns(TrimSpaces(line, kTrimSet));
  // Searched after the doubling: the placeholder holds no "%", and the "%d" put in its place
  // must stay a conversion.
  const std::size_t placeholder = label_template.find(kPlaceholder);
  if (placeholder != std::string::npos) {
    label_template.replace(placeholder, std::strlen(kPlaceholder), kConversion);
  }
  return label_template;
}

std::string ReadLabelTemplate(const char* path) {
  // Without a file the label is the bare placeholder, which trimming and doubling leave as it is.
  std::string line = kPlaceholder;
  modframe::ReadFirstLine(path, line);  // leaves `line` alone when the file cannot be opened
  return LabelTemplateFromLine(line);
}

std::string DropUnshownTail(const std::string& label_template, std::size_t shown) {
  std::size_t end = 0;
  // Every piece prints at least one character; "%d" prints one to eleven.
  for (std::size_t printed = 0; printed < shown && end < label_template.size(); ++printed) {
    if (label_template[end] == '\0') break;  // printing stops at a NUL byte anyway
    end += label_template[end] == '%' ? 2 : 1;
  }
  return label_template.substr(0, end);
}

std::string ReadDrawnTemplate(const char* path) {
  return DropUnshownTail(ReadLabelTemplate(path), kLabelSize - 1);
}

}  // namespace power_mod
