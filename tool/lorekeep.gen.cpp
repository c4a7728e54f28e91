// Code generated from the Go documentation of the tool's command package and of the registry
// generator's package. DO NOT EDIT.
//
// It lives in the executable, not in a library: a static library's object that nothing refers
// to is left out by the linker, and its registrations with it.
#include "lorekeep/lorekeep.hpp"

#ifndef QUARN_MODULE_PATH
#error "QUARN_MODULE_PATH must be defined by the build"
#endif
#ifndef LOREKEEP_MODULE_PATH
#error "LOREKEEP_MODULE_PATH must be defined by the build"
#endif

#define QUARN_TOOLS QUARN_MODULE_PATH "/tools"
#define LOREKEEP_GENERATE LOREKEEP_MODULE_PATH "/generate"

namespace {

const lorekeep::Registration generatorDocs{
    {LOREKEEP_GENERATE,
     "Package generate provides a generator to generate go code from go docs that registers doc "
     "entries\nfor use with the lorekeep package.\n"},
    {LOREKEEP_GENERATE ".GenerateRegistry",
     "GenerateRegistry generates a Go code file to the output, including a package init function "
     "that\nwill register the documentation of the declarations specified by their gopath.\n\nThe "
     "gopath argument accepts any number of package, package level symbol, of struct field "
     "paths.\nIt is recommended to use package paths unless special circumstances.\n\nSome "
     "important gotchas to keep in mind, GenerateRegistry does not resolve type references "
     "like\ntype aliases, or type definitions based on named types, and it doesn't follow import "
     "paths.\n\nfunc(w, outputPackageName, gopath)"},
    {LOREKEEP_GENERATE ".cleanPaths", "\nfunc(gopath)"},
    {LOREKEEP_GENERATE ".collectGoDirs", "\nfunc(o)"},
    {LOREKEEP_GENERATE ".findFieldDocs", "\nfunc(str, fieldPath)"},
    {LOREKEEP_GENERATE ".findGoMod", "\nfunc(dir)"},
    {LOREKEEP_GENERATE ".fixDocPackage", "\nfunc(p)"},
    {LOREKEEP_GENERATE ".format", "\nfunc(w, pname, docs)"},
    {LOREKEEP_GENERATE ".funcDocs", "\nfunc(f)"},
    {LOREKEEP_GENERATE ".funcParams", "\nfunc(f)"},
    {LOREKEEP_GENERATE ".generate", "\nfunc(o, gopaths)"},
    {LOREKEEP_GENERATE ".getGoroot", "\nfunc()"},
    {LOREKEEP_GENERATE ".importPackages", "\nfunc(o, godirs, paths)"},
    {LOREKEEP_GENERATE ".initOptions", "\nfunc()"},
    {LOREKEEP_GENERATE ".merge", "\nfunc(m)"},
    {LOREKEEP_GENERATE ".methodDocs", "\nfunc(importPath, t)"},
    {LOREKEEP_GENERATE ".modCache", "\nfunc()"},
    {LOREKEEP_GENERATE ".options", ""},
    {LOREKEEP_GENERATE ".options.gomod", ""},
    {LOREKEEP_GENERATE ".options.goroot", ""},
    {LOREKEEP_GENERATE ".options.modules", ""},
    {LOREKEEP_GENERATE ".options.wd", ""},
    {LOREKEEP_GENERATE ".packageDocs", "\nfunc(pkg)"},
    {LOREKEEP_GENERATE ".packageFuncDocs", "\nfunc(importPath, funcs)"},
    {LOREKEEP_GENERATE ".packagePaths", "\nfunc(p)"},
    {LOREKEEP_GENERATE ".parsePackages", "\nfunc(pkgs)"},
    {LOREKEEP_GENERATE ".parserInclude", "\nfunc(pkg)"},
    {LOREKEEP_GENERATE ".readGomod", "\nfunc(wd)"},
    {LOREKEEP_GENERATE ".set", "\nfunc(m, key, value)"},
    {LOREKEEP_GENERATE ".splitGopath", "\nfunc(p)"},
    {LOREKEEP_GENERATE ".structFieldDocs", "\nfunc(t, fieldPath)"},
    {LOREKEEP_GENERATE ".structFieldsDocs", "\nfunc(importPath, t)"},
    {LOREKEEP_GENERATE ".symbolDocs", "\nfunc(pkg, gopath)"},
    {LOREKEEP_GENERATE ".symbolPath", "\nfunc(packagePath, name)"},
    {LOREKEEP_GENERATE ".takeDocs", "\nfunc(pkgs, gopaths)"},
    {LOREKEEP_GENERATE ".takeFieldDocs", "\nfunc(packagePath, prefix, f)"},
    {LOREKEEP_GENERATE ".typeDocs", "\nfunc(importPath, types)"},
    {LOREKEEP_GENERATE ".typeMethodDocs", "\nfunc(t, name)"},
    {LOREKEEP_GENERATE ".unpack", "\nfunc(e)"},
    {LOREKEEP_GENERATE ".valueDocs", "\nfunc(packagePath, v)"},
};

const lorekeep::Registration toolsDocs{
    {QUARN_TOOLS,
     "Package tools holds the commands of the quarn tool: running a Go function as a command "
     "line\nprogram, writing Go registry source, and the manual page or markdown document of a "
     "framework\nprogram.\n"},
    {QUARN_TOOLS ".Exec",
     "Exec runs the Go function named by function, an import path, a dot and the function's "
     "name\n(strings.ToUpper, example.org/lib/mathx.Sum), as a command line program with args. "
     "The\nfunction's parameters become its options and positional arguments, as in any "
     "framework\nprogram; quarn exec FUNCTION help shows them. The program is built once, in "
     "a module cached\nunder a hash of the function's name, and run with the go command; its "
     "exit status is the\ntool's.\n\nfunc(o, function, args)"},
    {QUARN_TOOLS ".ExecOptions", "ExecOptions are the options of exec.\n"},
    {QUARN_TOOLS ".ExecOptions.CacheDir",
     "The directory that holds the built functions; empty means .quarn in the home "
     "directory.\n"},
    {QUARN_TOOLS ".ExecOptions.NoCache",
     "Build in a throw-away directory and remove it after a successful run.\n"},
    {QUARN_TOOLS ".ExecOptions.PurgeCache",
     "Remove the function's cached build before building it again.\n"},
    {QUARN_TOOLS ".Lorekeep",
     "Lorekeep writes the Go source of a package named packageName that registers the "
     "documentation\nof gopaths: packages, package-level declarations or struct fields, each "
     "an import path\noptionally followed by dotted names. Placed in a program's main package, "
     "it gives the\nprogram's help its texts.\n\nfunc(out, packageName, gopaths)"},
    {QUARN_TOOLS ".Man",
     "Man writes the manual page (roff) of the framework program in commandDir, a directory "
     "of Go\nsources with its main package, by running it as its own document generator.\n\n"
     "func(out, commandDir)"},
    {QUARN_TOOLS ".Markdown",
     "Markdown writes the markdown document of the framework program in commandDir, a "
     "directory of\nGo sources with its main package, by running it as its own document "
     "generator.\n\nfunc(out, commandDir)"},
    {QUARN_TOOLS ".copyFile", "\nfunc(dst, src)"},
    {QUARN_TOOLS ".execCommandDir", "\nfunc(out, commandDir, env)"},
    {QUARN_TOOLS ".execInternal", "\nfunc(command, args)"},
    {QUARN_TOOLS ".execTransparent", "\nfunc(command, args)"},
    {QUARN_TOOLS ".execc", "\nfunc(stdin, stdout, stderr, command, args, env)"},
    {QUARN_TOOLS ".findGomod", "\nfunc(wd)"},
    {QUARN_TOOLS ".functionHash", "\nfunc(function)"},
    {QUARN_TOOLS ".printFile", "\nfunc(fn, pkg, expression)"},
    {QUARN_TOOLS ".splitFunction", "\nfunc(function)"},
};

}  // namespace
