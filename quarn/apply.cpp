/*
 * Calls a command's function with arguments built from configuration, environment, options and
 * positional texts, and separates a trailing error from its results. createArgs walks the
 * parameters in order and picks a source by type; record parameters go to createStructArg, which
 * writes configuration first, then environment, then options, so a later source overrides an
 * earlier one. For each name, setField finds the designated fields, ensureAllocation makes room in
 * them, and only then are values written, because writing follows pointers and fills lists without
 * creating anything.
 */
#include "quarn/apply.hpp"

#include <istream>
#include <ostream>

#include "quarn/casing.hpp"
#include "quarn/fields.hpp"
#include "quarn/scan/scan.hpp"

namespace quarn::detail {

// A place to write is a reflect value; what is written there is an option value as read.
using Place = reflect::Value;
using Input = detail::Value;

namespace {

using reflect::Kind;
using reflect::Type;

std::vector<Input> textValues(const std::vector<std::string>& texts) {
  std::vector<Input> values;
  values.reserve(texts.size());
  for (const std::string& text : texts) values.push_back(Input{.str = text});
  return values;
}

// The count n passes through pointers to the first list below them; deeper elements are given one
// slot, matching the single value each receives later. Three values for a list of lists make three
// lists of length one.
void ensureAllocation(const Place& place, std::size_t n) {
  if (place.kind() == Kind::Pointer) {
    place.allocate();
    ensureAllocation(place.elem(), n);
  } else if (place.kind() == Kind::List) {
    // Each source resizes the list anew, so three configuration texts followed by one option value
    // leave one element: sources replace each other and do not append.
    place.resize(n);
    // Only pointer and list elements hold anything to allocate.
    reflect::Kind k = place.type()->elem->kind;
    if (k != Kind::Pointer && k != Kind::List) return;
    for (std::size_t i = 0; i < n; ++i) ensureAllocation(place.index(i), 1);
  }
}

void setValue(const Place& place, const Input& value) {
  if (value.isBool) {
    place.setBool(value.boolean);
  } else {
    scanInto(place, value.str);
  }
}

// A place that is neither pointer nor list takes the first value and ignores the rest, so within
// one source the first of several repeated values counts. With no values it stays as it was.
void setFieldValue(const Place& place, std::span<const Input> values) {
  if (place.kind() == Kind::Pointer) {
    setFieldValue(place.elem(), values);
  } else if (place.kind() == Kind::List) {
    for (std::size_t i = 0; i < place.len() && i < values.size(); ++i) {
      setFieldValue(place.index(i), values.subspan(i, 1));
    }
  } else if (!values.empty()) {
    setValue(place, values.front());
  }
}

// Declared ahead because setNested and setField call each other, one level of nesting at a time.
void setField(const Place& record, std::string_view name, std::span<const Input> values);

// A nested record reached through a list gets one value per element, in order.
void setNested(const Place& place, std::string_view rest, std::span<const Input> values) {
  Place target = unpack(place);
  if (target.kind() == Kind::Record) {
    setField(target, rest, values);
  } else if (target.kind() == Kind::List) {
    for (std::size_t i = 0; i < target.len() && i < values.size(); ++i) {
      setNested(target.index(i), rest, values.subspan(i, 1));
    }
  }
}

// Sets every field that `name` designates: a direct field, same-named fields of embedded
// records, and the field the rest of the name designates inside a nested record field.
void setField(const Place& record, std::string_view name, std::span<const Input> values) {
  const auto& fields = record.type()->fields;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const reflect::Field& f = fields[i];
    if (!f.settable) continue;
    Place place = record.field(i);
    if (f.embedded) {
      // Runs for whichever name is being set, before it is known whether the embedded record has a
      // matching field, since the search needs a record to look into.
      ensureAllocation(place, 1);
      setField(unpack(place), name, values);
      continue;
    }
    std::string fname = kebabCase(f.name);
    if (fname == name) {
      ensureAllocation(place, values.size());
      // The loop goes on after a match, so an own field and a same-named embedded one both receive
      // the values.
      setFieldValue(place, values);
    } else if (isStruct(f.type) && name.size() > fname.size() + 1 && name.starts_with(fname) &&
               name[fname.size()] == '-') {
      // The rest of the name must be non-empty and follow a hyphen: with a field "db", "db-host"
      // leaves "host", while "dbname" and "db-" do not match. Checking the length first also keeps
      // the index in range. For a list of records, the number of values sets the number of
      // elements.
      ensureAllocation(place, values.size());
      setNested(place, name.substr(fname.size() + 1), values);
    }
  }
}

// Pairs come as long name, then short form: {"verbose", "v"} maps "v" to "verbose". An unpaired
// last item is ignored, and for a repeated short form the last pair counts.
std::map<std::string, std::string, std::less<>> longNames(const std::vector<std::string>& pairs) {
  std::map<std::string, std::string, std::less<>> longOf;
  for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) longOf[pairs[i + 1]] = pairs[i];
  return longOf;
}

// The text is scanned as the type beneath the pointers, and pack then restores the parameter's own
// type.
Place createPositional(const Type* paramType, const std::string& text) {
  return pack(scan(unpack(paramType), text), paramType);
}

// The stream itself for a reader or writer parameter, or a pointer to it.
template <class Stream>
Place streamArg(const Type* paramType, Stream& stream) {
  if (paramType->kind == Kind::Pointer) return Place::of(&stream);
  return Place::ref(stream);
}

std::vector<Place> createArgs(std::istream& in, std::ostream& out, const Type* fn,
                              const std::vector<std::string>& shortForms, const ConfigValues& c,
                              const Env& e, const CommandLine& cl) {
  std::vector<Place> args;
  // Shared by the positional parameters, so each takes up where the previous one stopped; stream
  // and record parameters do not advance it.
  std::size_t next = 0;
  for (std::size_t i = 0; i < fn->params.size(); ++i) {
    const Type* param = fn->params[i];
    const bool variadic = fn->variadic && i + 1 == fn->params.size();
    if (isReader(param)) {
      args.push_back(streamArg(param, in));
    } else if (isWriter(param)) {
      args.push_back(streamArg(param, out));
    } else if (isStruct(param) && !variadic) {
      args.push_back(createStructArg(param, shortForms, c, e, cl.options).value);
    } else if (isStruct(param)) {
      auto arg = createStructArg(param->elem, shortForms, c, e, cl.options);
      // A variadic record is left out when no source names any of its fields, whereas a fixed
      // record parameter above still gets its zero value.
      if (arg.found) args.push_back(std::move(arg.value));
    } else if (variadic) {
      for (; next < cl.positional.size(); ++next) {
        args.push_back(createPositional(param->elem, cl.positional[next]));
      }
    } else {
      // Needs a text for each such parameter; at() throws when they run out.
      args.push_back(createPositional(param, cl.positional.at(next++)));
    }
  }
  return args;
}

}  // namespace

StructArg createStructArg(const Type* paramType, const std::vector<std::string>& shortForms,
                          const ConfigValues& c, const Env& e, const std::vector<Option>& options) {
  const Type* recordType = unpack(paramType);
  std::set<std::string, std::less<>> known;
  for (const Field& f : fields(std::span(&recordType, 1))) known.insert(f.name);

  auto longOf = longNames(shortForms);
  std::map<std::string, std::vector<Input>, std::less<>> groups;
  // Repeated options usually come in runs: the group of the last name is kept at hand.
  std::string_view lastName;
  std::vector<Input>* lastGroup = nullptr;
  for (const Option& option : options) {
    auto mapped = option.shortForm ? longOf.find(option.name) : longOf.end();
    // Refers into options or longOf, both of which outlive the loop, so the view kept in lastName
    // stays valid. A short form without a mapping is looked up under its own name.
    const std::string& name = mapped == longOf.end() ? option.name : mapped->second;
    if (lastGroup == nullptr || name != lastName) {
      // Names this record lacks are skipped without an error. The remembered group is left alone,
      // so it still fits lastName when that name comes next.
      if (!known.contains(name)) continue;
      lastName = name;
      // Map elements keep their address when others are inserted, so this pointer survives new
      // groups.
      lastGroup = &groups[name];
    }
    lastGroup->push_back(option.value);
  }
  auto isKnown = [&](const auto& entry) { return known.contains(entry.first); };
  bool anyConfig = std::any_of(c.values.begin(), c.values.end(), isKnown);
  bool anyEnv = std::any_of(e.values.begin(), e.values.end(), isKnown);
  // The false flag lets createArgs tell an untouched record from one whose given values happen to
  // be zero.
  if (!anyConfig && !anyEnv && groups.empty()) return {Place::zero(paramType), false};

  Place record = Place::zero(recordType);
  for (const auto& [name, texts] : c.values) {
    if (known.contains(name)) setField(record, name, textValues(texts));
  }
  for (const auto& [name, texts] : e.values) {
    if (known.contains(name)) setField(record, name, textValues(texts));
  }
  for (const auto& [name, values] : groups) setField(record, name, values);
  return {pack(record, paramType), true};
}

errors::Result<std::vector<Place>> processResults(const Type* fn, std::vector<Place> results) {
  // Decided by the declared type of the last result, so the results must match the declaration in
  // number. A set error discards the other results; an unset one is removed, leaving the caller
  // only the real values.
  if (!fn->results.empty() && fn->results.back() == reflect::typeOf<errors::Error>()) {
    errors::Error err = results.back().as<errors::Error>();
    if (err) return err;
    results.pop_back();
  }
  return results;
}

errors::Result<std::vector<Place>> apply(std::istream& in, std::ostream& out, const Cmd& cmd,
                                         const ConfigValues& c, const Env& e,
                                         const CommandLine& cl) {
  // Requires cmd.impl to hold a value. Arguments are built from the type of the unwrapped
  // function, the same one that is called.
  Place function = unpack(cmd.impl.value());
  const Type* fn = function.type();
  std::vector<Place> args = createArgs(in, out, fn, cmd.shortForms, c, e, cl);
  return processResults(fn, function.call(args));
}

}  // namespace quarn::detail
