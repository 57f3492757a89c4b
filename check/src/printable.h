// Bytes of a settings file shown in plain ASCII.
#pragma once

#include <string>

namespace check {

// Printable ASCII stays; every other byte (control bytes, a byte-order mark, accented
// letters) is written as \xNN, and a backslash as itself.
std::string Printable(const std::string& bytes);

// `text` between double quotes, Printable.
std::string Quoted(const std::string& text);

}  // namespace check
