/*
 * Sorts a link by how it begins, without opening or looking up anything. The web schemes are tried
 * first, then local paths; a link that fits neither keeps the default kind.
 */
#include "link_advice.h"

#include <cctype>

#include "file_trace.h"

namespace check {

namespace {

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

LinkReading ReadLink(const std::string& link) {
  const std::string lowered = Lowered(link);
  LinkReading reading;
  for (const char* scheme : {"https", "http"}) {
    if (!StartsWith(lowered, scheme)) continue;
    const std::string rest = link.substr(std::string(scheme).size());
    if (StartsWith(rest, "://")) {
      reading.kind = LinkKind::kWebAddress;
      return reading;
    }
    // What stands where "://" belongs, and the address after it.
    for (const char* written : {":\\\\", ":/", "//", ":\\", ":"}) {
      if (!StartsWith(rest, written)) continue;
      const std::string address = rest.substr(std::string(written).size());
      // With nothing or one more separator after the cut, no address is guessed and the link goes
      // on to the local-file test.
      if (address.empty() || address[0] == '/' || address[0] == '\\' || address[0] == ':') break;
      reading.kind = LinkKind::kMistyped;
      reading.meant = link.substr(0, std::string(scheme).size()) + "://" + address;
      return reading;
    }
    break;
  }
  const bool drive = link.size() >= 3 && IsLetter(link[0]) && link[1] == ':' &&
                     (link[2] == '\\' || link[2] == '/');
  if (StartsWith(lowered, "file:///") || drive || StartsWith(link, "\\\\")) {
    reading.kind = LinkKind::kLocalFile;
  }
  return reading;
}

}  // namespace check
