// The two written forms of a string value: the quoted form, with the escapes of an interpreted
// string literal, and the raw backquoted form that a broken string node prints instead.
#pragma once

#include <string>
#include <string_view>

namespace scrivel::detail {

// Appends `s` between double quotes to `out`: \a \b \f \n \r \t \v for their control
// characters, a backslash before '"' and '\\', printable characters (letters, marks, numbers,
// punctuation, symbols and the ASCII space) unchanged, other characters below U+0080 as \xNN,
// other non-printable ones as \uNNNN or \UNNNNNNNN, and every byte that is not part of valid
// UTF-8 as \xNN.
void appendQuoted(std::string& out, std::string_view s);

// The order of the quoted forms of `a` and `b` in bytes (-1, 0 or 1), found without quoting
// them where they go on alike up to a character that needs no escape.
int compareQuoted(std::string_view a, std::string_view b);

// Whether `s` has a raw form: it holds a line end and no backquote.
bool hasRawForm(std::string_view s);

}  // namespace scrivel::detail
