// What Windows does with a social link as written: a web address, one with its "://" mistyped,
// a file on this computer, or something else it opens as written.
#pragma once

#include <string>

namespace check {

enum class LinkKind {
  kWebAddress,  // http:// or https://
  kMistyped,    // "https//x", "https:/x", "https:\\x": a web address with its "://" mistyped
  kLocalFile,   // file:///..., C:\..., C:/..., \\server\...: a file or folder Windows opens
  kOther,       // neither: Windows opens it as written, also a program
};

struct LinkReading {
  LinkKind kind = LinkKind::kOther;
  std::string meant;  // kMistyped: the web address meant
};

// `link` as the mod keeps it (blanks removed).
LinkReading ReadLink(const std::string& link);

}  // namespace check
