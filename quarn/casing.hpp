// The one normal form in which option names, configuration keys, environment variable names and
// the program's command name are compared: lower-case words joined by a delimiter.
//
// Words are split on the byte level: only ASCII letters, ASCII digits and the separators blank,
// "_", "-" and "." are special, every other byte is copied unchanged (non-ASCII capitals stay as
// they are). Leading and trailing Unicode white space is removed first. Each separator becomes
// one delimiter; runs are not collapsed and the result is not trimmed of delimiters. Converting
// a converted text again changes nothing, which is what lets differently written names match.
#pragma once

#include <string>
#include <string_view>

namespace quarn::detail {

// The lower-case form of `s` with its words joined by `delimiter`.
std::string toDelimited(std::string_view s, char delimiter);

// The form of every option name and key: NoCache gives no-cache.
std::string kebabCase(std::string_view s);

// The form of the help text's examples: NoCache gives no_cache.
std::string snakeCase(std::string_view s);

}  // namespace quarn::detail
