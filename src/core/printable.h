#pragma once
// Text from packages and scenarios shown on a terminal: control characters (C0, DEL and the
// C1 range, which terminals read as commands), the bidirectional embedding, override and
// isolate controls (U+202A to U+202E, U+2066 to U+2069, which reorder what follows) and bytes
// that are not UTF-8 are escaped, so a name can neither move the cursor, forge a line nor
// show other than it is.
#include <string>
#include <string_view>

namespace fxkit {

// Appends `s` with \n, \r, \t, \u00XX for other control characters, \u202X and \u206X for
// the bidirectional controls and \xXX for bytes that are not UTF-8. `quoted` text is going
// between double quotes: '"' and '\\' are escaped too.
void appendPrintable(std::string& out, std::string_view s, bool quoted = false);
std::string printable(std::string_view s);

// Length of the well-formed UTF-8 sequence at the start of `s`, or 0 when it is not one.
std::size_t utf8SequenceLength(std::string_view s);

}  // namespace fxkit
