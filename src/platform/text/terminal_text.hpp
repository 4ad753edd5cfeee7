#pragma once

#include <string>
#include <string_view>

namespace gridline {

// Text from outside (names and texts in content files, profile keys and values, file names) on
// its way to a terminal. Raw control bytes there could move the cursor, recolour or clear the
// screen, or set the window title, so they are shown as escapes instead.

// `text` with every byte that a terminal would act on or cannot show written as an escape:
// \0 \t \n \r for those, \xNN for the other C0 controls, DEL and bytes that are not valid
// UTF-8, \uNNNN for the C1 controls and the characters that reorder or break lines (bidi
// overrides and isolates, line and paragraph separators). Valid UTF-8 otherwise stays as it
// is, backslashes included, so escaping twice changes nothing.
std::string EscapeForTerminal(std::string_view text);

// Columns a terminal gives `utf8`: 2 for East Asian wide and fullwidth characters (emoji
// among them), 0 for combining marks and format characters, 1 for the rest, an invalid byte
// counting 1 (it shows as a replacement mark). Controls count 0: escape them first.
int DisplayWidth(std::string_view utf8);

// `utf8` followed by spaces up to `columns` columns; unchanged when it is already as wide.
std::string PadToColumns(std::string_view utf8, int columns);

// EscapeForTerminal(text) in exactly `columns` columns: cut when wider (nothing marks the cut),
// padded with spaces when narrower. For table cells that must line up whatever the text.
std::string FitToColumns(std::string_view text, int columns);

// EscapeForTerminal(text), cut to at most `columns` columns when it is wider, with the cut
// marked and the text's length told: `abcdefgh… (10485760 bytes)`.
std::string ShortenForTerminal(std::string_view text, int columns);
// The same in double quotes, the mark after them: `"abcdefgh"… (10485760 bytes)`.
std::string QuoteForTerminal(std::string_view text, int columns);

}  // namespace gridline
