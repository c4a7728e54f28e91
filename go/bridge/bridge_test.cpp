// Drives the C interface as the Go package does: types described call by call, function values
// whose calls come back through the Go exports (defined here), a tree run by quarn_exec.
#include "go/bridge/quarn_bridge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "go/bridge/handles.hpp"
#include "scrivel/scrivel.hpp"

namespace {

// The result borrows the characters of s, and strlen stops at the first NUL. A text that may hold
// NULs has to be passed as pointer and length, as stringValue does.
quarn_string str(const char* s) { return {s, std::strlen(s)}; }
// Copies by length, so the string keeps NULs inside it and stays valid after the value it was read
// from is freed.
std::string text(quarn_string s) { return std::string(s.data, s.len); }

// The Go side of the test: what each handle stands for.
using GoFunction = std::function<void(quarn_value** args, size_t nargs, quarn_value** results)>;
// One map serves the whole process: command() fills it and quarnGoCall looks handles up in it.
// Tests pick their handle numbers by hand, and registering a number again replaces the earlier
// body, as happens with 5 in the "lvl" and "kinds" commands.
std::map<uintptr_t, GoFunction>& functions() {
  static std::map<uintptr_t, GoFunction> f;
  return f;
}
// Holds the text still to be read for each handle. quarnGoRead erases what it delivers, so an
// entry is used up by one full reading and must be set again before another.
std::map<uintptr_t, std::string>& readers() {
  static std::map<uintptr_t, std::string> r;
  return r;
}
// Grows with each quarnGoRelease and is not cleared between tests. A test that looks for a handle
// here needs a number that no other test releases, or it could find an older entry.
std::vector<uintptr_t>& released() {
  static std::vector<uintptr_t> r;
  return r;
}

// This only declares the type; a matching quarn_type_define_* call has to follow before a record
// may use it as a field type. The last argument is the spelling that error messages show, such as
// main.Level.
quarn_type* declare(int kind, const char* name, const char* pkg, const char* text) {
  return quarn_type_declare(kind, str(name), str(pkg), str(text));
}

// Takes over the returned message and frees it. The message is streamed only when the expectation
// fails, so a null err is not printed. The failure is not fatal, and the test goes on after it.
void ok(char* err) {
  EXPECT_EQ(err, nullptr) << err;
  quarn_free(err);
}

// Go's predeclared and common types, described once.
struct GoTypes {
  // Members are initialised in the order they are declared, so this one must stay above strings,
  // which uses it as its element type. A string is given size 0; the other scalars pass their
  // width in bytes, 8 for int.
  quarn_type* string = scalar(QUARN_KIND_STRING, "string", 0);
  quarn_type* integer = scalar(QUARN_KIND_INT, "int", 8);
  quarn_type* boolean = scalar(QUARN_KIND_BOOL, "bool", 1);
  quarn_type* strings = list(string, "[]string");

  // A predeclared type is spelled the same as its name and has no package, so name is passed
  // twice.
  static quarn_type* scalar(int kind, const char* name, size_t size) {
    quarn_type* t = declare(kind, name, "", name);
    ok(quarn_type_define_scalar(t, size));
    return t;
  }
  // An unnamed type has neither name nor package; only its spelling tells a reader what it is.
  static quarn_type* list(const quarn_type* elem, const char* text) {
    quarn_type* t = declare(QUARN_KIND_LIST, "", "", text);
    ok(quarn_type_define_list(t, elem));
    return t;
  }
  // The vectors are taken by value so that callers can write braced lists. They last only until
  // this returns, as do the arrays passed on from them.
  static quarn_type* func(std::vector<const quarn_type*> params,
                          std::vector<const quarn_type*> results, const char* text,
                          bool variadic = false) {
    quarn_type* t = declare(QUARN_KIND_FUNCTION, "", "", text);
    ok(quarn_type_define_func(t, params.data(), params.size(), results.data(), results.size(),
                              variadic));
    return t;
  }
};

// Built on first use and shared by the tests that follow, so comparing type pointers works across
// calls.
GoTypes& go() {
  static GoTypes types;
  return types;
}

// The caller owns the returned value and must free it with quarn_value_free.
quarn_value* stringValue(const std::string& s) {
  quarn_value* v = quarn_value_zero(go().string);
  quarn_value_set_string(v, {s.data(), s.size()});
  return v;
}

// programmingError is null when the tree was accepted. Otherwise the receiver owns the message and
// frees it with quarn_free.
struct Outcome {
  std::string out, err;
  char* programmingError = nullptr;
};

// quarn_exec on standard streams redirected into strings. A run that fails exits the process,
// so those run in death tests.
Outcome exec(const quarn_cmd* tree, std::vector<const char*> args,
             const quarn_config* conf = nullptr) {
  std::ostringstream out, err;
  std::istringstream in("standard input\n");
  // rdbuf hands back the buffer it replaces. The old buffers must be put back before the local
  // streams are destroyed, or std::cout, std::cerr and std::cin would be left pointing at dead
  // buffers.
  auto* oldOut = std::cout.rdbuf(out.rdbuf());
  auto* oldErr = std::cerr.rdbuf(err.rdbuf());
  auto* oldIn = std::cin.rdbuf(in.rdbuf());
  // Merging zero configurations gives an empty one. It is made only when the caller passed none,
  // so that the free below does not touch the caller's own.
  quarn_config* none = conf ? nullptr : quarn_config_merge(nullptr, 0);
  Outcome r;
  r.programmingError = quarn_exec(tree, conf ? conf : none, args.data(), args.size(), nullptr, 0);
  quarn_config_free(none);
  std::cout.rdbuf(oldOut);
  std::cerr.rdbuf(oldErr);
  std::cin.rdbuf(oldIn);
  r.out = out.str();
  r.err = err.str();
  return r;
}

// The function value can be freed as soon as the command is made, because the command keeps what
// it needs. The handle itself is released only with the command, which the reader test checks with
// handle 3.
quarn_cmd* command(const char* name, const quarn_type* fn, uintptr_t handle, GoFunction body,
                   const char* runtimeName = "") {
  functions()[handle] = std::move(body);
  quarn_value* impl = quarn_value_func(fn, handle, str(runtimeName));
  quarn_cmd* cmd = quarn_cmd_new(str(name), impl);
  quarn_value_free(impl);
  return cmd;
}

// strings.Split(s, sep string) []string
void split(quarn_value** args, size_t nargs, quarn_value** results) {
  // A failed ASSERT returns from this function only, which is why the function must return void.
  // The results are then left unset.
  ASSERT_EQ(nargs, 2u);
  std::string s = text(quarn_value_get_string(args[0]));
  std::string sep = text(quarn_value_get_string(args[1]));
  std::vector<std::string> parts;
  // For "a,b,c" and ",", at is 0, 2, 4 and next is 1, 3, npos, giving "a", "b" and "c". In the
  // last round next - at is still far larger than what is left, and substr cuts it to the end. An
  // empty s gives one empty part.
  for (size_t at = 0;;) {
    size_t next = s.find(sep, at);
    parts.push_back(s.substr(at, next - at));
    if (next == std::string::npos) break;
    at = next + sep.size();
  }
  // The zero value of a list type is nil, so it needs resizing before there are elements to write
  // to.
  quarn_value* list = quarn_value_zero(go().strings);
  quarn_value_resize(list, parts.size());
  for (size_t i = 0; i < parts.size(); ++i) {
    // The handle stands for the place inside the list, so writing through it changes the list.
    // Freeing it drops the handle, not the element.
    quarn_value* e = quarn_value_index(list, i);
    quarn_value_set_string(e, {parts[i].data(), parts[i].size()});
    quarn_value_free(e);
  }
  // The result now belongs to the caller, so list is not freed here.
  results[0] = list;
}

TEST(Bridge, RunsAFunctionAndPrintsItsResult) {
  const quarn_type* fn =
      GoTypes::func({go().string, go().string}, {go().strings}, "func(string, string) []string");
  quarn_cmd* cmd = command("split", fn, 1, split, "strings.Split");
  // The first argument is the program's name, as in argv. The other two reach the function as
  // plain strings, without quotes.
  Outcome r = exec(cmd, {"split", "a,b,c", ","});
  EXPECT_EQ(r.programmingError, nullptr);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "[]string{\"a\", \"b\", \"c\"}\n");
  quarn_cmd_free(cmd);
}

TEST(Bridge, ADeclaredVersionIsPrintedAmongTheSources) {
  const quarn_type* fn =
      GoTypes::func({go().string, go().string}, {go().strings}, "func(string, string) []string");
  quarn_cmd* cmd = command("split", fn, 1, split, "strings.Split");
  quarn_config* etc = quarn_config_etc();
  quarn_config* version = quarn_config_version(str("1.2.0"));
  // Merging and wrapping do not take over their parts: etc is used again on its own below, and all
  // four handles are freed one by one.
  quarn_config* inner[] = {etc, version};
  quarn_config* merged = quarn_config_merge(inner, 2);
  quarn_config* optional = quarn_config_optional(merged);
  Outcome r = exec(cmd, {"split", "--version"}, optional);
  EXPECT_EQ(r.programmingError, nullptr);
  EXPECT_EQ(r.err, "");
  // The version is printed without calling split, though both of its arguments are missing.
  EXPECT_EQ(r.out, "split 1.2.0\n");
  // Without one, --version is an option like any other, which this function does not have.
  const char* args[] = {"split", "--version"};
  // Calls quarn_exec directly, not exec, because the death test matches what the child process
  // writes to its real standard error, which exec would redirect. The exit happens in the child,
  // so the test carries on.
  EXPECT_EXIT(quarn_exec(cmd, etc, args, 2, nullptr, 0), testing::ExitedWithCode(1), "--version");
  for (quarn_config* c : {etc, version, merged, optional}) quarn_config_free(c);
  quarn_cmd_free(cmd);
}

TEST(Bridge, EnumeratorsNameAnIntegerTypesValues) {
  quarn_type* level = declare(QUARN_KIND_INT8, "Level", "main", "main.Level");
  ok(quarn_type_define_scalar(level, 1));
  ok(quarn_type_add_enumerator(level, str("Low"), 0));
  ok(quarn_type_add_enumerator(level, str("Normal"), 1));
  ok(quarn_type_add_enumerator(level, str("VeryHigh"), 2));
  quarn_type* mask = declare(QUARN_KIND_UINT8, "Mask", "main", "main.Mask");
  ok(quarn_type_define_scalar(mask, 1));
  ok(quarn_type_add_enumerator(mask, str("All"), 255));
  // The first two rows use the value 3, which is in range and not taken, so only the name can be
  // at fault: VERY_HIGH and VeryHigh are equal once case and underscores are ignored, and "__" has
  // nothing left. The next four lie one step outside their type's range, -128 to 127 for int8 and
  // 0 to 255 for uint8.
  struct Refused {
    quarn_type* type;
    const char* name;
    int64_t value;
    const char* message;
  } refused[] = {
      {level, "VERY_HIGH", 3, "enumerator VERY_HIGH of main.Level: the same name as VeryHigh"},
      {level, "__", 3, "enumerator __ of main.Level: a name without letters or digits"},
      {level, "Huge", 128, "enumerator Huge of main.Level: value out of range"},
      {level, "Tiny", -129, "enumerator Tiny of main.Level: value out of range"},
      {mask, "More", 256, "enumerator More of main.Mask: value out of range"},
      {mask, "Less", -1, "enumerator Less of main.Mask: value out of range"},
      {go().string, "Text", 0, "enumerator of a type that is no defined integer type"},
  };
  for (const Refused& r : refused) {
    char* err = quarn_type_add_enumerator(r.type, str(r.name), r.value);
    ASSERT_NE(err, nullptr) << r.name;
    EXPECT_STREQ(err, r.message);
    quarn_free(err);
  }

  const quarn_type* fn = GoTypes::func({level}, {level}, "func(main.Level) main.Level");
  quarn_cmd* cmd =
      command("lvl", fn, 5, [level](quarn_value** args, size_t, quarn_value** results) {
        // The function only passes the number through, so the name in the output has to come from
        // the enumerators of the result type.
        results[0] = quarn_value_zero(level);
        quarn_value_set_int(results[0], quarn_value_get_int(args[0]));
      });
  // Each spelling is read as the value 2, and the output uses the name as it was declared.
  for (const char* name : {"very-high", "VERY_HIGH", "veryHigh"}) {
    Outcome r = exec(cmd, {"lvl", name});
    EXPECT_EQ(r.err, "") << name;
    EXPECT_EQ(r.out, "VeryHigh\n") << name;
  }
  Outcome help = exec(cmd, {"lvl", "help"});
  EXPECT_NE(help.out.find("low, normal, very-high"), std::string::npos) << help.out;
  // 2 is the value of VeryHigh, but an argument has to be a name, so the run fails and lists the
  // names in their command line form.
  const char* number[] = {"lvl", "2"};
  EXPECT_EXIT(quarn_exec(cmd, quarn_config_merge(nullptr, 0), number, 2, nullptr, 0),
              testing::ExitedWithCode(1), "expected one of: low, normal, very-high");
  quarn_cmd_free(cmd);
}

TEST(Bridge, OptionsTextFormsAndDocumentation) {
  GoTypes& g = go();
  quarn_type* name = declare(QUARN_KIND_STRING, "Name", "main", "main.Name");
  ok(quarn_type_define_scalar(name, 0));
  // 77 is the handle that quarnGoText gets as goType when a main.Name is printed.
  quarn_type_set_text(name, 77);
  quarn_type* base = declare(QUARN_KIND_RECORD, "Base", "main", "main.Base");
  ok(quarn_type_add_field(base, str("Loud"), g.boolean, 0, 1));
  // Base has to be defined before Options is, because defining a record fails while a field's type
  // is undefined.
  ok(quarn_type_define_record(base));
  quarn_type* options = declare(QUARN_KIND_RECORD, "Options", "main", "main.Options");
  // The first flag is 1 only for Base, whose Loud field then shows up as a plain --loud. The
  // second is 0 only for hidden, which gets no option.
  ok(quarn_type_add_field(options, str("Base"), base, 1, 1));
  ok(quarn_type_add_field(options, str("Who"), name, 0, 1));
  ok(quarn_type_add_field(options, str("Times"), g.integer, 0, 1));
  ok(quarn_type_add_field(options, str("hidden"), g.integer, 0, 0));
  ok(quarn_type_define_record(options));
  const quarn_type* fn = GoTypes::func({options}, {name}, "func(main.Options) main.Name");
  // The key is the runtime name given to command() below, which is how the text reaches the help.
  // A field's key adds its name to that of its record.
  quarn_lorekeep_register(str("main.Greet"), str("Greets someone.\nfunc(o)"));
  quarn_lorekeep_register(str("main.Options.Who"), str("Whom to greet."));
  quarn_cmd* cmd = command(
      "greet", fn, 2,
      [name](quarn_value** args, size_t, quarn_value** results) {
        // Field indexes follow the order of the add_field calls: 0 is Base, 1 Who, 2 Times. Loud
        // lies inside Base, so reaching it takes two steps.
        quarn_value* base = quarn_value_field(args[0], 0);
        quarn_value* loud = quarn_value_field(base, 0);
        quarn_value* who = quarn_value_field(args[0], 1);
        quarn_value* times = quarn_value_field(args[0], 2);
        std::string greeting = quarn_value_get_bool(loud) ? "HELLO" : "hello";
        greeting += " " + text(quarn_value_get_string(who)) + " x" +
                    std::to_string(quarn_value_get_int(times));
        results[0] = quarn_value_zero(name);
        quarn_value_set_string(results[0], {greeting.data(), greeting.size()});
        // These handles were made here and must be freed here. The args themselves are left to the
        // caller.
        for (quarn_value* v : {base, loud, who, times}) quarn_value_free(v);
      },
      "main.Greet");
  // The number is the largest int64, so a detour through a double or a narrower type would change
  // the printed digits.
  Outcome r = exec(cmd, {"greet", "--loud", "--who", "ann", "--times", "9223372036854775807"});
  EXPECT_EQ(r.err, "");
  // The angle brackets come from quarnGoText: the result was built without keeping an original, so
  // it shows the string itself.
  EXPECT_EQ(r.out, "<HELLO ann x9223372036854775807>\n");

  Outcome help = exec(cmd, {"greet", "help"});
  EXPECT_NE(help.out.find("Greets someone."), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("Whom to greet."), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("--times"), std::string::npos) << help.out;
  EXPECT_EQ(help.out.find("--hidden"), std::string::npos) << help.out;
  quarn_cmd_free(cmd);
}

TEST(Bridge, ReaderResultsAreCopiedOutAndReleased) {
  const quarn_type* fn =
      GoTypes::func({quarn_type_reader(), quarn_type_writer()}, {quarn_type_reader()},
                    "func(io.Reader, io.Writer) io.Reader");
  // This name hides the text() helper for the rest of the test. The content is 100004 bytes, and
  // quarnGoRead gives out at most n of them per call.
  const std::string text = std::string(100000, 'x') + "end\n";
  readers()[30] = text;
  quarn_cmd* cmd =
      command("cat", fn, 3, [](quarn_value** args, size_t nargs, quarn_value** results) {
        ASSERT_EQ(nargs, 2u);
        // Comparing pointers is enough, since each call for the reader type gives the same type.
        // Neither parameter takes an argument, so the command line is just "cat".
        EXPECT_EQ(quarn_value_type(args[0]), quarn_type_reader());
        EXPECT_EQ(quarn_value_type(args[1]), quarn_type_writer());
        // 30 names the entry in readers() set above. Its bytes end up on standard output because
        // the function returns a reader.
        results[0] = quarn_value_reader(30);
      });
  Outcome r = exec(cmd, {"cat"});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, text);
  // The reader's handle is already released when the run ends, while the function's handle 3 is
  // looked for only after the command is freed.
  EXPECT_NE(std::find(released().begin(), released().end(), 30u), released().end());
  quarn_cmd_free(cmd);
  EXPECT_NE(std::find(released().begin(), released().end(), 3u), released().end());
}

TEST(Bridge, ResultsKeepTheirOriginalsAndPrintEveryKind) {
  quarn_type* name = declare(QUARN_KIND_STRING, "Name", "main", "main.Name");
  ok(quarn_type_define_scalar(name, 0));
  quarn_type_set_text(name, 77);
  quarn_type* chan = declare(QUARN_KIND_CHANNEL, "", "", "chan int");
  ok(quarn_type_define_chan(chan, go().integer, QUARN_CHAN_BOTH));
  const quarn_type* fn =
      GoTypes::func({}, {name, name, chan, chan, quarn_type_reader()},
                    "func() (main.Name, main.Name, chan int, chan int, *os.File)");
  // The body captures the local types by reference, so the command must not run after this test
  // returns.
  quarn_cmd* cmd = command("kinds", fn, 5, [&](quarn_value**, size_t, quarn_value** results) {
    results[0] = quarn_value_zero(name);
    quarn_value_set_string(results[0], str("kept"));
    // With an original kept, the printer passes 40 to quarnGoText and the output is "original 40";
    // the string "kept" is not shown.
    quarn_value_keep_original(results[0], 40);
    results[1] = quarn_value_zero(name);
    quarn_value_set_string(results[1], str("rebuilt"));
    results[2] = quarn_value_zero(chan);
    // Any nonzero address makes the channel non-nil. Only the type is printed, so the number does
    // not appear in the output.
    quarn_value_set_address(results[2], 0x1000);
    results[3] = quarn_value_zero(chan);
    // Handle 0 stands for a nil reader. It has no entry in readers(), so a call to quarnGoRead
    // with it would throw.
    results[4] = quarn_value_reader(0);
  });
  Outcome r = exec(cmd, {"kinds"});
  EXPECT_EQ(r.err, "");
  // Text of the original where there is one; a channel shown as its type unless nil; a nil
  // reader as nil.
  EXPECT_EQ(r.out, "original 40\n<rebuilt>\nchan int\nnil\nnil\n");
  // The original goes with its place.
  EXPECT_NE(std::find(released().begin(), released().end(), 40u), released().end());
  quarn_cmd_free(cmd);
}

TEST(Bridge, FieldDefaultsAreZeroValues) {
  quarn_type* options = declare(QUARN_KIND_RECORD, "Defaults", "main", "main.Defaults");
  quarn_type* ints = GoTypes::list(go().integer, "[]int");
  quarn_type* ptr = declare(QUARN_KIND_POINTER, "", "", "*int");
  ok(quarn_type_define_pointer(ptr, go().integer));
  ok(quarn_type_add_field(options, str("Port"), go().integer, 0, 1));
  ok(quarn_type_add_field(options, str("Ports"), ints, 0, 1));
  ok(quarn_type_add_field(options, str("Ref"), ptr, 0, 1));
  ok(quarn_type_define_record(options));
  // Defaults are set by field index and given as text, which is parsed by the field's type. For
  // the []int field, "7" becomes a list of one element.
  ok(quarn_type_set_field_default(options, 0, str("8080")));
  ok(quarn_type_set_field_default(options, 1, str("7")));
  // Index 3 is one past the last of the three fields. The refused "x" leaves the earlier default
  // of Port in place, as the 8080 read below shows.
  struct Fault {
    size_t field;
    const char* text;
    const char* message;
  } faults[] = {
      {0, "x", "default of field Port of main.Defaults: \"x\" is no int"},
      {2, "1", "default of field Ref of main.Defaults: a field of type *int takes none"},
      {3, "1", "field index out of range"},
  };
  for (const auto& f : faults) {
    char* err = quarn_type_set_field_default(options, f.field, str(f.text));
    ASSERT_NE(err, nullptr) << f.message;
    EXPECT_STREQ(err, f.message);
    quarn_free(err);
  }
  quarn_value* zero = quarn_value_zero(options);
  quarn_value* port = quarn_value_field(zero, 0);
  quarn_value* ports = quarn_value_field(zero, 1);
  EXPECT_EQ(quarn_value_get_int(port), 8080);
  ASSERT_EQ(quarn_value_len(ports), 1u);
  quarn_value* first = quarn_value_index(ports, 0);
  EXPECT_EQ(quarn_value_get_int(first), 7);
  for (quarn_value* v : {first, ports, port, zero}) quarn_value_free(v);
}

TEST(Bridge, FailuresEndTheProcessAndMalformedTreesAreReturned) {
  const quarn_type* fn =
      GoTypes::func({go().string}, {go().integer, quarn_type_error()}, "func(string) (int, error)");
  // A non-nil error in the last result makes the run fail, whatever the first result holds.
  quarn_cmd* atoi = command("atoi", fn, 4, [](quarn_value**, size_t, quarn_value** results) {
    results[0] = quarn_value_zero(go().integer);
    results[1] = quarn_value_error(str("strconv.Atoi: parsing \"x\": invalid syntax"));
  });
  // On the process's own standard error, which the death test reads.
  const char* args[] = {"atoi", "x"};
  quarn_config* none = quarn_config_merge(nullptr, 0);
  // The pattern is anchored at both ends, so the message must be the whole of standard error, with
  // no prefix and no usage text.
  EXPECT_EXIT(quarn_exec(atoi, none, args, 2, nullptr, 0), testing::ExitedWithCode(1),
              "^strconv.Atoi: parsing \"x\": invalid syntax\n$");
  quarn_config_free(none);

  // A null function makes a command that only groups others.
  quarn_cmd* root = quarn_cmd_new(str("root"), nullptr);
  quarn_cmd_add_subcommand(root, atoi);
  // Adding the same command twice gives two subcommands of one name. That is a mistake in the
  // tree, so it comes back as a message and the process does not exit.
  quarn_cmd_add_subcommand(root, atoi);
  Outcome r = exec(root, {"root", "atoi", "1"});
  ASSERT_NE(r.programmingError, nullptr);
  EXPECT_NE(std::string(r.programmingError).find("atoi"), std::string::npos) << r.programmingError;
  quarn_free(r.programmingError);
  // Adding a subcommand does not hand over the caller's handle, so root and atoi are freed
  // separately.
  quarn_cmd_free(root);
  quarn_cmd_free(atoi);
}

TEST(Bridge, ValuesCrossBothWays) {
  GoTypes& g = go();
  quarn_type* m = declare(QUARN_KIND_MAP, "", "", "map[string]int");
  ok(quarn_type_define_map(m, g.string, g.integer));
  quarn_value* map = quarn_value_zero(m);
  EXPECT_TRUE(quarn_value_is_nil(map));
  quarn_value_make_map(map);
  EXPECT_FALSE(quarn_value_is_nil(map));
  quarn_value* k = stringValue("a");
  quarn_value* one = quarn_value_zero(g.integer);
  quarn_value_set_int(one, 1);
  quarn_value_insert(map, k, one);
  // Inserting under an existing key replaces the entry, so the length stays 1.
  quarn_value_insert(map, k, one);
  ASSERT_EQ(quarn_value_len(map), 1u);
  // The caller provides room for as many handles as the map has entries. The ASSERT above ensures
  // that one slot is enough, and each handle filled in has to be freed.
  quarn_value* keys[1];
  quarn_value* values[1];
  quarn_value_entries(map, keys, values);
  EXPECT_EQ(text(quarn_value_get_string(keys[0])), "a");
  EXPECT_EQ(quarn_value_get_int(values[0]), 1);
  for (quarn_value* v : {keys[0], values[0], k, one, map}) quarn_value_free(v);

  // Two pointers to one target, and an interface holding one of them.
  quarn_type* ptr = declare(QUARN_KIND_POINTER, "", "", "*int");
  ok(quarn_type_define_pointer(ptr, g.integer));
  quarn_type* pair = declare(QUARN_KIND_RECORD, "", "", "struct { A *int; B *int; C interface{} }");
  ok(quarn_type_add_field(pair, str("A"), ptr, 0, 1));
  ok(quarn_type_add_field(pair, str("B"), ptr, 0, 1));
  ok(quarn_type_add_field(pair, str("C"), quarn_type_any(), 0, 1));
  ok(quarn_type_define_record(pair));
  quarn_value* p = quarn_value_zero(pair);
  quarn_value* a = quarn_value_field(p, 0);
  quarn_value* b = quarn_value_field(p, 1);
  quarn_value* c = quarn_value_field(p, 2);
  // A nil pointer has no element, so the result is a null handle until a target is allocated.
  EXPECT_EQ(quarn_value_elem(a), nullptr);
  quarn_value_allocate(a);
  quarn_value* target = quarn_value_elem(a);
  quarn_value_set_int(target, 42);
  // Points b at the target a already has, so both report one identity.
  quarn_value_set_target(b, target);
  EXPECT_EQ(quarn_value_identity(a), quarn_value_identity(b));
  // The interface holds the pointer, not the integer behind it, so its element has the pointer
  // type and the same identity as a.
  quarn_value_hold(c, b);
  quarn_value* held = quarn_value_elem(c);
  EXPECT_EQ(quarn_value_type(held), ptr);
  EXPECT_EQ(quarn_value_identity(held), quarn_value_identity(a));
  for (quarn_value* v : {held, target, a, b, c}) quarn_value_free(v);
  // The fields are places in p, which keeps the shared target alive alone.
  quarn_value* again = quarn_value_field(p, 1);
  quarn_value* value = quarn_value_elem(again);
  EXPECT_EQ(quarn_value_get_int(value), 42);
  for (quarn_value* v : {value, again, p}) quarn_value_free(v);

  quarn_value* err = quarn_value_error(str("boom"));
  EXPECT_EQ(quarn_value_type(err), quarn_type_error());
  EXPECT_EQ(text(quarn_value_error_message(err)), "boom");
  quarn_value_free(err);

  quarn_value* strings = quarn_value_zero(g.strings);
  EXPECT_TRUE(quarn_value_is_nil(strings));
  // Resizing to 0 turns a nil list into an empty one that is not nil, a difference Go programs can
  // see.
  quarn_value_resize(strings, 0);
  EXPECT_FALSE(quarn_value_is_nil(strings));
  quarn_value_set_nil(strings);
  EXPECT_TRUE(quarn_value_is_nil(strings));
  quarn_value_free(strings);
}

// Go's slices and arrays of bools and numbers cross whole: copied in and out in one call, or a
// large one read where it lies until the value is freed.
TEST(Bridge, ScalarElementsCrossWhole) {
  GoTypes& g = go();
  quarn_type* ints = GoTypes::list(g.integer, "[]int");
  quarn_type* small = declare(QUARN_KIND_INT16, "int16", "", "int16");
  ok(quarn_type_define_scalar(small, 2));
  quarn_type* triple = declare(QUARN_KIND_ARRAY, "", "", "[3]int16");
  ok(quarn_type_define_array(triple, small, 3));

  const int64_t in[] = {5, -1, INT64_MAX};
  quarn_value* list = quarn_value_zero(ints);
  // The buffer's element width must match the type's: int was defined with 8 bytes, hence int64_t
  // here and int16_t for the array below.
  quarn_value_set_elements(list, reinterpret_cast<uintptr_t>(in), 3);
  ASSERT_EQ(quarn_value_len(list), 3u);
  quarn_value* last = quarn_value_index(list, 2);
  EXPECT_EQ(quarn_value_get_int(last), INT64_MAX);
  quarn_value_free(last);
  int64_t out[2] = {};
  // Asking for 2 of the 3 elements copies the first two.
  quarn_value_get_elements(list, reinterpret_cast<uintptr_t>(out), 2);
  EXPECT_EQ(out[0], 5);
  EXPECT_EQ(out[1], -1);
  // A count of 0 goes with a null address. The list becomes empty but not nil.
  quarn_value_set_elements(list, 0, 0);
  EXPECT_EQ(quarn_value_len(list), 0u);
  EXPECT_FALSE(quarn_value_is_nil(list));

  const int16_t shorts[] = {1, -2, 3};
  quarn_value* array = quarn_value_zero(triple);
  quarn_value_set_elements(array, reinterpret_cast<uintptr_t>(shorts), 3);
  quarn_value* middle = quarn_value_index(array, 1);
  EXPECT_EQ(quarn_value_get_int(middle), -2);
  // An array's length is part of its type, so 2 elements for a [3]int16 abort. The brackets are
  // escaped because the message is matched as a regular expression.
  EXPECT_DEATH(quarn_value_set_elements(array, reinterpret_cast<uintptr_t>(shorts), 2),
               "quarn bridge: not a list or an array of length 2: \\[3\\]int16");
  EXPECT_DEATH(quarn_value_set_elements(quarn_value_zero(g.strings), 0, 0),
               "quarn bridge: elements are not bools or numbers: \\[\\]string");
  for (quarn_value* v : {middle, array}) quarn_value_free(v);

  // Borrowed: the list reads the array itself; a copy has its own elements; the handle goes
  // with the list's object.
  int64_t lent[] = {7, 8, 9, 10};
  quarn_value_borrow_elements(list, reinterpret_cast<uintptr_t>(lent), 4, 91);
  quarn_value* copy = quarn_value_zero(ints);
  quarn_value_set(copy, list);
  // Changing the lender's array after the copy tells the two apart: list now reads 70, while copy
  // still has 7.
  lent[0] = 70;
  quarn_value* first = quarn_value_index(list, 0);
  quarn_value* copied = quarn_value_index(copy, 0);
  EXPECT_EQ(quarn_value_get_int(first), 70);
  EXPECT_EQ(quarn_value_get_int(copied), 7);
  EXPECT_EQ(quarn_value_identity(list), reinterpret_cast<uintptr_t>(lent));
  for (quarn_value* v : {first, copied, copy}) quarn_value_free(v);
  // Freeing the element handles and the copy must not release the loan. Counting, rather than
  // finding, also shows that the handle is released exactly once, when the list goes.
  EXPECT_EQ(std::count(released().begin(), released().end(), 91u), 0);
  quarn_value_free(list);
  EXPECT_EQ(std::count(released().begin(), released().end(), 91u), 1);
  // Resized, a borrowed list owns its block and keeps what it had.
  quarn_value* grown = quarn_value_zero(ints);
  quarn_value_borrow_elements(grown, reinterpret_cast<uintptr_t>(lent), 4, 92);
  // Growing from 4 to 5 moves the elements into a block of the list's own, so the 80 written to
  // lent[1] next is not seen and index 1 still reads 8.
  quarn_value_resize(grown, 5);
  lent[1] = 80;
  quarn_value* second = quarn_value_index(grown, 1);
  EXPECT_EQ(quarn_value_get_int(second), 8);
  for (quarn_value* v : {second, grown}) quarn_value_free(v);
  EXPECT_DEATH(quarn_value_borrow_elements(quarn_value_zero(g.strings),
                                           reinterpret_cast<uintptr_t>(lent), 1, 93),
               "quarn bridge: reflect: borrowed elements of a kind with parts");
}

// Values as the Go package makes them, printed in every mode of the printer: nil lists and maps,
// and a list and a map that hold themselves through an interface (the interface holds the place
// it lies in).
TEST(Bridge, GoValuesPrintByThePrintersRules) {
  GoTypes& g = go();
  quarn_type* names = declare(QUARN_KIND_LIST, "Names", "main", "main.Names");
  ok(quarn_type_define_list(names, g.string));
  quarn_type* ages = declare(QUARN_KIND_MAP, "", "", "map[string]int");
  ok(quarn_type_define_map(ages, g.string, g.integer));
  quarn_type* anys = GoTypes::list(quarn_type_any(), "[]interface{}");
  quarn_type* anyMap = declare(QUARN_KIND_MAP, "", "", "map[string]interface{}");
  ok(quarn_type_define_map(anyMap, g.string, quarn_type_any()));

  quarn_value* selfList = quarn_value_zero(anys);
  quarn_value_resize(selfList, 1);
  quarn_value* element = quarn_value_index(selfList, 0);
  // Holds the list's own place, not a copy of it, which closes the cycle. A copy would hold the
  // list as it was before.
  quarn_value_hold_place(element, selfList);
  quarn_value* selfMap = quarn_value_zero(anyMap);
  quarn_value* key = stringValue("self");
  // Makes the entry if the key is missing and returns its place, so a value can be put there
  // directly.
  quarn_value* entry = quarn_value_entry(selfMap, key);
  quarn_value_hold_place(entry, selfMap);
  quarn_value* again = quarn_value_entry(selfMap, key);  // the same entry, not a second one
  EXPECT_EQ(quarn_value_len(selfMap), 1u);
  EXPECT_DEATH(quarn_value_hold_place(key, selfMap), "quarn bridge: cannot hold any value: string");

  using scrivel::Opts;
  const Opts wt = Opts::wrap | Opts::types, all = Opts::allTypes;
  // A value that is reached again gets a label where it first appears, r0=, and only the label
  // afterwards. allTypes also writes the type around nil values, keys and elements.
  struct Case {
    const char* name;
    const quarn_value* value;
    Opts opts;
    std::string want;
  } cases[] = {
      {"nil list", quarn_value_zero(g.strings), Opts::none, "nil"},
      {"nil list typed", quarn_value_zero(g.strings), Opts::types, "nil"},
      {"nil list wrapped", quarn_value_zero(g.strings), wt, "nil"},
      {"nil list all types", quarn_value_zero(g.strings), all, "([]string)(nil)"},
      {"named nil list all types", quarn_value_zero(names), all, "Names(nil)"},
      {"nil map", quarn_value_zero(ages), wt, "nil"},
      {"nil map all types", quarn_value_zero(ages), all, "(map[string]int)(nil)"},
      {"list holding itself", selfList, Opts::none, "r0=[]{r0}"},
      {"list holding itself typed", selfList, Opts::types, "r0=[]interface{}{r0}"},
      {"list holding itself wrapped", selfList, wt, "r0=[]interface{}{r0}"},
      {"list holding itself all types", selfList, all, "r0=[]interface{}{interface{}(r0)}"},
      {"map holding itself", selfMap, Opts::none, "r0=map{\"self\": r0}"},
      {"map holding itself wrapped", selfMap, wt, "r0=map[string]interface{}{\"self\": r0}"},
      {"map holding itself unsorted", selfMap, Opts::randomMaps, "r0=map{\"self\": r0}"},
      {"map holding itself all types", selfMap, all,
       "r0=map[string]interface{}{string(\"self\"): interface{}(r0)}"},
  };
  for (const Case& c : cases) {
    std::ostringstream out;
    // Reads the C++ value inside the C handle, so the printer is called directly and not through
    // quarn_exec.
    const reflect::Value v = c.value->value;
    auto [n, err] = scrivel::fprintValues(out, c.opts, std::span(&v, 1));
    EXPECT_FALSE(err) << c.name;
    EXPECT_EQ(out.str(), c.want) << c.name;
    // The nil values were made for one row each and are freed here. selfList and selfMap appear in
    // several rows, so they must last until the loop ends.
    if (c.value != selfList && c.value != selfMap)
      quarn_value_free(const_cast<quarn_value*>(c.value));
  }
  for (quarn_value* v : {element, entry, again, key, selfMap, selfList}) quarn_value_free(v);
}

TEST(Bridge, DefinitionFaultsAreReturned) {
  quarn_type* t = declare(QUARN_KIND_RECORD, "T", "main", "main.T");
  quarn_type* later = declare(QUARN_KIND_RECORD, "Later", "main", "main.Later");
  // A field may refer to a type that is declared but not yet defined. The fault is reported only
  // when the record itself is defined.
  ok(quarn_type_add_field(t, str("L"), later, 0, 1));
  char* err = quarn_type_define_record(t);
  ASSERT_NE(err, nullptr);
  EXPECT_STREQ(err, "type main.T: field L type main.Later is not defined");
  quarn_free(err);
  // The string type was declared as a scalar, so it cannot take fields.
  err = quarn_type_add_field(go().string, str("X"), go().string, 0, 1);
  ASSERT_NE(err, nullptr);
  EXPECT_STREQ(err, "type string: declared as string");
  quarn_free(err);
  err = quarn_type_define_chan(declare(QUARN_KIND_CHANNEL, "", "", "chan int"), go().integer, 7);
  ASSERT_NE(err, nullptr);
  EXPECT_STREQ(err, "invalid channel direction 7");
  quarn_free(err);
}

TEST(Bridge, MisuseAborts) {
  quarn_type* small = declare(QUARN_KIND_INT8, "int8", "", "int8");
  ok(quarn_type_define_scalar(small, 1));
  quarn_value* v = quarn_value_zero(small);
  // -128 is the lowest int8 and must pass, while 128 is one past the highest. Unlike faults in
  // definitions, which return a message, misuse of a value ends the process.
  quarn_value_set_int(v, -128);
  EXPECT_EQ(quarn_value_get_int(v), -128);
  EXPECT_DEATH(quarn_value_set_int(v, 128), "quarn bridge: integer out of range for int8");
  EXPECT_DEATH(quarn_value_get_string(v), "quarn bridge: reflect: not a string");
  quarn_value_free(v);
}

}  // namespace

// The Go exports, as the Go package defines them.
extern "C" {

void quarnGoCall(uintptr_t handle, quarn_value** args, size_t nargs, quarn_value** results,
                 size_t) {
  // at() throws for a handle nobody registered, where operator[] would add an empty function and
  // call that.
  functions().at(handle)(args, nargs, results);
}

// The text of an original is its handle; of a rebuilt value, its string in brackets.
void quarnGoText(uintptr_t goType, uintptr_t original, quarn_value* value, quarn_sink* sink) {
  EXPECT_EQ(goType, 77u);
  // An original of 0 means that the value was rebuilt and has no Go value behind it.
  std::string s = original != 0 ? "original " + std::to_string(original)
                                : "<" + text(quarn_value_get_string(value)) + ">";
  quarn_sink_write(sink, {s.data(), s.size()});
}

// Delivers at most n bytes and returns 0 once nothing is left. With "end\n" and n = 3 the calls
// return 3, 1 and then 0.
ptrdiff_t quarnGoRead(uintptr_t handle, char* buf, size_t n) {
  std::string& rest = readers().at(handle);
  size_t count = std::min(n, rest.size());
  rest.copy(buf, count);
  rest.erase(0, count);
  return static_cast<ptrdiff_t>(count);
}

// Only records the handle. The entries in functions() and readers() stay, so a released number can
// still be looked up.
void quarnGoRelease(uintptr_t handle) { released().push_back(handle); }

}  // extern "C"
