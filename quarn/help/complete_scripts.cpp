// The completion scripts of bash, zsh and fish. Each is a thin client of the program's own
// completion (complete.hpp): it hands over the words, unquoted, and shows what comes back.
//
// The program's name is the one text from outside that a script holds. It is written quoted for
// the shell wherever it stands as a word, and the function names are made of it with every
// byte but letters and digits spelt out in hexadecimal, so no name can break out of either.
#include <string>

#include "quarn/help/complete.hpp"

namespace quarn::detail {

namespace {

// A shell function name unique to `command`.
std::string functionName(std::string_view command) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string name = "_quarn_complete_";
  for (char c : command) {
    auto b = static_cast<unsigned char>(c);
    if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9')) {
      name += c;
    } else {
      name += '_';
      name += hex[b >> 4];
      name += hex[b & 0xf];
    }
  }
  return name;
}

// A word in single quotes for bash and zsh: nothing inside them is special but the quote.
std::string posixQuoted(std::string_view s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

// fish's single quotes take backslash escapes of the quote and the backslash.
std::string fishQuoted(std::string_view s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  return out + "'";
}

// Names zsh's #compdef line can carry as they are.
bool plainName(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '_' || c == '+' || c == '-';
    if (!ok) return false;
  }
  return true;
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// @FN@ the function name, @NAME@ the program's name quoted for the shell.
constexpr std::string_view bashScript = R"(# bash completion: asks the program at every tab.
@FN@_unquote() {
    # Removes the quoting of a word as typed; an unclosed quote runs to its end.
    local w=$1 out= c quote= i
    for ((i = 0; i < ${#w}; i++)); do
        c=${w:i:1}
        if [[ $quote == "'" ]]; then
            if [[ $c == "'" ]]; then quote=; else out+=$c; fi
        elif [[ $c == '\' ]]; then
            ((i++))
            out+=${w:i:1}
        elif [[ $quote == '"' ]]; then
            if [[ $c == '"' ]]; then quote=; else out+=$c; fi
        elif [[ $c == "'" || $c == '"' ]]; then
            quote=$c
        else
            out+=$c
        fi
    done
    REPLY=$out
}
@FN@() {
    local cur words cword
    if declare -F _get_comp_words_by_ref >/dev/null 2>&1; then
        _get_comp_words_by_ref -n =: cur words cword
    else
        words=("${COMP_WORDS[@]}")
        cword=$COMP_CWORD
        cur=${COMP_WORDS[COMP_CWORD]}
    fi
    local -a args=()
    local i REPLY
    for ((i = 1; i < cword; i++)); do
        @FN@_unquote "${words[i]}"
        args+=("$REPLY")
    done
    @FN@_unquote "$cur"
    local word=$REPLY
    args+=("$word")
    @FN@_unquote "${words[0]}"
    local program=$REPLY
    [[ $program == "~/"* ]] && program=$HOME/${program#"~/"}
    local out
    out=$(quarngenerate=complete "$program" "${args[@]}" 2>/dev/null) || return 0
    local -a lines=()
    mapfile -t lines <<<"$out"
    local directive=${lines[${#lines[@]} - 1]}
    unset 'lines[${#lines[@]}-1]'
    # Readline replaces only the part of the word after the last word break.
    local head=
    if [[ $cur == *[=:]* ]]; then
        head=${cur%"${cur##*[=:]}"}
    fi
    COMPREPLY=()
    local line value
    for line in "${lines[@]}"; do
        value=${line%%$'\t'*}
        [[ -n $head ]] && value=${value#"$head"}
        if [[ $value == *[!A-Za-z0-9._/=:,@+%-]* ]]; then
            printf -v value '%q' "$value"
        fi
        COMPREPLY+=("$value")
    done
    if [[ " $directive " == *" nospace "* ]]; then
        compopt -o nospace 2>/dev/null
    fi
    if [[ " $directive " == *" files "* ]]; then
        compopt -o filenames 2>/dev/null
        local file
        while IFS= read -r file; do
            COMPREPLY+=("$file")
        done < <(compgen -f -- "$word")
    fi
    return 0
}
complete -F @FN@ @NAME@
)";

constexpr std::string_view zshScript = R"(@COMPDEF@
# zsh completion: asks the program at every tab.
@FN@() {
    local -a args lines values described options
    local out directive line value
    local word=${(Q)PREFIX}
    # Inside an open quote the quote is no part of the word.
    [[ $word == [\'\"]* ]] && word=${word:1}
    args=("${(@Q)words[2,CURRENT-1]}" "$word")
    local program=${(Q)words[1]}
    [[ $program == '~/'* ]] && program=$HOME/${program#'~/'}
    out=$(quarngenerate=complete "$program" "${args[@]}" 2>/dev/null) || return 1
    lines=("${(@f)out}")
    directive=${lines[-1]}
    lines[-1]=()
    for line in "${lines[@]}"; do
        value=${line%%$'\t'*}
        values+=("$value")
        if [[ $line == *$'\t'* ]]; then
            described+=("${value//:/\\:}:${line#*$'\t'}")
        else
            described+=("${value//:/\\:}")
        fi
    done
    [[ " $directive " == *" nospace "* ]] && options=(-S '')
    local ret=1
    if (( ${#values} )); then
        _describe -t values 'values' described values "${options[@]}" && ret=0
    fi
    if [[ " $directive " == *" files "* ]]; then
        _files && ret=0
    fi
    return ret
}
if [[ ${zsh_eval_context[-1]} == loadautofunc ]]; then
    @FN@ "$@"
else
    compdef @FN@ @NAME@
fi
)";

constexpr std::string_view fishScript = R"(# fish completion: asks the program at every tab.
function @FN@
    set -l args (commandline -opc)
    set -l program $args[1]
    set -e args[1]
    set -l word (commandline -ct | string unescape 2>/dev/null)
    or set word (commandline -ct)
    set -lx quarngenerate complete
    set -l lines ($program $args "$word" 2>/dev/null)
    or return
    set -l directive $lines[-1]
    set -e lines[-1]
    for line in $lines
        printf '%s\n' $line
    end
    if string match -q -- '* files*' $directive
        # Globbed here: names that begin with "-" would be options to ls.
        for file in "$word"*
            if test -d "$file"
                printf '%s/\n' $file
            else
                printf '%s\n' $file
            end
        end
    end
end
complete -c @NAME@ -f -a '(@FN@)'
)";

}  // namespace

errors::Error writeCompletionScript(std::ostream& out, std::string_view shell,
                                    std::string_view command) {
  if (command.empty()) return errors::New("completion script: the program has no name");
  std::string script;
  std::string name;
  if (shell == "bash") {
    script = bashScript;
    name = posixQuoted(command);
  } else if (shell == "zsh") {
    script = zshScript;
    name = posixQuoted(command);
    replaceAll(script, "@COMPDEF@",
               plainName(command) ? "#compdef " + std::string(command) : std::string("#"));
  } else if (shell == "fish") {
    script = fishScript;
    name = fishQuoted(command);
  } else {
    return errors::New("completion script: unknown shell");
  }
  replaceAll(script, "@FN@", functionName(command));
  replaceAll(script, "@NAME@", name);
  out << script;
  if (!out) return errors::New("failed to write the completion script");
  return {};
}

}  // namespace quarn::detail
