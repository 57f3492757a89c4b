// The clock's display format: a C strftime format, as msvcrt.dll (the runtime the product
// imports) formats it.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

namespace clock_mod {

// Rewrites `format` so that every conversion msvcrt.dll's strftime does not define (and a lone
// "%" at the end) is shown literally instead: its "%" becomes "%%". msvcrt.dll gives the empty
// text for the whole format on such a conversion, and newer Windows runtimes end the process.
// Kept as they are: C89's conversions, "%z", and each of these with msvcrt's "#" flag ("%#d",
// "%#x" ...). Conversions that only other runtimes define ("%e", "%T" ...) are shown literally,
// the same on both targets.
void MakeFormatSafe(std::string& format);

// Rewrites a format made safe by MakeFormatSafe so that this build's C runtime formats it as
// msvcrt.dll does in the C locale. Nothing changes on Windows. With glibc, the conversions
// whose text differs get the glibc form of msvcrt's text: "#" drops leading zeros ("%-d") or
// is ignored ("%#a" is "%a"; glibc would change the case), "%#c"/"%#x" are the long date forms,
// "%c" is msvcrt's "%m/%d/%y %H:%M:%S", and "%z" is the zone's name, like "%Z".
void AdaptFormatToRuntime(std::string& format);

// The conversions of `format` that MakeFormatSafe shows as written, each as its "%" and the
// character after it ("%" alone at the end), in the order they stand.
std::vector<std::string> ConversionsShownAsWritten(const std::string& format);

// Formats `time` into `text` of `size` bytes. A text that does not fit gives the empty text.
void RenderClockText(char* text, std::size_t size, const char* format, const std::tm& time);

}  // namespace clock_mod
