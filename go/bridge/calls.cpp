// Everything that calls back into Go: function values, reader results and text forms. A Go
// handle is released when the last C++ reference to what it stands for goes.
#include <array>
#include <iostream>
#include <map>
#include <memory>
#include <streambuf>
#include <vector>

#include "go/bridge/handles.hpp"
#include "reflect/runtime.hpp"

using namespace quarn::gobridge;
using reflect::Value;

namespace {

// Copying is deleted so that one object stands for one handle and releases it once. Sharing goes
// through std::shared_ptr, and the last owner triggers the release.
class GoHandle {
 public:
  explicit GoHandle(uintptr_t handle) : handle_(handle) {}
  GoHandle(const GoHandle&) = delete;
  GoHandle& operator=(const GoHandle&) = delete;
  ~GoHandle() { quarnGoRelease(handle_); }
  uintptr_t get() const { return handle_; }

 private:
  uintptr_t handle_;
};

// Go may write to the descriptors the C++ streams buffer for.
void flushStreams() {
  std::cout.flush();
  std::cerr.flush();
}

std::vector<Value> callGo(const GoHandle& go, const reflect::Type* fn, std::vector<Value>& args) {
  // The argument handles are elements of this local vector, so the Go side must neither free them
  // nor keep them past the call.
  std::vector<quarn_value> in;
  in.reserve(args.size());
  for (Value& a : args) in.push_back({a});
  std::vector<quarn_value*> inHandles;
  inHandles.reserve(in.size());
  // Addresses are taken after in has reached its final size, because growing it could move the
  // elements and leave these pointers dangling.
  for (quarn_value& a : in) inHandles.push_back(&a);
  std::vector<quarn_value*> out(fn->results.size(), nullptr);
  flushStreams();
  quarnGoCall(go.get(), inHandles.data(), inHandles.size(), out.data(), out.size());
  std::vector<Value> results;
  results.reserve(out.size());
  // Result slots start as null and Go fills them with handles that become owned here. One left
  // null or invalid goes to fail.
  for (quarn_value*& r : out) {
    std::unique_ptr<quarn_value> result(r);
    if (!result || !result->value.valid()) fail("quarnGoCall left a result unset");
    results.push_back(std::move(result->value));
  }
  return results;
}

// A stream over a Go io.Reader.
class GoReadBuffer : public std::streambuf {
 public:
  void attach(std::shared_ptr<GoHandle> go) { go_ = std::move(go); }
  bool attached() const { return go_ != nullptr; }

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (!go_ || done_) return traits_type::eof();
    ptrdiff_t n = quarnGoRead(go_->get(), buffer_.data(), buffer_.size());
    // Zero and negative counts both end the stream, and testing them first keeps a negative n from
    // turning into a huge size_t. done_ makes the end final, so Go is not asked again.
    if (n <= 0 || static_cast<size_t>(n) > buffer_.size()) {
      done_ = true;
      return traits_type::eof();
    }
    setg(buffer_.data(), buffer_.data(), buffer_.data() + n);
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::shared_ptr<GoHandle> go_;
  std::array<char, 1 << 16> buffer_{};
  bool done_ = false;
};

class GoReader : public std::istream {
 public:
  GoReader() : std::istream(&buffer_) {}
  void attach(std::shared_ptr<GoHandle> go) { buffer_.attach(std::move(go)); }
  bool attached() const { return buffer_.attached(); }

 private:
  GoReadBuffer buffer_;
};

// io.Reader as the type of a reader result: it holds the stream the printer copies out.
const reflect::Type* goReaderType() {
  static const reflect::Type* const type = [] {
    auto* t = new reflect::Type(*reflect::typeOf<std::istream>());
    t->size = sizeof(GoReader);
    t->align = alignof(GoReader);
    t->make = [](const reflect::Type*) {
      return std::static_pointer_cast<void>(std::make_shared<GoReader>());
    };
    t->reader = [](const reflect::Type*, void* p) -> std::istream* {
      return static_cast<GoReader*>(p);
    };
    // A nil Go reader is a reader without a Go side.
    t->isNil = [](const reflect::Type*, const void* p) {
      return !static_cast<const GoReader*>(p)->attached();
    };
    return t;
  }();
  return type;
}

// The Go values that converted results came from, by the place of their copy: a text form is
// asked of the Go value itself, since a copy rebuilt from the library's value is not the value
// (it has other addresses, and state the library does not carry). An entry lives as long as
// the object holding its place.
using Place = std::pair<const reflect::Type*, const void*>;
std::map<Place, uintptr_t>& originals() {
  static auto* const table = new std::map<Place, uintptr_t>();
  return *table;
}

class Original {
 public:
  Original(Place place, uintptr_t handle) : place_(place), go_(handle) {
    originals()[place_] = handle;
  }
  Original(const Original&) = delete;
  Original& operator=(const Original&) = delete;
  ~Original() { originals().erase(place_); }

 private:
  Place place_;
  GoHandle go_;
};

uintptr_t originalOf(const Value& v) {
  auto it = originals().find({v.type(), v.address()});
  return it == originals().end() ? 0 : it->second;
}

}  // namespace

extern "C" {

quarn_value* quarn_value_func(const quarn_type* fn, uintptr_t handle, quarn_string name) {
  return guarded([&] {
    auto go = std::make_shared<GoHandle>(handle);
    const reflect::Type* type = typeOf(fn);
    // The closure shares ownership of the handle, so it is released when the last copy of the
    // function goes.
    return owned(reflect::makeFunction(
        type, [go, type](std::vector<Value>& args) { return callGo(*go, type, args); },
        text(name)));
  });
}

quarn_value* quarn_value_reader(uintptr_t handle) {
  return guarded([&] {
    Value v = Value::zero(goReaderType());
    if (handle != 0) v.as<GoReader>().attach(std::make_shared<GoHandle>(handle));
    return owned(std::move(v));
  });
}

void quarn_value_keep_original(const quarn_value* place, uintptr_t handle) {
  guarded([&] {
    const Value& v = valueOf(place);
    if (originals().contains({v.type(), v.address()})) {
      quarnGoRelease(handle);
      fail("a second original for one place");
    }
    v.attach(std::make_shared<Original>(Place{v.type(), v.address()}, handle));
  });
}

void quarn_value_borrow_elements(const quarn_value* list, uintptr_t address, size_t n,
                                 uintptr_t handle) {
  guarded([&] {
    auto go = std::make_shared<GoHandle>(handle);
    reflect::borrowElements(valueOf(list), reinterpret_cast<void*>(address), n, std::move(go));
  });
}

void quarn_type_set_text(quarn_type* t, uintptr_t goType) {
  guarded([&] {
    reflect::setTextForm(typeOf(t), [goType](const Value& v) {
      quarn_sink sink;
      quarn_value arg{v};
      flushStreams();
      quarnGoText(goType, originalOf(v), &arg, &sink);
      return std::move(sink.text);
    });
  });
}

void quarn_sink_write(quarn_sink* sink, quarn_string text) {
  if (sink == nullptr) fail("null sink");
  if (text.len > 0) sink->text.append(text.data, text.len);
}

}  // extern "C"
