#include "quarn/output.hpp"

#include <array>
#include <cerrno>
#include <charconv>
#include <string>

#include "scrivel/format.hpp"
#include "scrivel/scrivel.hpp"
#include "scrivel/writer.hpp"

namespace quarn {
namespace {

using reflect::Kind;
using reflect::Value;

const reflect::Type* withoutPointers(const reflect::Type* t) {
  while (t->kind == Kind::Pointer) t = t->elem;
  return t;
}

// The stream a reader result refers to; null when a pointer on the way is null.
std::istream* readerOf(Value v) {
  while (v.valid() && v.kind() == Kind::Pointer) v = v.elem();
  return v.valid() ? v.type()->reader(v.type(), v.address()) : nullptr;
}

void copyReader(std::istream* in, scrivel::Writer& w) {
  std::streambuf* source = in != nullptr ? in->rdbuf() : nullptr;
  if (source == nullptr) return;
  std::array<char, 1 << 16> chunk;
  while (!w.failed()) {
    std::streamsize n = source->sgetn(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    if (n <= 0) break;
    w.write(std::string_view(chunk.data(), static_cast<std::size_t>(n)));
  }
}

// The text of a result with a String method, on its own type or behind one pointer.
bool stringText(const Value& v, std::string& text) {
  if (v.type()->toString != nullptr) {
    text = v.toString();
    return true;
  }
  if (v.kind() == Kind::Pointer && !v.isNil() && v.type()->elem->toString != nullptr) {
    text = v.elem().toString();
    return true;
  }
  return false;
}

bool isPlainScalar(Kind kind) {
  return kind == Kind::Bool || reflect::isSignedInteger(kind) || reflect::isUnsignedInteger(kind) ||
         kind == Kind::Float32 || kind == Kind::Float64 || kind == Kind::String ||
         kind == Kind::UnsafePointer;
}

std::string addressText(std::uintptr_t address) {
  if (address == 0) return "<nil>";
  std::array<char, 2 + 2 * sizeof(address)> text{'0', 'x'};
  auto end = std::to_chars(text.data() + 2, text.data() + text.size(), address, 16).ptr;
  return std::string(text.data(), end);
}

// The name an enumeration has for the value, as the value printer shows it; null for a value
// without one.
const reflect::Enumerator* enumeratorOf(const Value& v) {
  const bool isSigned = reflect::isSignedInteger(v.kind());
  if (v.type()->enumerators.empty() || (!isSigned && !reflect::isUnsignedInteger(v.kind()))) {
    return nullptr;
  }
  const std::int64_t value = isSigned ? v.getInt() : static_cast<std::int64_t>(v.getUint());
  for (const reflect::Enumerator& e : v.type()->enumerators) {
    if (e.value == value) return &e;
  }
  return nullptr;
}

// The default text form of a scalar, or of a pointer to one (its address).
std::string scalarText(const Value& v) {
  switch (v.kind()) {
    case Kind::Bool:
      return v.getBool() ? "true" : "false";
    case Kind::Float32:
      return scrivel::floatText(*v.type()->floats, static_cast<float>(v.getFloat()));
    case Kind::Float64:
      return scrivel::floatText(*v.type()->floats, v.getFloat());
    case Kind::String:
      return v.getString();
    case Kind::Pointer:
      return addressText(v.identity());
    case Kind::UnsafePointer:
      return addressText(reinterpret_cast<std::uintptr_t>(v.as<void*>()));
    default:
      if (const reflect::Enumerator* e = enumeratorOf(v)) return e->name;
      return reflect::isSignedInteger(v.kind()) ? std::to_string(v.getInt())
                                                : std::to_string(v.getUint());
  }
}

// Writes one result in its plain form; false when it needs the value printer instead.
bool printPlain(scrivel::Writer& w, const Value& v) {
  const reflect::Type* stripped = withoutPointers(v.type());
  if (stripped->isReaderObject) {
    // A reader object that says it is nil (a front end's nil reader) prints as the printer's
    // nil; a null pointer to a stream is no reader and prints nothing.
    if (v.type() == stripped && v.isNil()) return false;
    copyReader(readerOf(v), w);
    return true;
  }
  std::string text;
  if (stringText(v, text)) {
    w.write(text);
  } else if (isPlainScalar(stripped->kind)) {
    w.write(scalarText(v));
  } else {
    return false;
  }
  w.write('\n');
  return true;
}

errors::Error printOne(std::ostream& out, scrivel::Writer& w, Value v) {
  // Results are handed over as any values: an interface result is the value it holds, and one
  // holding nothing prints as the printer's nil. A reader seen as its interface stays a reader.
  if (v.kind() == Kind::Interface && !v.type()->isReaderObject) v = v.elem();
  if (v.valid() && printPlain(w, v)) return w.error();
  w.flush();  // the printer writes to the stream itself, after what is buffered here
  if (w.failed()) return w.error();
  if (auto [n, err] = scrivel::Fprintwt(out, v); err) return err;
  w.write('\n');
  return w.error();
}

}  // namespace

errors::Error detail::printOutput(std::ostream& out, const std::vector<reflect::Value>& o) {
  scrivel::Writer w(out);
  for (const Value& v : o) {
    if (auto err = printOne(out, w, v)) {
      return errors::Error::Caused("error copying output: " + err.message(), err);
    }
  }
  w.flush();
  if (w.failed()) {
    return errors::Error::Caused("error copying output: " + w.error().message(), w.error());
  }
  return {};
}

errors::Error flushOutput(std::ostream& w) {
  errno = 0;
  try {
    if (w.good()) w.flush();
  } catch (...) {
    // A stream that throws on failure has failed; its state says so below.
  }
  if (!w.bad() && !w.fail()) return {};
  int code = errno;
  errors::Error cause = code != 0 ? errors::FromErrno(code, "write") : errors::New("write failed");
  return errors::Error::Caused("error writing output: " + cause.message(), cause);
}

}  // namespace quarn
