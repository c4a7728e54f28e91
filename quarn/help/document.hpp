// The manual of a whole command tree, as one document that the manual-page (roff) and markdown
// writers render: the same sections, in the same order, for both formats.
//
// Sections: synopsis, description, options of the root, subcommands (every command below the
// root except the help subcommands, each with its usage, description and options), environment
// (the variable of every option, with the program prefix, as the environment reader derives
// it) and files (the configuration files of every command, in reading order). Texts are plain;
// each writer escapes them for its format. Writing fails only when the stream does.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "errors/errors.hpp"
#include "quarn/help/doc.hpp"

namespace quarn::detail {

struct Block {
  enum class Kind {
    Section,     // a top-level section heading
    Subsection,  // one subcommand
    Heading,     // a heading inside a subsection
    Usage,       // one usage line
    Paragraph,
    Term,  // a labelled entry: `text` is the label, `paragraphs` its description
  };
  Kind kind;
  std::string text{};
  std::vector<std::string> paragraphs{};
};

struct Document {
  std::string name{};     // the program's name
  std::string summary{};  // one line on what it does
  std::string version{};  // the program's declared version, or empty
  std::vector<Block> blocks{};
};

// The document of the tree whose model is `root`. File names under `home` (when not empty) are
// written from "~", since a manual is read by users other than the one who generated it.
Document manualOf(const Doc& root, std::string_view home);

// Writes a manual page, section 1. A document with a version has it and a date in its title
// line; the date is that of SOURCE_DATE_EPOCH when set (for builds that must repeat), else today.
[[nodiscard]] errors::Error writeMan(std::ostream& out, const Document& doc);

// Writes markdown whose headings start at `level` (0 and 1 alike: the top level); deeper
// headings than markdown has are written at its deepest level.
[[nodiscard]] errors::Error writeMarkdown(std::ostream& out, const Document& doc, int level);

}  // namespace quarn::detail
