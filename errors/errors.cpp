/*
 * Builds errors as immutable nodes linked from wrapper to cause, and answers queries by walking
 * that chain. A null node means success, which is also what ends each walk.
 */
#include "errors/errors.hpp"

#include <cstring>

namespace errors {

Error Error::New(std::string message) {
  return Error(std::make_shared<const Rep>(Rep{std::move(message), nullptr, {}}));
}

Error Error::System(std::error_code code, std::string message) {
  return Error(std::make_shared<const Rep>(Rep{std::move(message), nullptr, code}));
}

Error Error::Caused(std::string message, Error cause) {
  return Error(std::make_shared<const Rep>(Rep{std::move(message), std::move(cause.rep_), {}}));
}

const std::string& Error::message() const {
  // Static, so the returned reference stays valid when there is no node to refer to.
  static const std::string empty;
  return rep_ ? rep_->message : empty;
}

Error Error::cause() const { return rep_ ? Error(rep_->cause) : Error(); }

std::error_code Error::code() const { return rep_ ? rep_->code : std::error_code(); }

Error Wrap(const Error& cause, std::string_view context) {
  // Otherwise wrapping a success would turn it into a failure.
  if (cause.ok()) return cause;
  std::string message(context);
  message += ": ";
  message += cause.message();
  return Error::Caused(std::move(message), cause);
}

Error FromErrno(int code, std::string_view context) {
  std::string message(context);
  message += ": ";
  message += std::strerror(code);
  // The generic category lets Is match the code against std::errc values.
  return Error::System(std::error_code(code, std::generic_category()), std::move(message));
}

bool Is(const Error& err, std::errc condition) {
  for (Error e = err; !e.ok(); e = e.cause()) {
    // A link without a code holds zero, which must not match a zero condition.
    if (e.code() && e.code() == condition) return true;
  }
  return false;
}

bool HasMessage(const Error& err, std::string_view message) {
  for (Error e = err; !e.ok(); e = e.cause()) {
    if (e.message() == message) return true;
  }
  return false;
}

}  // namespace errors
