// Error values shared by every library of the tree.
//
// An `Error` is a cheap value: empty means success, otherwise it carries one line of message
// text exactly as it is to be shown, an optional cause (the error it wraps, whose message is
// already part of this one) and an optional system error code. Copies share the immutable
// representation, so passing errors around costs one reference count.
//
// `Result<T>` pairs a value with an error for operations that produce one or the other.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace errors {

class [[nodiscard]] Error {
 public:
  Error() = default;

  // A failure with `message` and nothing below it.
  static Error New(std::string message);
  // A failure that came from the system; `code` stays reachable for `Is`.
  static Error System(std::error_code code, std::string message);
  // A failure whose full text is `message` and whose cause is `cause` (the "...: %w" forms
  // build `message` from the cause's message). An empty cause gives a plain failure.
  static Error Caused(std::string message, Error cause);

  bool ok() const { return rep_ == nullptr; }
  // True for a failure, so `if (err)` reads as "if there is an error".
  explicit operator bool() const { return rep_ != nullptr; }

  // The message; empty for success.
  const std::string& message() const;
  // The wrapped error; empty when there is none.
  Error cause() const;
  // The system error code of this error itself (not of its causes); empty when none.
  std::error_code code() const;

 private:
  struct Rep {
    std::string message;
    std::shared_ptr<const Rep> cause;
    std::error_code code;
  };
  explicit Error(std::shared_ptr<const Rep> rep) : rep_(std::move(rep)) {}

  std::shared_ptr<const Rep> rep_;
};

inline Error New(std::string message) { return Error::New(std::move(message)); }

// "context: cause" with the cause reachable; success stays success.
Error Wrap(const Error& cause, std::string_view context);

// An error from errno-style `code`, message "context: strerror".
Error FromErrno(int code, std::string_view context);

// Whether `err` or any error in its cause chain carries a system code equivalent to `condition`.
bool Is(const Error& err, std::errc condition);
// Whether `err` or any error in its cause chain has exactly the message `message`.
bool HasMessage(const Error& err, std::string_view message);

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}
  Result(Error error) : error_(std::move(error)) {}

  bool ok() const { return error_.ok(); }
  const Error& error() const { return error_; }
  T& value() & { return value_; }
  const T& value() const& { return value_; }
  T&& value() && { return std::move(value_); }
  T& operator*() & { return value_; }
  const T& operator*() const& { return value_; }
  T* operator->() { return &value_; }
  const T* operator->() const { return &value_; }

 private:
  T value_{};
  Error error_;
};

}  // namespace errors
