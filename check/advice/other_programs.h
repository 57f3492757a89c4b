// Settings files another program saved in its own format: WordPad's rich text (RTF), and a
// spreadsheet's CSV, which pads every line with separators to the same number of cells.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "report.h"

namespace check {

// The text of a rich-text document, line by line: its formatting codes and groups dropped,
// "\par" a line end, "\'hh" the byte hh.
std::vector<std::string> RichTextLines(const std::string& rtf);

// Whether a file's lines, fed one at a time, are a spreadsheet's CSV: the separator it padded
// them with ("," or ";"), or 0. Every line that is not empty holds the same number of them, at
// least one, and two lines end in one or one line in two.
class SpreadsheetSigns {
 public:
  void Add(const std::string& line);
  char Separator() const;

 private:
  struct Sign {
    char separator;
    std::size_t count = 0, filled = 0, padded = 0;
    bool same = true, run = false;
  };
  Sign signs_[2] = {{','}, {';'}};
};

// Names a file saved as RTF in one warning that shows its text, in place of every finding
// about its lines; and a file saved as CSV by a spreadsheet in one warning per padded line
// that the mod reads, with the line without its padding, in place of that line's findings.
void NameOtherProgramsFormat(FileReport& file);

}  // namespace check
