// The documentation text of a C++ doc comment, cleaned as the Go generator cleans Go doc
// comments: markers removed ("//", "///", "/**", "*/" and the "*" that starts the lines of a
// block), one blank after a marker dropped and further indentation kept, trailing blanks,
// leading and trailing blank lines removed, runs of blank lines collapsed to one, and a final
// line end unless the text is empty.
#pragma once

#include <string>
#include <string_view>

namespace cppdocs {

// Whether `raw` is a comment that documents what follows it: a block of "//" or "///" lines, or
// a "/** */" block. Plain "/* */" blocks are not.
bool isDocComment(std::string_view raw);

// The text of the comment `raw`, as the compiler front end gives it (markers included).
std::string docText(std::string_view raw);

}  // namespace cppdocs
